/*
 * Builds the space edit panel and keeps its three columns in step: the space fields, the period
 * fields for the owner, and the ownership history grid MSFlexGrid3. The screen fills the panel
 * through StartSpace or Fill and then ListHistory, and reads it back through Fields, SaveKind and
 * the period IDs. The panel itself touches no database: saves, deletes, copies, calendars and
 * settlement are emitted as signals. State travels in the "Tag" properties. MSFlexGrid3 holds the
 * current period's ID and Text6 the owner's ZH_ID. In new-owner mode the date and amount boxes,
 * Command8 and Command2 keep the values they had before. Command8's caption (新产权人 or kCancel)
 * records whether the fields show a stored period or a new one.
 */
#include "facilities/SpacesEditPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStyle>
#include <algorithm>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "facilities/SpacesScreen.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/TreeIcons.h"
#include "platform/VbRuntime.h"

namespace {

// This is also Command8's state. ListHistory, Command8_Click and SaveKind read the caption, so the
// string is compared, not only shown.
const QString kNewOwner = QStringLiteral("新产权人");

constexpr double PanelWidth = 12000, PanelHeight = 5460;
// The left column holds the space, the middle one the owner (captions at
// the first left, boxes at the second), the right one the history.
constexpr double SpaceLabelLeft = 60, SpaceBoxLeft = 1500, OwnerLabelLeft = 4260, OwnerBoxLeft = 5460;
constexpr double FirstRow = 420, RowStep = 390;

// Row 0 is at 420 and row 8 at 420 + 8 * 390 = 3540.
constexpr double rowTop(int i) { return FirstRow + i * RowStep; }

using Sql::textOf;
// An amount in its plain form ("12.5", "200").
QString amountOf(const QVariant& v) { return Decimal::fromSql(v).toPlain(); }

// Enter moves on as a Tab would.
void sendTab(QWidget* from)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(from, &tab);
}

// The ownership history, a date "yyyy-MM-dd" whole in each date column.
FlexGrid* HistoryGrid(QWidget* parent, double left, double top, double width, double height)
{
    auto* grid = Ui::make<FlexGrid>(parent, QStringLiteral("MSFlexGrid3"), {}, left, top, width, height);
    grid->setFormatString(Ownership::HistoryFormat);
    // A date column must fit "0000-00-00" plus the focus-frame margin on both sides plus 2 px. For
    // example, 70 px of text with a 1 px margin gives 70 + 2 * (1 + 1) + 2 = 76 px. Wider columns
    // are left alone, and the new width is converted to twips for setColWidth.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int date = grid->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + margin + 2;
    for (int c : {Ownership::ColBought, Ownership::ColBilled, Ownership::ColSettled})
        if (grid->columnWidth(c) < date)
            grid->setColWidth(c, int(Twips::fromPx(date)));
    grid->setFixedCols(0);
    grid->setRows(1);
    // The grid starts with an empty tag, meaning no current period until Fill or
    // SetCurrentPeriodId sets one.
    Ui::setTag(grid, QString());
    return grid;
}

} // namespace

using namespace SpacesScreen;
using Ui::setTag;
using Ui::tag;

