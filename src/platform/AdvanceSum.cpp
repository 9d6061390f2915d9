/*
 * Adds up each character's cached advance; a UTF-16 unit is measured by the font only the first
 * time any text given to this object holds it.
 */
#include "platform/AdvanceSum.h"

#include <QString>
#include <algorithm>
#include <limits>

AdvanceSum::AdvanceSum(const QFontMetrics& fm) : fm_(fm) {}

qreal AdvanceSum::operator()(const QString& text)
{
    qreal w = 0;
    for (const QChar ch : text) {
        if (ch.isSurrogate())
            return std::numeric_limits<qreal>::infinity();
        // The high byte picks the block and the low byte the entry: U+4E2D lands in block 0x4E at
        // entry 0x2D.
        std::unique_ptr<qreal[]>& block = advance_[ch.unicode() >> 8];
        if (!block) {
            block = std::make_unique_for_overwrite<qreal[]>(256);
            std::fill_n(block.get(), 256, qreal(-1));
        }
        qreal& a = block[ch.unicode() & 0xFF];
        if (a < 0)
            a = fm_.horizontalAdvance(ch);
        w += a;
    }
    return w;
}
