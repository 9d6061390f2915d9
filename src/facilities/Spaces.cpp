/*
 * The parking-space setup screen. It builds a top bar, a garage list and a FlexGrid map, and
 * creates the floating info, edit, category, copy and settlement panels, which ConnectControls
 * then wires up. Choosing an office fills the garage list. Choosing or re-clicking a garage
 * redraws the map through LoadGarageMap, which reads the garage's shape and rows before DrawMap
 * paints anything. Clicking a cell shows a highlight and the info panel, and loads that space's
 * row into the edit panel. The copy panel writes the edit panel's fields over a run of cells
 * through SpaceStore::copy, using the office and garage whose map is drawn (shownOffice_,
 * shownGarage_).
 */
#include "facilities/Spaces.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "common/Sql.h"
#include "facilities/SpaceStore.h"
#include "facilities/SpacesCategoryPanel.h"
#include "facilities/SpacesCopyPanel.h"
#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesInfoPanel.h"
#include "facilities/SpacesSettlementPanel.h"
#include "facilities/SpacesScreen.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/FeeItems.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

namespace {

constexpr quint32 LabelBlue = 0x00FF8080;
// Positions are in twips. The map starts 60 right of the list: 60 + 3525 + 60 = 3645.
constexpr double ListLeft = 60, ListTop = 855, ListWidth = 3525;
constexpr double MapLeft = ListLeft + ListWidth + 60, MapTop = ListTop;

// Mouse press, release and click of a widget that is no button.
class MouseHooks : public QObject {
public:
    // The hooks are parented to the watched widget, so they are deleted with it.
    MouseHooks(QWidget* w, std::function<void()> press, std::function<void()> release, std::function<void()> click)
        : QObject(w), press_(std::move(press)), release_(std::move(release)), click_(std::move(click))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(watched);
        // Only the left button counts, for both press and release.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (press_)
                press_();
        } else if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (release_)
                release_();
            // The click fires only when the release lands inside the widget. Dragging off the
            // widget before releasing gives a release without a click.
            if (click_ && w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                click_();
        }
        // Returning false lets the widget handle the event as usual, so list selection still works
        // under the hook.
        return false;
    }

private:
    std::function<void()> press_, release_, click_;
};

} // namespace

using namespace SpacesScreen;
using Ui::setTag;

// The build order matters: the top bar creates Combo1_0 and Command10, and the map area creates
// Combo1_1, Check4 and MSFlexGrid1. ConnectControls runs last because it connects all of these and
// the panels.
CW车位设置::CW车位设置(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW车位设置"));
    setWindowTitle(kCaption);
    Twips::resize(this, 15360, 9600);

    BuildTopBar();
    BuildMapArea();
    Picture1 = new SpaceInfoPanel(this);
    Image1 = Ui::cellHighlight(this, QStringLiteral("Image1"), SpaceMap::CellTwips, SpaceMap::CellTwips, true);
    Picture8 = new SpaceEditPanel(this);
    // The tree and the calendar start hidden and are shown by the edit panel's actions.
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 0, 0, 2400, 3000);
    TreeView1->setHeaderHidden(true);
    TreeView1->hide();
    MonthView1 = Ui::make<QCalendarWidget>(this, QStringLiteral("MonthView1"), {}, 0, 0, 4200, 3000);
    MonthView1->hide();
    Picture3 = new SpaceCategoryPanel(this);
    Picture5 = new SpaceCopyPanel(this);
    Picture7 = new OwnerSettlementPanel(this);
    ConnectControls();
}

// The line under the bar, the garage list, the map and the status bar.
void CW车位设置::BuildMapArea()
{
    Ui::label(this, {}, QStringLiteral("车库名"), ListLeft, 555, 1000);
    Check4 = Ui::make<QCheckBox>(this, QStringLiteral("Check4"), QStringLiteral("按车位名称显示"), 1500, 555, 2000, 270);
    Ui::label(this, {}, QStringLiteral("车库车位平面图"), MapLeft, 555, 1800);
    Label5_1 = Ui::label(this, QStringLiteral("Label5(1)"), QStringLiteral("车位编号以：“”字开头"), MapLeft + 1900, 555, 4000);

    Combo1_1 = Ui::make<QListWidget>(this, QStringLiteral("Combo1(1)"), {}, ListLeft, ListTop, ListWidth, 7800);
    // The grid fills the width to 60 twips short of the form's edge: 15360 - 3645 - 60 = 11655.
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, MapLeft, MapTop, 15360 - MapLeft - 60, 7800);
    // With no fixed rows or columns, a grid row and column are the cell's own position. SelectCell
    // and CopyRange rely on this to turn them into a space index.
    MSFlexGrid1->setFixedRows(0);
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setRows(0);
    MSFlexGrid1->setCols(0);
    StatusBar1 = Ui::statusBar(this);
    Ui::anchor(MSFlexGrid1, Ui::Right | Ui::Bottom, 60, 60);
    Ui::anchor(Combo1_1, Ui::Bottom, 0, 60);
}