SpaceEditPanel::SpaceEditPanel(QWidget* screen) : QFrame(screen)
{
    // The panel starts centred on a 15360 width at (15360 - 12000) / 2 = 1680 and top 1500. Open
    // recentres it.
    const Ui::TitledPanel panel = Ui::makeTitledPanel(this, QStringLiteral("Picture8"), (15360 - PanelWidth) / 2, 1500,
                                                      PanelWidth, PanelHeight, kCaption, Ui::indexed("Image2", 0));
    Image2_0 = panel.close;
    BuildSpaceFields();
    BuildOwnerFields();
    // The grid runs from left 8100 to 60 short of the panel's edge, so it is 3840 wide. Its height
    // is rowTop(8) + 300 - 420 = 3420, so its bottom lines up with the last row of boxes at 3840.
    MSFlexGrid3 = HistoryGrid(this, 8100, FirstRow, PanelWidth - 8100 - 60, rowTop(8) + 300 - FirstRow);
    BuildButtons();

    connect(Image2_0, &QToolButton::clicked, this, &SpaceEditPanel::Image2_0_Click);
    connect(ImageCombo1, &QComboBox::activated, this, &SpaceEditPanel::ImageCombo1_Click);
    connect(MSFlexGrid3, &FlexGrid::Click, this, &SpaceEditPanel::MSFlexGrid3_Click);
    connect(Command8, &QPushButton::clicked, this, &SpaceEditPanel::Command8_Click);
    // Only Command1[1] (删除) and Command1[2] (确定) are built. The index travels with the signal so
    // the screen can tell the two apart.
    for (int i : {1, 2})
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { emit Command1Clicked(i); });
    connect(Command6, &QPushButton::clicked, this, &SpaceEditPanel::UniformFeeClicked);
    connect(Command2, &QPushButton::clicked, this, &SpaceEditPanel::CopyClicked);
    connect(Command7, &QPushButton::clicked, this, &SpaceEditPanel::OwnerPickerClicked);
    // Any change to the owner text drops the ZH_ID in its tag, so a typed name never keeps an
    // account picked earlier. For this reason SetOwner, Fill and ShowPeriod set the text first and
    // the tag after it.
    connect(Text6, &QLineEdit::textChanged, this, &SpaceEditPanel::Text6_Change);
    connect(Command12, &QPushButton::clicked, this, [this] { emit CalendarClicked(Text7); });
    connect(Command13, &QPushButton::clicked, this, [this] { emit CalendarClicked(Text8); });
    connect(Command18, &QPushButton::clicked, this, [this] { emit CalendarClicked(Text12); });
    connect(Command16, &QPushButton::clicked, this, &SpaceEditPanel::SettleClicked);
    connect(Command17, &QPushButton::clicked, this, &SpaceEditPanel::SettleConfirmClicked);
    // A new settlement date disables 结账确定 until the screen has reacted to SettlementDateChanged.
    connect(Text12, &QLineEdit::textChanged, this, &SpaceEditPanel::Text12_Change);
    for (int i = 0; i < int(Text1.size()); ++i)
        OnKeyPress(Text1[i], [this, i](int& k) { Text1_KeyPress(i, k); });
    OnKeyPress(Combo2->lineEdit(), [this](int& k) { Combo2_KeyPress(k); });
}

void SpaceEditPanel::BuildSpaceFields()
{
    // Captions and rows are not in index order. Text1[2] (name) is on row 1, Text1[3] (fee
    // standard) on row 2, and Text1[1] (location) on row 3. Text1[3] is the box whose keys
    // Text1_KeyPress restricts to a number.
    const char* captions[4] = {"车位编号", "位置说明", "车位名称", "停车费收费标准"};
    const int rows[4] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        Ui::fieldLabel(this, QString::fromUtf8(captions[i]), SpaceLabelLeft, rowTop(rows[i]), 1380);
        Text1[i] = Ui::make<QLineEdit>(this, Ui::indexed("Text1", i), {}, SpaceBoxLeft, rowTop(rows[i]), 2580, 300);
    }
    Ui::fieldLabel(this, QStringLiteral("车型"), SpaceLabelLeft, rowTop(4), 1380);
    Combo2 = Ui::make<QComboBox>(this, QStringLiteral("Combo2"), {}, SpaceBoxLeft, rowTop(4), 2580, 300);
    // With NoInsert, typed text is never added to the list, but Fields still reads it through
    // currentText.
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Ui::fieldLabel(this, QStringLiteral("产权类别"), SpaceLabelLeft, rowTop(5), 1380);
    ImageCombo1 = Ui::make<QComboBox>(this, QStringLiteral("ImageCombo1"), {}, SpaceBoxLeft, rowTop(5), 2580, 300);
    // The category can be typed. Fill sets it as edit text only, and the swatch colour then comes
    // from the caller rather than from the list.
    ImageCombo1->setEditable(true);
    Ui::fieldLabel(this, QStringLiteral("对应颜色"), SpaceLabelLeft, rowTop(6), 1380);
    Picture4 = Ui::make<QFrame>(this, QStringLiteral("Picture4"), {}, SpaceBoxLeft, rowTop(6), 2580, 300);
    Picture4->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetSwatchDefault();
}

