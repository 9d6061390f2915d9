#include "common/Numbers.h"

#include <QList>

namespace Numbers {

bool keepable(const QString& number)
{
    if (number.startsWith(QChar(0xFEFF)))
        return false;
    for (const char32_t c : number.toUcs4())
        if (QChar::isNonCharacter(c) || QChar::category(c) == QChar::Other_Control ||
            QChar::category(c) == QChar::Other_Surrogate)
            return false;
    return true;
}

} // namespace Numbers