void CW车位设置::ConnectControls()
{
    // Index 0 marks the office combo. Combo1_Click treats any other index as the garage list.
    connect(Combo1_0, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(0); });
    connect(Combo1_1, &QListWidget::currentRowChanged, this, &CW车位设置::Combo1_1_RowChange);
    // A click on the item that is already current loads it again.
    new MouseHooks(Combo1_1->viewport(), [this] { Combo1_1_MouseDown(); }, nullptr, nullptr);
    connect(Combo1_1, &QListWidget::itemClicked, this, &CW车位设置::Combo1_1_ItemClick);
    connect(Check4, &QCheckBox::clicked, this, &CW车位设置::Check4_Click);
    connect(Command10, &QPushButton::clicked, this, &CW车位设置::Command10_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &CW车位设置::MSFlexGrid1_Click);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CW车位设置::MSFlexGrid1_Scroll);
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &CW车位设置::MSFlexGrid1_Scroll);
    connect(Picture1, &SpaceInfoPanel::CloseClicked, this, &CW车位设置::HideInfo);
    connect(Picture1, &SpaceInfoPanel::EditClicked, this, &CW车位设置::Command9_Click);
    // After the category panel changes the categories, the list is reloaded and the map colours
    // are redrawn.
    connect(Picture3, &SpaceCategoryPanel::CategoriesChanged, this, [this] {
        LoadOwnershipCategories();
        显示产权颜色();
    });

    connect(Picture8, &SpaceEditPanel::Closed, this, &CW车位设置::EditPanelClosed);
    connect(Picture8, &SpaceEditPanel::SpaceKeyPressed, Picture1, &QWidget::hide);
    connect(Picture8, &SpaceEditPanel::UniformFeeClicked, this, &CW车位设置::Command6_Click);
    connect(Picture8, &SpaceEditPanel::Command1Clicked, this, &CW车位设置::Command1_Click);
    connect(Picture8, &SpaceEditPanel::OwnerPickerClicked, this, &CW车位设置::Command7_Click);
    connect(Picture8, &SpaceEditPanel::CalendarClicked, this, &CW车位设置::ToggleCalendar);
    connect(Picture8, &SpaceEditPanel::SettleOpenPeriod, this, &CW车位设置::SettleOpenPeriod);
    connect(Picture8, &SpaceEditPanel::SettleClicked, this, &CW车位设置::Command16_Click);
    connect(Picture8, &SpaceEditPanel::SettleConfirmClicked, this, &CW车位设置::Command17_Click);
    // A classification holds only for the date it ran on.
    connect(Picture8, &SpaceEditPanel::SettlementDateChanged, Picture7, &OwnerSettlementPanel::Forget);
    connect(Picture8, &SpaceEditPanel::CopyClicked, this, &CW车位设置::Command2_Click);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &CW车位设置::TreeView1_DblClick);
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, &CW车位设置::TreeView1_Collapse);
    connect(TreeView1, &QTreeWidget::itemExpanded, this, &CW车位设置::TreeView1_Expand);
    connect(MonthView1, &QCalendarWidget::clicked, this, &CW车位设置::MonthView1_DateClick);
    connect(Picture5, &SpaceCopyPanel::CopyClicked, this, [this] { Trap([&] { CopyRange(); }, ReportNumberBlank); });
    connect(Picture5, &SpaceCopyPanel::Closed, this, &CW车位设置::CopyPanelClosed);
}