void SpaceEditPanel::BuildOwnerFields()
{
    const double lb = OwnerLabelLeft, bb = OwnerBoxLeft;
    // A date box and its calendar button, or a box with a picker button.
    auto withButton = [&](QLineEdit*& box, const QString& name, QPushButton*& button, const QString& buttonName, int row,
                          const QIcon& icon) {
        // Each box is 2070 wide with a 330-wide button right after it, 2400 in all, the width of
        // the plain boxes.
        box = Ui::make<QLineEdit>(this, name, {}, bb, rowTop(row), 2070, 300);
        button = Ui::iconButton(this, buttonName, bb + 2070, rowTop(row), 330, 300, icon);
    };
    Ui::fieldLabel(this, QStringLiteral("产权人"), lb, rowTop(0), 1140);
    withButton(Text6, QStringLiteral("Text6"), Command7, QStringLiteral("Command7"), 0, TreeIcons::contents());
    setTag(Text6, QString());
    Check1 = Ui::make<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("产权人自用"), bb, rowTop(1), 2400, 300);
    Ui::fieldLabel(this, QStringLiteral("收费项目"), lb, rowTop(2), 1140);
    Combo3 = Ui::make<QComboBox>(this, QStringLiteral("Combo3"), {}, bb, rowTop(2), 2400, 300);
    // Not editable, so Fields can tell "no item" apart by index -1.
    Combo3->setEditable(false);
    Ui::fieldLabel(this, QStringLiteral("金额"), lb, rowTop(3), 1140);
    Text4 = Ui::make<QLineEdit>(this, QStringLiteral("Text4"), {}, bb, rowTop(3), 2400, 300);
    Ui::fieldLabel(this, QStringLiteral("车牌号"), lb, rowTop(4), 1140);
    Text5 = Ui::make<QLineEdit>(this, QStringLiteral("Text5"), {}, bb, rowTop(4), 2400, 300);
    Ui::fieldLabel(this, QStringLiteral("拥有日期"), lb, rowTop(5), 1140);
    withButton(Text7, QStringLiteral("Text7"), Command12, QStringLiteral("Command12"), 5, TreeIcons::dropDown());
    Ui::fieldLabel(this, QStringLiteral("计费日期"), lb, rowTop(6), 1140);
    withButton(Text8, QStringLiteral("Text8"), Command13, QStringLiteral("Command13"), 6, TreeIcons::dropDown());
    Ui::fieldLabel(this, QStringLiteral("联系电话"), lb, rowTop(7), 1140);
    Text13 = Ui::make<QLineEdit>(this, QStringLiteral("Text13"), {}, bb, rowTop(7), 2400, 300);
    Ui::fieldLabel(this, QStringLiteral("结账日期"), lb, rowTop(8), 1140);
    withButton(Text12, QStringLiteral("Text12"), Command18, QStringLiteral("Command18"), 8, TreeIcons::dropDown());
}

void SpaceEditPanel::BuildButtons()
{
    const double top = PanelHeight - 540;
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("车位产权复制"), 120, top, 1500, 390);
    Command2->setToolTip(QStringLiteral("选择管理处和车库后批量生成车位信息"));
    Command6 = Ui::make<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("全车库统一收费标准"), 1740, top, 2100, 390);
    Command8 = Ui::make<QPushButton>(this, QStringLiteral("Command8"), kNewOwner, 5460, top, 1200, 390);
    Command1[1] = Ui::make<QPushButton>(this, Ui::indexed("Command1", 1), QStringLiteral("删除"), 6780, top, 1200, 390);
    Command1[2] = Ui::make<QPushButton>(this, Ui::indexed("Command1", 2), QStringLiteral("确定"), 8100, top, 1200, 390);
    Command16 = Ui::make<QPushButton>(this, QStringLiteral("Command16"), QStringLiteral("结账"), 9420, top, 1140, 390);
    Command17 = Ui::make<QPushButton>(this, QStringLiteral("Command17"), QStringLiteral("结账确定"), 10680, top, 1200, 390);
    // The settlement buttons stay hidden until BeginSettlement shows them.
    Command16->hide();
    Command17->hide();
}

void SpaceEditPanel::ListVehicleTypes(const QStringList& types)
{
    Combo2->clear();
    Combo2->addItems(types);
    // No item is preselected. Fill and ShowPeriod choose one later.
    Combo2->setCurrentIndex(-1);
}

