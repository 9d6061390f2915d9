#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

#include "platform/FlexGrid.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"

void WidenColumnToText(FlexGrid* grid, int col, const QString& text, const QFontMetrics& fm)
{
    const int w = int(Twips::fromPx(fm.horizontalAdvance(text))) + 90;
    if (grid->ColWidth(col) < w)
        grid->setColWidth(col, w);
}

void AutoFitColumns(FlexGrid* grid, QWidget* form)
{
    const QFontMetrics fm(form->font());
    for (int c = 0; c < grid->Cols(); ++c) {
        double width = 0;
        if (grid->FixedAlignment(c) != FlexGrid::General) {
            for (int r = 0; r < grid->Rows(); ++r)
                width = std::max(width, Twips::fromPx(fm.horizontalAdvance(grid->TextMatrix(r, c))) + 90);
        }
        if (width != 0)
            grid->setColWidth(c, int(width + 0.5));
    }
}