void CW车位设置::BuildTopBar()
{
    Picture9 = Ui::make<QFrame>(this, QStringLiteral("Picture9"), {}, 0, 0, 15360, BarHeight);
    Picture9->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Ui::label(Picture9, {}, QStringLiteral("管理项目"), 60, 105, 840, 285);
    Combo1_0 = Ui::make<QComboBox>(Picture9, QStringLiteral("Combo1(0)"), {}, 900, 75, 3400, 330);
    Combo1_0->setEditable(false);

    Label8 = Ui::label(Picture9, QStringLiteral("Label8"), QStringLiteral("编辑产权类别"), 4530, 105, 1365, 285);
    Label8->setAlignment(Qt::AlignCenter);
    Colours::setBackColor(Label8, LabelBlue);
    Colours::setForeColor(Label8, Colours::White);
    Label8->setCursor(Qt::PointingHandCursor);
    // Press draws a box around the label and release removes it, giving a button-like look. A
    // click completed on the label calls Label8_Click.
    new MouseHooks(Label8, [this] { Label8_MouseDown(); }, [this] { Label8_MouseUp(); }, [this] { Label8_Click(); });

    Label1_20 = Ui::fieldLabel(Picture9, QStringLiteral("产权类别："), 6600, 105, 1100, 285);
    Label1_20->setObjectName(QStringLiteral("Label1(20)"));
    // This legend sits at index 0 of Label6.
    auto* none = Ui::label(Picture9, Ui::indexed("Label6", 0), QStringLiteral("产权不明确"), SpaceMap::LegendLeft, SpaceMap::LegendTop,
                           SpaceMap::LegendWidth, SpaceMap::LegendHeight);
    none->setAlignment(Qt::AlignCenter);
    none->setFrameStyle(QFrame::Box | QFrame::Plain);
    Colours::setBackColor(none, Colours::WindowBackground);
    Label6 << none;

    Command10 = Ui::make<QPushButton>(Picture9, QStringLiteral("Command10"), QStringLiteral("退出"), 15360 - 100 - 900, 60, 900, 360);
    Ui::anchor(Picture9, Ui::Right);
    Ui::anchor(Command10, Ui::Right, 100, 0, false);
}

void CW车位设置::Form_Load()
{
    Trap(
        [&] {
            Offices::fill(Combo1_0);
            const QSqlDatabase db = DbConnection();
            Picture8->ListVehicleTypes(SpaceStore::vehicleTypes(db));

            显示产权颜色();
            LoadOwnershipCategories();

            Picture8->ListFeeItems(FeeItems::parking(db));

            // For each of the three panel grids, the header cells are centred and the last column
            // is hidden by giving it zero width.
            for (FlexGrid* g : {Picture3->MSFlexGrid2, Picture8->MSFlexGrid3, Picture7->MSFlexGrid4}) {
                for (int c = 0; c < g->Cols(); ++c)
                    g->setFixedAlignment(c, FlexGrid::CenterCenter);
                g->setColWidth(g->Cols() - 1, 0);
            }
        },
        ReportChuXian);
}