void SpaceEditPanel::ListCategories(const QList<SpaceStore::Category>& categories)
{
    ImageCombo1->clear();
    for (const SpaceStore::Category& cat : categories)
        ImageCombo1->addItem(cat.name, cat.colour);
    ImageCombo1->setCurrentIndex(-1);
}

void SpaceEditPanel::ListFeeItems(const QStringList& items)
{
    Combo3->clear();
    Combo3->addItems(items);
    Combo3->setCurrentIndex(-1);
}

void SpaceEditPanel::Open(const QWidget* map)
{
    // The panel is centred horizontally in the screen and vertically on the map.
    move((parentWidget()->width() - width()) / 2, map->y() + (map->height() - height()) / 2);
    show();
    raise();
    // Each opening starts outside settlement mode, with no settlement date.
    Command16->hide();
    Command17->hide();
    Text12->clear();
}

void SpaceEditPanel::Clear()
{
    // The fee standard box, Text1[3], keeps its value here.
    Text1[0]->clear();
    Text1[1]->clear();
    Text1[2]->clear();
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QString());
    ImageCombo1->setCurrentIndex(-1);
    ImageCombo1->setEditText(QString());
    SetSwatchDefault();
    Check1->setChecked(false);
    Combo3->setCurrentIndex(-1);
    // Clearing Text6 also clears its ZH_ID tag, through Text6_Change.
    for (QLineEdit* box : {Text4, Text6, Text5, Text7, Text8, Text12, Text13})
        box->clear();
}

void SpaceEditPanel::StartSpace(const QString& number)
{
    Text1[0]->setText(number);
    // A new space starts with no history and no current period.
    MSFlexGrid3->setRows(1);
    setTag(MSFlexGrid3, QString());
}

