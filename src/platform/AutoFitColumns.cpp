#include <QFontMetricsF>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/AdvanceSum.h"
#include "platform/FlexGrid.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"

namespace {

// The widest text of a column, measured whole as few times as may be: each
// text is first estimated from above by its characters' advances, then the
// texts are measured whole, widest estimate first, until no estimate left
// can beat the widest text measured.
class WidestText {
public:
    explicit WidestText(const QFontMetrics& fm) : fm_(fm), fmF_(fm), estimate_(fm) {}

    // The width in pixels of the widest text of column col in rows first to
    // last; 0 when none is wider than floorPx pixels.
    int of(const FlexGrid* grid, int col, int first, int last, int floorPx)
    {
        std::vector<std::pair<qreal, int>> candidates; // estimate, row
        for (int r = first; r <= last; ++r) {
            const qreal w = estimate_(grid->TextMatrix(r, col));
            if (w > floorPx)
                candidates.emplace_back(w, r);
        }
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        qreal widest = -1;
        QString winner;
        QSet<QString> measured;
        for (const auto& [w, row] : candidates) {
            if (w <= widest)
                break;
            QString text = grid->TextMatrix(row, col);
            if (measured.contains(text))
                continue;
            const qreal whole = fmF_.horizontalAdvance(text);
            if (whole > widest) {
                widest = whole;
                winner = text;
            }
            measured.insert(std::move(text));
        }
        return widest < 0 ? 0 : fm_.horizontalAdvance(winner);
    }

private:
    const QFontMetrics fm_;
    const QFontMetricsF fmF_;
    AdvanceSum estimate_;
};

} // namespace

int ColumnTwips(int textPx, int marginTwips)
{
    return textPx > 0 ? int(Twips::fromPx(textPx + 1)) + marginTwips : marginTwips;
}

void WidenColumnToText(FlexGrid* grid, int col, const QString& text, const QFontMetrics& fm)
{
    const int w = ColumnTwips(fm.horizontalAdvance(text), 90);
    if (grid->ColWidth(col) < w)
        grid->setColWidth(col, w);
}

double WidestTextTwips(const QStringList& texts, const QFontMetrics& fm)
{
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, fm.horizontalAdvance(text));
    return Twips::fromPx(widest);
}

void WidenColumnsToText(FlexGrid* grid, const QFontMetrics& fm, const QList<int>& columns, int firstRow, int lastRow,
                        int marginTwips)
{
    const int last = lastRow < 0 ? grid->Rows() - 1 : lastRow;
    if (firstRow > last)
        return;
    WidestText widest(fm);
    for (const int c : columns) {
        const int width = grid->ColWidth(c);
        // Only a text wider than the column's room can widen it.
        const int room = std::max(Twips::toPx(width - marginTwips) - 2, -1);
        const int px = widest.of(grid, c, firstRow, last, room);
        const int twips = ColumnTwips(px, marginTwips);
        if (twips > width)
            grid->setColWidth(c, twips);
    }
}

void AutoFitColumns(FlexGrid* grid, QWidget* form)
{
    if (grid->Rows() == 0)
        return;
    WidestText widest(QFontMetrics(form->font()));
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->FixedAlignment(c) != FlexGrid::General)
            grid->setColWidth(c, ColumnTwips(widest.of(grid, c, 0, grid->Rows() - 1, -1), 90));
}