void CW车位设置::Form_Activate()
{
    // The form maximises itself only inside an MDI sub-window that is not already maximised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

QString CW车位设置::OfficeCode() const
{
    return Offices::code(Combo1_0);
}

QString CW车位设置::GarageCode() const
{
    const int i = Combo1_1->currentRow();
    // With no garage selected, or a row without a stored code, the result is an empty string.
    return i >= 0 && i < garageCodes.size() ? Sql::code(garageCodes[i]) : QString();
}

// For the office combo this clears the map, the drawn-garage record, the garage list, its codes
// and the edit panel's first two fields, then fills the list again. Any other index just redraws
// the map for the current garage.
void CW车位设置::Combo1_Click(int index)
{
    Trap(
        [&] {
            HideInfo();
            if (index == 0) {
                MSFlexGrid1->setRows(0);
                MSFlexGrid1->setCols(0);
                shownOffice_.clear();
                shownGarage_.clear();
                {
                    // Clearing under the blocker keeps Combo1_1_RowChange from firing and loading
                    // a map while the list is half rebuilt.
                    const QSignalBlocker block(Combo1_1);
                    Combo1_1->clear();
                }
                garageCodes.clear();
                Picture8->Text1[0]->clear();
                Picture8->Text1[1]->clear();
                // With no office selected, everything stays empty.
                if (Combo1_0->currentIndex() < 0)
                    return;
                const QSignalBlocker block(Combo1_1);
                for (const OfficeGarage& g : GaragesOf(DbConnection(), OfficeCode())) {
                    // Each item reads "[code] name". The code is kept in garageCodes at the same
                    // index, so GarageCode can find it by row.
                    Combo1_1->addItem(QLatin1Char('[') + g.code + QStringLiteral("] ") + g.name);
                    garageCodes << g.code;
                }
                LoadOwnerTree();
            } else {
                LoadGarageMap();
            }
        },
        ReportNumberBlank);
}

void CW车位设置::Combo1_1_RowChange(int row)
{
    // The counter counts every row change, including a change to no row (-1), but only a real row
    // loads a map.
    ++garageRowChanges_;
    if (row >= 0)
        Combo1_Click(1);
}

// A click on the item that is already current loads it again.
void CW车位设置::Combo1_1_MouseDown() { garageRowChangesAtPress_ = garageRowChanges_; }

// If no row change happened between the press and the click, the click was on the row that was
// already current, so the map is loaded again here. Otherwise Combo1_1_RowChange has already
// loaded it, and this avoids a second load.
void CW车位设置::Combo1_1_ItemClick()
{
    if (garageRowChanges_ == garageRowChangesAtPress_)
        Combo1_Click(1);
}

void CW车位设置::Label8_MouseDown() { Label8->setFrameStyle(QFrame::Box | QFrame::Plain); }
void CW车位设置::Label8_MouseUp() { Label8->setFrameStyle(QFrame::NoFrame); }

void CW车位设置::Check4_Click()
{
    // Redrawing in the other mode needs both an office and a garage to be selected.
    if (Combo1_0->currentIndex() >= 0 && Combo1_1->currentRow() >= 0)
        Combo1_Click(1);
}

void CW车位设置::Command10_Click() { Unload(); }

void CW车位设置::EditPanelClosed()
{
    TreeView1->hide();
    Picture1->show();
    Picture1->raise();
}

void CW车位设置::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    // Keeps the copy panel centred whenever the form is resized.
    Picture5->move((width() - Picture5->width()) / 2, (height() - Picture5->height()) / 2);
}

void CW车位设置::LoadGarageMap()
{
    if (Combo1_1->currentRow() < 0)
        return;
    Picture8->Text1[0]->clear();
    Picture8->Text1[1]->clear();
    Picture8->Combo2->setCurrentIndex(-1);
    Picture8->Combo2->setEditText(QString());

    // The cursor is held in an optional so it can be reset before any message box appears.
    std::optional<WaitCursor> hourglass(std::in_place);
    const QSqlDatabase db = DbConnection();
    const QString office = OfficeCode();
    const QString garage = GarageCode();
    const std::optional<GarageShape> shape = GarageShapeOf(db, office, garage);
    // The state is reset before anything can fail. Emptying the grid and then setting it to 1×1
    // leaves a single blank cell for a garage with no shape or with a null capacity.
    capacity = 0;
    lastSpaceIndex = 0;
    shownOffice_.clear();
    shownGarage_.clear();
    MSFlexGrid1->setRows(0);
    MSFlexGrid1->setCols(0);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(1);
    if (!shape)
        return;

    Label5_1->setText(shape->prefix.isNull() ? QString()
                                             : QStringLiteral("车位编号以：“") + shape->prefix.toString() + QStringLiteral("”字开头"));
    // Throwing here leaves the 1×1 blank grid and an empty drawn-garage record.
    if (shape->capacity.isNull())
        throw Err::InvalidUseOfNull();
    capacity = qint16(shape->capacity.toInt());

    // Read the spaces before drawing, so a failing read leaves no half map.
    const QList<SpaceMap::SpaceRow> rows = SpaceStore::spaces(db, office, garage);
    const double mapWidth = Twips::fromPx(MSFlexGrid1->width());
    // In name mode the cells widen to the widest name.
    const int cell = SpaceMap::cellWidthFor(
        Check4->isChecked() ? WidestTextTwips(SpaceMap::names(rows), QFontMetrics(MSFlexGrid1->font())) : 0, mapWidth);
    const SpaceMap::Geometry geometry = SpaceMap::layout(capacity, mapWidth, cell);
    const SpaceMap::Plan plan = SpaceMap::place(rows, geometry, Check4->isChecked());
    DrawMap(geometry, plan);
    // The drawn office and garage are recorded only after DrawMap has succeeded.
    shownOffice_ = office;
    shownGarage_ = garage;

    Picture8->hide();
    HideInfo();
    hourglass.reset();
    if (!plan.skipped.isEmpty())
        MsgBox::show(SpaceMap::skippedMessage(plan.skipped), MsgBox::OKOnly, MsgBox::Information);
}