void SpaceEditPanel::Fill(const QSqlRecord& q, quint32 cellColour)
{
    auto v = [&](const char* column) { return q.value(QString::fromUtf8(column)); };
    Text1[0]->setText(textOf(v("车位编号")));
    Text1[1]->setText(textOf(v("位置说明")));
    Text1[2]->setText(textOf(v("车位名称")));
    // A null fee standard shows as "0", while a null 费用 (below) shows as empty.
    Text1[3]->setText(v("收费标准").isNull() ? QStringLiteral("0") : amountOf(v("收费标准")));
    // The vehicle type is taken only when it matches a listed type exactly. Otherwise the current
    // choice is left as it is.
    if (!v("车型").isNull()) {
        const int i = Combo2->findText(textOf(v("车型")), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            Combo2->setCurrentIndex(i);
    }
    ImageCombo1->setEditText(textOf(v("产权类别")));
    // The swatch shows the colour the caller passes for the map cell. It is not looked up from the
    // category name.
    SetSwatch(cellColour);
    // Self-use is on for any non-zero value and off for null.
    Check1->setChecked(!v("自用").isNull() && v("自用").toLongLong() != 0);
    if (!v("收费项目").isNull())
        SelectFeeItem(Sql::code(textOf(v("收费项目"))));
    Text4->setText(v("费用").isNull() ? QString() : amountOf(v("费用")));
    Text6->setText(textOf(v("产权人")));
    // The tag is set after the text, because setting the text clears the tag.
    setTag(Text6, textOf(v("ZH_ID")));
    Text5->setText(textOf(v("车牌号")));
    Text7->setText(textOf(v("购买时间")));
    Text8->setText(textOf(v("计费日期")));
    Text13->setText(textOf(v("联系电话")));
    // 产权人ID becomes the current period that ListHistory will select.
    setTag(MSFlexGrid3, textOf(v("产权人ID")));
}

void SpaceEditPanel::SelectFeeItem(const QString& item)
{
    // The first item whose text before its first blank equals item is chosen. With no match, the
    // current selection stays.
    for (int i = 0; i < Combo3->count(); ++i)
        if (Vb::CodeBeforeBlank(Combo3->itemText(i)) == item) {
            Combo3->setCurrentIndex(i);
            return;
        }
}

void SpaceEditPanel::SetSwatch(quint32 colour) { Colours::setBackColor(Picture4, colour); }
void SpaceEditPanel::SetSwatchDefault() { Colours::setBackColor(Picture4, Colours::ButtonFace); }
QColor SpaceEditPanel::SwatchColour() const { return Picture4->palette().color(QPalette::Window); }

void SpaceEditPanel::ImageCombo1_Click(int index)
{
    // Index -1 is ignored.
    if (index >= 0)
        SetSwatch(quint32(ImageCombo1->itemData(index).toLongLong()));
}

void SpaceEditPanel::SetOwner(const QString& text, const QString& account)
{
    Text6->setText(text);
    setTag(Text6, account);
}

void SpaceEditPanel::Text6_Change() { setTag(Text6, QString()); }

Ownership::Fields SpaceEditPanel::Fields() const
{
    Ownership::Fields f;
    f.number = Text1[0]->text();
    f.location = Text1[1]->text();
    f.name = Text1[2]->text();
    f.feeStandard = Text1[3]->text();
    f.vehicleType = Combo2->currentText();
    f.category = ImageCombo1->currentText();
    f.owner = Text6->text();
    f.zhId = tag(Text6);
    f.selfUse = Check1->isChecked();
    // No chosen fee item gives an empty string, not whatever text the combo holds.
    f.feeItem = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    f.amount = Text4->text();
    f.bought = Text7->text();
    f.billed = Text8->text();
    f.plate = Text5->text();
    f.phone = Text13->text();
    return f;
}

bool SpaceEditPanel::CheckData()
{
    bool result = false;
    // An error while checking fails the check: nothing is saved on it.
    Trap(
        [&] {
            // On failure, the message is shown and focus moves to the box named by the check.
            const Ownership::Check c = Ownership::check(Fields());
            if (c.ok()) {
                result = true;
                return;
            }
            MsgBox::show(c.message);
            switch (c.focus) {
            case Ownership::Focus::Number: Text1[0]->setFocus(); break;
            case Ownership::Focus::Category: ImageCombo1->setFocus(); break;
            case Ownership::Focus::Amount: Text4->setFocus(); break;
            case Ownership::Focus::Bought: Text7->setFocus(); break;
            case Ownership::Focus::Billed: Text8->setFocus(); break;
            case Ownership::Focus::None: break;
            }
        },
        ReportNumberBlank);
    return result;
}

// The ownership history.

void SpaceEditPanel::SelectHistoryRow(int row)
{
    // The selection spans from column 0 to the last column, so the whole row is highlighted.
    MSFlexGrid3->setRow(row);
    MSFlexGrid3->setCol(0);
    MSFlexGrid3->setRowSel(row);
    MSFlexGrid3->setColSel(MSFlexGrid3->Cols() - 1);
}

void SpaceEditPanel::SetHistoryCells(int row, const QStringList& cells)
{
    // Writes every column from ColBought on except ColSettled, so a save never overwrites a
    // settlement date. The cells are indexed by column number, so the list must reach HistoryCols.
    for (int c = Ownership::ColBought; c < Ownership::HistoryCols; ++c)
        if (c != Ownership::ColSettled)
            MSFlexGrid3->setTextMatrix(row, c, cells[c]);
}

void SpaceEditPanel::ListHistory(const QList<Ownership::Period>& periods)
{
    // The current period is read before the rows are rebuilt, so it can be selected again
    // afterwards.
    const qint64 current = CurrentPeriodId();
    int shown = 0;
    {
        // Redrawing is held off while the grid is filled, until the end of this block.
        const FlexGrid::RedrawOff quiet(MSFlexGrid3);
        MSFlexGrid3->setRows(1);
        for (const Ownership::Period& p : periods) {
            const int row = MSFlexGrid3->Rows();
            MSFlexGrid3->setRows(row + 1);
            MSFlexGrid3->setTextMatrix(row, Ownership::ColNo, QString::number(row));
            SetHistoryCells(row, p.cells);
            MSFlexGrid3->setTextMatrix(row, Ownership::ColSettled, p.cells[Ownership::ColSettled]);
            // The row data holds the period's ID, which SelectedPeriodId reads.
            MSFlexGrid3->setRowData(row, p.id);
            if (p.id == current)
                shown = row;
        }
    }
    // With no periods the panel goes straight into new-period mode (caption kCancel). Otherwise
    // the current period's row is shown, or the last row if none matches.
    if (MSFlexGrid3->Rows() == 1) {
        Command8->setText(kCancel);
    } else {
        if (shown == 0)
            shown = MSFlexGrid3->Rows() - 1;
        Command8->setText(kNewOwner);
        SelectHistoryRow(shown);
        ShowPeriod();
    }
}

void SpaceEditPanel::NoHistory() { Command8->setText(kCancel); }

qint64 SpaceEditPanel::SelectedPeriodId() const
{
    const int row = MSFlexGrid3->Row();
    // Gives 0 when there is no period row, or when the title row is selected.
    return MSFlexGrid3->Rows() > 1 && row >= 1 ? MSFlexGrid3->RowData(row).toLongLong() : 0;
}

qint64 SpaceEditPanel::CurrentPeriodId() const { return idOf(tag(MSFlexGrid3)); }
void SpaceEditPanel::SetCurrentPeriodId(qint64 periodId) { setTag(MSFlexGrid3, QString::number(periodId)); }

Ownership::Kind SpaceEditPanel::SaveKind() const
{
    // Whether a save adds, changes or otherwise writes a period is decided from the caption, the
    // current period in the tag and the selected row.
    return Ownership::kindOf(Command8->text(), tag(MSFlexGrid3), SelectedPeriodId());
}

void SpaceEditPanel::ShowPeriod()
{
    const int row = MSFlexGrid3->Row();
    // An empty grid or the title row leaves the fields as they are.
    if (MSFlexGrid3->Rows() <= 1 || row < 1)
        return;
    Command8->setText(kNewOwner);
    Text6->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColOwner));
    // The tag is set after the text, because setting Text6 clears it.
    setTag(Text6, MSFlexGrid3->TextMatrix(row, Ownership::ColZhId));
    Check1->setChecked(MSFlexGrid3->TextMatrix(row, Ownership::ColSelfUse) == kYes);
    const QString item = MSFlexGrid3->TextMatrix(row, Ownership::ColItem);
    if (!item.isEmpty())
        SelectFeeItem(item);
    Text4->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColAmount));
    Text7->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColBought));
    Text8->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColBilled));
    Text5->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColPlate));
    Text13->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColPhone));
    // Setting the settlement date also runs Text12_Change, which disables 结账确定 and emits
    // SettlementDateChanged.
    Text12->setText(MSFlexGrid3->TextMatrix(row, Ownership::ColSettled));
    Command1[1]->setEnabled(true);
}

