#include "platform/AdvanceSum.h"

#include <QString>
#include <limits>

AdvanceSum::AdvanceSum(const QFontMetrics& fm) : fm_(fm), advance_(0x10000, -1) {}

qreal AdvanceSum::operator()(const QString& text)
{
    qreal w = 0;
    for (const QChar ch : text) {
        if (ch.isSurrogate())
            return std::numeric_limits<qreal>::infinity();
        qreal& a = advance_[ch.unicode()];
        if (a < 0)
            a = fm_.horizontalAdvance(ch);
        w += a;
    }
    return w;
}
