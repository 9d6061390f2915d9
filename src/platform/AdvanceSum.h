#pragma once
// A text's width estimated from above at little cost: the sum of its
// characters' advances, each character measured once. A text is never wider
// than its characters side by side (kerning and joining only narrow it), so
// of many texts only those whose estimate can beat the widest one measured
// need measuring whole: the kit's widening of grid columns and trees.
#include <QFontMetricsF>
#include <vector>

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
    std::vector<qreal> advance_; // by UTF-16 unit; -1 until measured
};