void SpaceEditPanel::MSFlexGrid3_Click() { Trap([&] { ShowPeriod(); }, ReportNumberBlank); }

void SpaceEditPanel::ShowSaved(Ownership::Kind kind, int row, qint64 periodId, const QStringList& cells)
{
    if (kind == Ownership::Kind::NewOwner) {
        // A new owner's period is appended with the next number, selected, and made current. Other
        // kinds rewrite the given row in place. The settled column is left untouched in both
        // cases.
        const int added = MSFlexGrid3->Rows();
        MSFlexGrid3->setRows(added + 1);
        MSFlexGrid3->setTextMatrix(added, Ownership::ColNo, QString::number(added));
        MSFlexGrid3->setRowData(added, periodId);
        SetHistoryCells(added, cells);
        SelectHistoryRow(added);
        SetCurrentPeriodId(periodId);
    } else {
        SetHistoryCells(row, cells);
    }
    Command8->setText(kNewOwner);
    Command1[1]->setEnabled(true);
}

void SpaceEditPanel::RemoveSelectedPeriod()
{
    const int row = MSFlexGrid3->Row();
    // Two or more periods. After removing row 2 of 4 (three periods), rows 2 and 3 are renumbered
    // and row 2 is selected. After removing row 3, min(3, 2) selects row 2.
    if (MSFlexGrid3->Rows() > 2) {
        MSFlexGrid3->RemoveItem(row);
        for (int r = row; r < MSFlexGrid3->Rows(); ++r)
            MSFlexGrid3->setTextMatrix(r, Ownership::ColNo, QString::number(r));
        // The fields follow the period now selected, as a click on it would:
        // left on the deleted one, a save would write it over its neighbour.
        SelectHistoryRow(std::min(row, MSFlexGrid3->Rows() - 1));
        ShowPeriod();
    } else {
        // The only period is gone: the grid empties, new-period mode starts, and delete is
        // disabled.
        MSFlexGrid3->setRows(1);
        Command8->setText(kCancel);
        Command1[1]->setEnabled(false);
    }
}

