#include "common/Numbers.h"

#include <QList>

namespace Numbers {

namespace {

// A surrogate of UTF-16 not paired as a character: conversions turn it into
// U+FFFD (or drop it), so the text kept would be another.
bool holdsLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

bool keepable(const QString& number)
{
    if (number.startsWith(QChar(0xFEFF)) || holdsLoneSurrogate(number))
        return false;
    for (const char32_t c : number.toUcs4())
        if (QChar::isNonCharacter(c) || QChar::category(c) == QChar::Other_Control ||
            QChar::category(c) == QChar::Other_Surrogate)
            return false;
    return true;
}

std::optional<QString> typed(const QString& text)
{
    // Checked before the fold, which would take a lone surrogate for
    // another character.
    if (holdsLoneSurrogate(text))
        return std::nullopt;
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded)
        if (c.category() != QChar::Separator_Space)
            out.append(c);
    if (!keepable(out))
        return std::nullopt;
    return out;
}

} // namespace Numbers
