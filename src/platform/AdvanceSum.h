#pragma once
// A text's width estimated from above at little cost: the sum of its
// characters' advances, each character measured once. A text is never wider
// than its characters side by side (kerning and joining only narrow it), so
// of many texts only those whose estimate can beat the widest one measured
// need measuring whole: the kit's widening of grid columns and trees.
#include <QFontMetricsF>
#include <array>
#include <memory>

class QString;

class AdvanceSum {
public:
    explicit AdvanceSum(const QFontMetrics& fm);

    // The sum of the advances of text's characters; infinite for a text
    // holding a surrogate pair, a character of which is nothing alone: such
    // a text is to be measured whole.
    qreal operator()(const QString& text);

private:
    QFontMetricsF fm_;
    // By UTF-16 unit, in blocks of 256 made when a text first holds one of
    // theirs (most texts use a few blocks; the whole table is 512 KB, too
    // much to clear for every column or tree fitted); -1 until measured.
    std::array<std::unique_ptr<qreal[]>, 256> advance_;
};