// 新产权人: a new owner comes only after every earlier period is settled.
void SpaceEditPanel::Command8_Click()
{
    Trap(
        [&] {
            // In kCancel mode, the selected period is shown again, which cancels the new entry.
            // With an empty grid nothing is restored.
            if (Command8->text() != kNewOwner) {
                ShowPeriod();
                return;
            }
            // Only the first unsettled row, the one with an empty ColSettled, is offered.
            // Answering No stops there. Answering Yes selects and shows that period and hands it
            // to the screen to settle. Only when every period has a date does new-owner mode
            // start.
            for (int row = 1; row < MSFlexGrid3->Rows(); ++row) {
                if (!MSFlexGrid3->TextMatrix(row, Ownership::ColSettled).isEmpty())
                    continue;
                const QString owner = MSFlexGrid3->TextMatrix(row, Ownership::ColOwner);
                if (MsgBox::show(Ownership::openPeriodQuestion(owner), MsgBox::YesNo) != MsgBox::Yes)
                    return;
                SelectHistoryRow(row);
                ShowPeriod();
                emit SettleOpenPeriod();
                return;
            }
            NewOwnerMode();
        },
        ReportNumberBlank);
}

void SpaceEditPanel::NewOwnerMode()
{
    Command8->setText(kCancel);
    // Each box's old text is kept in its own tag before it is cleared.
    for (QLineEdit* box : {Text4, Text5, Text7, Text8}) {
        setTag(box, box->text());
        box->clear();
    }
    setTag(Command8, Text6->text());
    // The old account is copied out before Text6 is cleared, because clearing Text6 wipes its tag.
    // Check1, Combo3 and Text13 keep their values.
    setTag(Command2, tag(Text6));
    Text6->clear();
    Command1[1]->setEnabled(false);
}

void SpaceEditPanel::BeginSettlement()
{
    Command16->show();
    Command17->show();
    // Today's date is entered in yyyy-MM-dd form. Setting it fires Text12_Change, and 结账确定 is
    // disabled again right after.
    Text12->setText(Clock::today().toString(Qt::ISODate));
    Command17->setEnabled(false);
}

void SpaceEditPanel::Text12_Change()
{
    Command17->setEnabled(false);
    emit SettlementDateChanged();
}

void SpaceEditPanel::PeriodSettled(int row, const QDate& on)
{
    // The row gets its date, and the panel goes straight into new-owner mode with the settlement
    // buttons hidden.
    MSFlexGrid3->setTextMatrix(row, Ownership::ColSettled, on.toString(Qt::ISODate));
    NewOwnerMode();
    Command16->hide();
    Command17->hide();
}

void SpaceEditPanel::Image2_0_Click()
{
    // The panel is hidden and Closed is emitted, so the screen can show its information panel
    // again.
    hide();
    emit Closed();
}

// The keys of the space boxes.

void SpaceEditPanel::Text1_KeyPress(int index, int& KeyAscii)
{
    Trap(
        [&] {
            // SpaceKeyPressed is emitted for every key in any of the four boxes, before any
            // filtering.
            emit SpaceKeyPressed();
            if (KeyAscii == 13)
                sendTab(Text1[index]);
            // In the fee standard box only digits, backspace (8), Enter (13) and one point pass,
            // and setting KeyAscii to 0 drops the key. With "12.5" typed, a second '.' is dropped.
            // Enter still passes after the Tab has been sent.
            if (index == 3) {
                const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
                if (KeyAscii == '.') {
                    if (Text1[3]->text().contains(QLatin1Char('.')))
                        KeyAscii = 0;
                } else if (!digit && KeyAscii != 8 && KeyAscii != 13) {
                    KeyAscii = 0;
                }
            }
        },
        ReportNumberBlank);
}

void SpaceEditPanel::Combo2_KeyPress(int& KeyAscii)
{
    Trap(
        [&] {
            // Enter in the editable vehicle-type box moves on as a Tab would. Other keys pass
            // unchanged.
            if (KeyAscii == 13)
                sendTab(Combo2->lineEdit());
        },
        ReportNumberBlank);
}