void CW车位设置::DrawMap(const SpaceMap::Geometry& geometry, const SpaceMap::Plan& plan)
{
    const FlexGrid::RedrawOff quiet(MSFlexGrid1);
    MSFlexGrid1->setRows(geometry.rows);
    MSFlexGrid1->setCols(geometry.columns);
    const QColor white = Colours::toColor(SpaceMap::White);
    const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
    for (int c = 0; c < geometry.columns; ++c) {
        MSFlexGrid1->setColWidth(c, geometry.cellWidth);
        MSFlexGrid1->setColAlignment(c, FlexGrid::CenterCenter);
    }
    for (int r = 0; r < geometry.rows; ++r) {
        MSFlexGrid1->setRowHeight(r, SpaceMap::CellTwips);
        for (int c = 0; c < geometry.columns; ++c) {
            // Cells are numbered row by row from 1. With 10 columns, row 2 column 3 is 2×10+3+1 =
            // 24. Cells past the capacity stay white and empty, so SelectCell ignores clicks on
            // them.
            const int number = r * geometry.columns + c + 1;
            MSFlexGrid1->setCellBackColor(r, c, white);
            if (number <= capacity) {
                MSFlexGrid1->setTextMatrix(r, c, SpaceMap::cellText(number, capacity));
                MSFlexGrid1->setCellForeColor(r, c, buttonText);
            }
        }
    }
    // spaces and lastSpaceIndex are kept for the lookup in SelectCell and for the cells in
    // CopyRange.
    spaces = plan.entries;
    lastSpaceIndex = plan.lastIndex;
    // Placed spaces replace the default number text and the white background of their cells.
    for (const SpaceMap::Placed& p : plan.placed) {
        MSFlexGrid1->setTextMatrix(p.row, p.col, p.text);
        MSFlexGrid1->setCellBackColor(p.row, p.col, Colours::toColor(p.colour));
    }
    // The current cell goes back to the top-left after every redraw.
    MSFlexGrid1->setRow(0);
    MSFlexGrid1->setCol(0);
}

void CW车位设置::HideInfo()
{
    Picture1->hide();
    Image1->hide();
}

void CW车位设置::MSFlexGrid1_Scroll() { HideInfo(); }
void CW车位设置::MSFlexGrid1_Click() { Trap([&] { SelectCell(); }, ReportNumberBlank); }

void CW车位设置::SelectCell()
{
    HideInfo();
    Picture8->hide();
    TreeView1->hide();
    // The tag is cleared on every click, before the checks below can return.
    setTag(Picture8->Text6, QString());
    if (MSFlexGrid1->Rows() == 0 || MSFlexGrid1->Cols() == 0)
        return;
    const QString cellText = MSFlexGrid1->Text();
    // An empty cell, past the capacity or left blank, only hides the panels.
    if (cellText.isEmpty())
        return;
    Picture8->Clear();

    // The highlight box over the cell, the information beside it.
    MSFlexGrid1->placeOverCell(Image1);
    Image1->setText(cellText);
    Image1->show();
    Image1->raise();
    MSFlexGrid1->placeBesideCell(Picture1);
    Picture1->show();
    Picture1->raise();

    Picture8->StartSpace(cellText);
    // An empty tag means the space has no saved row yet. The tag becomes the row's ID below when
    // one is found, and CopyRange relies on this.
    setTag(Picture1->Command9, QString());

    // This is the cell's row-major index, one less than its number in DrawMap. Row 2 column 3 with
    // 10 columns gives 23.
    const int k = MSFlexGrid1->Row() * MSFlexGrid1->Cols() + MSFlexGrid1->Col();
    const SpaceMap::Lookup look = SpaceMap::lookup(spaces, lastSpaceIndex, k, cellText);
    Picture1->Text2->setPlainText(look.info);

    // The row is looked up in the office and garage currently selected in the combos, using the
    // number the lookup resolved.
    const std::optional<QSqlRecord> found = SpaceStore::space(DbConnection(), OfficeCode(), GarageCode(), look.searchNumber);
    if (!found) {
        Picture8->NoHistory();
        return;
    }
    const QSqlRecord& q = *found;
    Picture1->Text2->setPlainText(SpaceMap::infoText(look.info, {q.value(QStringLiteral("车型")), q.value(QStringLiteral("产权类别")),
                                                       q.value(QStringLiteral("产权人")), q.value(QStringLiteral("自用"))}));
    // The edit panel receives the cell's current background colour as a number.
    Picture8->Fill(q, Colours::toNumber(MSFlexGrid1->CellBackColor(MSFlexGrid1->Row(), MSFlexGrid1->Col())));
    setTag(Picture1->Command9, q.value(QStringLiteral("ID")).toString());
}

