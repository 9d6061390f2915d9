// The registration window's garage map: drawing it and a click on a space.
#include "registration/Registration.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "registration/RegistrationEntry.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "registration/RegistrationStore.h"
#include "shell/Connection.h"

using namespace RegistrationMap;
using namespace Registering;
using Ui::setTag;

// Both combos must have a selection. The grid is emptied and hidden, and MapCells, SkippedSpaces
// and MapCapacity are reset before garageFound is checked. A missing garage therefore leaves an
// empty hidden grid with capacity 0. CellRegistrationIds and the caption change only when the
// garage is found.
void CW定期车位登记::LoadGrid()
{
    const int gi = Combo2[1]->currentIndex();
    if (Combo2[0]->currentIndex() < 0 || gi < 0 || gi >= GarageLinks.size())
        return;
    WaitCursor hourglass;
    const QSqlDatabase db = DbConnection();
    const QString office = OfficeCode();
    const QString garage = Sql::code(GarageLinks[gi].车库编号);

    MapInput in;
    RegistrationStore::readMap(db, office, garage, in);
    in.cellWidthText = Text5->text();
    // planMap works in twips, so the pixel width is converted.
    in.gridWidth = Twips::fromPx(MSFlexGrid2->width());
    in.previousColumns = MSFlexGrid2->Cols();
    in.showNames = Check2->isChecked();
    // Names are measured only when they will be shown.
    if (in.showNames)
        in.widestNameTwips = WidestTextTwips(spaceNames(in.spaces), QFontMetrics(MSFlexGrid2->font()));

    const MapPlan plan = planMap(in);
    // The plan may adjust the typed cell width, and the box shows the value used.
    Text5->setText(plan.cellWidthText);
    MSFlexGrid2->setRows(0);
    MSFlexGrid2->hide();
    MapCapacity = 0;
    MapCells = plan.mapCells;
    SkippedSpaces = plan.skipped;
    if (!plan.garageFound)
        return;
    CellRegistrationIds = plan.cellRegistrationIds;
    Label3[4]->setText(plan.caption);
    MapCapacity = qint16(plan.mapCapacity);

    DrawMap(plan);
    MSFlexGrid2->show();
}

// Colour::Default maps to an invalid QColor, which leaves that cell's background untouched.
// Repaint is held off while the grid is filled. LastNumberedRow is kept for placeNonFixed.
void CW定期车位登记::DrawMap(const MapPlan& plan)
{
    const QColor windowColour = QApplication::palette().color(QPalette::Base);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    auto colourOf = [&](Colour c) -> QColor {
        switch (c) {
        case Colour::WindowBackground: return windowColour;
        case Colour::ButtonFace: return buttonFace;
        case Colour::NotRentable: return Colours::backColor(Label2[0]);
        case Colour::Registered: return Colours::backColor(Label2[1]);
        case Colour::Free: return Colours::backColor(Label2[2]);
        case Colour::Reserved: return Colours::backColor(Label2[3]);
        case Colour::NonFixed: return Colours::backColor(Label2[4]);
        case Colour::Default: break;
        }
        return QColor();
    };
    const FlexGrid::RedrawOff quiet(MSFlexGrid2);
    MSFlexGrid2->setCols(plan.columns);
    MSFlexGrid2->setRows(plan.rows);
    // Column widths are set only when the plan has capacity.
    if (plan.mapCapacity != 0)
        for (int c = 0; c < plan.columns; ++c)
            MSFlexGrid2->setColWidth(c, plan.cellWidth);
    for (int c = 0; c < plan.columns; ++c)
        MSFlexGrid2->setColAlignment(c, FlexGrid::CenterCenter);
    for (int r = 0; r <= plan.lastNumberedRow; ++r)
        MSFlexGrid2->setRowHeight(r, 600);
    for (int r = 0; r < plan.rows; ++r)
        for (int c = 0; c < plan.columns; ++c) {
            const Cell& cell = plan.cell(r, c);
            MSFlexGrid2->setTextMatrix(r, c, cell.text);
            const QColor colour = colourOf(cell.colour);
            if (colour.isValid())
                MSFlexGrid2->setCellBackColor(r, c, colour);
        }
    LastNumberedRow = qint16(plan.lastNumberedRow);
    Label4[0]->setText(plan.totals);
    Label4[1]->setText(plan.nonFixedCount);
}

// The state is read back from the cell's background by comparing it with legend labels Label2[1],
// [2] and [4]. Any other colour is Other.
CellState CW定期车位登记::StateOf(int row, int col) const
{
    const QColor c = MSFlexGrid2->CellBackColor(row, col);
    if (c == Colours::backColor(Label2[1]))
        return CellState::Registered;
    if (c == Colours::backColor(Label2[2]))
        return CellState::Free;
    if (c == Colours::backColor(Label2[4]))
        return CellState::NonFixed;
    return CellState::Other;
}

// Leaves the index at -1 when no item text matches exactly; the first match wins.
void CW定期车位登记::SelectByText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
}

// The popup and highlight are hidden first, and a click on an empty cell ends there. Both are
// positioned before cellClick, so a NotSet result can hide Command6 and show only a message.
void CW定期车位登记::MSFlexGrid2_Click()
{
    Picture1->Text2->clear();
    Image1->hide();
    Picture1->hide();
    const int row = MSFlexGrid2->Row(), col = MSFlexGrid2->Col();
    const QString text = MSFlexGrid2->TextMatrix(row, col);
    if (text.isEmpty())
        return;

    // Highlight box and popup, still hidden.
    Image1->setText(text);
    MSFlexGrid2->placeOverCell(Image1);
    MSFlexGrid2->placeBesideCell(Picture1);
    Picture1->Command6->show();

    const int index = row * MSFlexGrid2->Cols() + col;
    const ClickResult r = cellClick(text, index, MapCells, StateOf(row, col), Clock::today());
    if (r.kind == ClickResult::NotSet) {
        Picture1->Command6->hide();
        MsgBox::show(r.message, MsgBox::OKOnly);
        return;
    }
    Picture1->Text2->setPlainText(r.text2);
    // Kinds other than Shown set the summary text but leave the popup hidden.
    if (r.kind != ClickResult::Shown)
        return;
    // value(i) yields an empty string for fields the result does not supply.
    for (int i = 0; i < 11; ++i)
        Picture3->Text1[i]->setText(r.text1.value(i));
    setTag(Picture3->Text1[2], r.text1_2Tag);
    setTag(Picture3->Text1[5], r.text1_5Tag);
    SelectByText(Picture3->Combo1, r.combo1Text);
    setTag(Picture3->Combo1, r.combo1Tag);
    if (r.combo3Text.isEmpty())
        Picture3->Combo3->setCurrentIndex(-1);
    else
        SelectByText(Picture3->Combo3, r.combo3Text);
    setTag(Picture1->Text2, r.text2Tag);
    Picture1->Command6->setText(r.command6Caption);
    Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image1->show();
    Image1->raise();
    Picture1->show();
    Picture1->raise();
    // Command6 is only ever enabled here, never disabled, so without the flag it keeps its
    // previous state.
    if (r.enableCommand6)
        Picture1->Command6->setEnabled(true);
}

void CW定期车位登记::Command7_Click()
{
    Picture1->hide();
    Image1->hide();
}