// The copy of the edit panel's space and owner to a run of spaces of the
// garage shown, chosen on the copy panel.

void CW车位设置::Command2_Click()
{
    Trap(
        [&] {
            // The edit panel stays disabled while the copy panel is open. CopyPanelClosed enables
            // it again.
            Picture5->Open(Picture8->Text1[0]->text(), Picture8->Command2);
            Picture8->setEnabled(false);
        },
        ReportNumberBlank);
}

void CW车位设置::CopyPanelClosed() { Picture8->setEnabled(true); }

void CW车位设置::CopyRange()
{
    // The range is checked against the garage's capacity. A bad range shows its message and
    // nothing is copied.
    const Ownership::CopyRange range = Picture5->Range(capacity);
    if (!range.ok()) {
        MsgBox::show(range.message, MsgBox::OKOnly, MsgBox::NoIcon);
        return;
    }
    const QList<Ownership::CopyCell> cells = Ownership::copyCells(spaces, range);
    // If there are cells to copy but no map has been drawn, the copy is refused.
    if (!cells.isEmpty() && shownGarage_.isEmpty()) {
        MsgBox::show(QStringLiteral("请先选择车库"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    // The context uses the office and garage of the drawn map, not the current combo choices. The
    // copy therefore goes to the garage on screen.
    Ownership::Context c;
    c.office = shownOffice_;
    c.garage = shownGarage_;
    c.userCode = LoginState.UserCode;
    c.now = Clock::now();

    std::optional<WaitCursor> hourglass(std::in_place);
    const SpaceStore::Copied copied = SpaceStore::copy(DbConnection(), Picture8->Fields(), Picture5->Options(), cells, c);
    const Ownership::CopyPlan& plan = copied.plan;
    const QList<Ownership::Saved>& saved = copied.saved;

    const QColor colour = Picture8->SwatchColour();
    const int columns = MSFlexGrid1->Cols();
    const QString shownNumber = Sql::code(Picture8->Text1[0]->text());
    bool shownChanged = false;
    // saved is read at the same index as its step.
    for (int i = 0; i < plan.steps.size(); ++i) {
        const Ownership::CopyStep& s = plan.steps[i];
        // The index is turned back into a grid cell: index 23 with 10 columns is row 2, column 3.
        // Indices past the drawn rows are not coloured.
        if (columns > 0 && s.cell.index / columns < MSFlexGrid1->Rows())
            MSFlexGrid1->setCellBackColor(s.cell.index / columns, s.cell.index % columns, colour);
        // The space the edit panel shows: it now has this row and period, so
        // a save there updates them instead of adding a second row.
        const bool created = Ui::tag(Picture1->Command9).isEmpty() && s.cell.number.compare(shownNumber, Qt::CaseInsensitive) == 0;
        // The edit panel's space is refreshed in two cases. One is when it had no row and its
        // number is among the copied cells. The other is when a period was written to the very
        // space whose ID it holds.
        if (created || (s.writePeriod && idOf(Ui::tag(Picture1->Command9)) == saved[i].spaceId)) {
            setTag(Picture1->Command9, QString::number(saved[i].spaceId));
            if (s.writePeriod)
                Picture8->SetCurrentPeriodId(saved[i].periodId);
            shownChanged = true;
        }
    }
    // The history is reloaded once, after every step has been handled.
    if (shownChanged)
        LoadHistory();
    // The panel is closed and the cursor restored before the skipped cells are reported.
    Picture5->Close();
    hourglass.reset();
    if (!plan.skipped.isEmpty())
        MsgBox::show(Ownership::copySkippedMessage(plan.skipped), MsgBox::OKOnly, MsgBox::Information);
}
