/*
 * Runs the garage screen: an office combo, boxes for one garage, a grid of the office's garages
 * and a pick list of parking fee items. Choosing an office clears most boxes and reloads the grid
 * through GarageStore, ending in new-entry mode. Clicking a row copies its cells into the boxes
 * and switches to edit mode. 确定 adds or updates through GarageStore, depending on Command2's
 * caption, then writes an audit entry and rewrites the grid row from the boxes. 删除 removes the
 * current garage and renumbers the grid. Each grid row carries its garage ID as row data, which
 * Save and Delete read back.
 */
#include "facilities/Garages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>
#include <utility>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "shell/AuditTrail.h"
#include "shell/Connection.h"
#include "shell/FeeItems.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

namespace {

// Also the screen name written with every audit entry.
const QString kCaption = QStringLiteral("车库设置");
// The table named in audit entries.
const QString kTable = QStringLiteral("车库名");
const QString kAdd = QStringLiteral("新增");
// Command2's two captions. NewEntryMode compares the caption with kCancelAdd, so the caption
// itself is the mode flag.
const QString kCancelAdd = QStringLiteral("取消新增");
const QString kYes = QStringLiteral("是");

// What the grid's columns hold.
enum Col { ColNo = 0, ColCode, ColName, ColCapacity, ColPrefix, ColItem, ColStandard, ColApproval, ColNote, ColCount };

// The item box's column and row: the pick list drops below it.
constexpr double BoxB = 4440, Row3 = 1140;

// Nine header columns in Col order, from 序 to 说明.
const QString kFormat = QStringLiteral(
    "<序 |<车库编号    |<车库                                |>车位数 |<编号字    |<收费项目                  |>无固定标准|^主管审批|<说明                    ");

} // namespace

// Builds every widget, sets the tab order and connects the handlers. Form_Load fills the office
// combo and the item list later.
CW车库::CW车库(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW车库"));
    setWindowTitle(kCaption);
    Twips::resize(this, 10680, 7680);

    BuildFields();
    BuildButtons();
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 2640, 10440, 4920);
    MSFlexGrid1->setFormatString(kFormat);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    // Only the header row exists until an office's garages are loaded.
    MSFlexGrid1->setRows(1);

    // The pick list lies over the boxes below the item box, hidden until the
    // picture button shows it.
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, BoxB, Row3 + 300, 2520, 1800);
    List1->hide();

    // The tab order runs through the fields row by row, then the buttons, then the grid.
    QWidget* const tabOrder[] = {Combo1, Text3,    Text1,       Text4,       Text5,       Text6,      Command3, Text7,
                                 Text2,  Check1,   Command2,    Command1[0], Command1[1], Command1[2], MSFlexGrid1};
    // Each widget is chained to the one before it, so 15 widgets take 14 setTabOrder calls.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The list of garages takes the room of a larger window.
    Ui::keepEdges(MSFlexGrid1, Ui::Right | Ui::Bottom);

    // i is captured by value, so each button passes its own index to Command1_Click.
    for (int i = 0; i < 3; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, &CW车库::Combo1_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &CW车库::MSFlexGrid1_Click);
    connect(Command2, &QPushButton::clicked, this, &CW车库::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &CW车库::Command3_Click);
    connect(List1, &QListWidget::itemClicked, this, &CW车库::List1_Click);
    OnKeyPress(Text1, [this](int& k) { Text1_KeyPress(k); });
    OnKeyPress(Text4, [this](int& k) { Text4_KeyPress(k); });
}

// The boxes in three columns of label and field.
void CW车库::BuildFields()
{
    // Positions in twips. Columns A, B and C each hold a label x followed by a box x.
    const double labelA = 120, boxA = 1140, labelB = 3060, boxB = BoxB, labelC = 7020, boxC = 9060;
    const double row1 = 180, row2 = 660, row3 = Row3, row4 = 1620;

    // The captions stand right-aligned before their boxes and carry no names.
    Ui::fieldLabel(this, QStringLiteral("管理处"), labelA, row1, 960);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, boxA, row1, 3300, 300);
    Combo1->setEditable(false);

    Ui::fieldLabel(this, QStringLiteral("车库编号"), labelA, row2, 960);
    Text3 = Ui::make<QLineEdit>(this, QStringLiteral("Text3"), {}, boxA, row2, 1800, 300);
    Ui::fieldLabel(this, QStringLiteral("车库名"), labelB, row2, 1320);
    Text1 = Ui::make<QLineEdit>(this, QStringLiteral("Text1"), {}, boxB, row2, 2520, 300);
    Ui::fieldLabel(this, QStringLiteral("车位数"), labelC, row2, 1980);
    Text4 = Ui::make<QLineEdit>(this, QStringLiteral("Text4"), {}, boxC, row2, 1440, 300);

    Ui::fieldLabel(this, QStringLiteral("车位编号字"), labelA, row3, 960);
    Text5 = Ui::make<QLineEdit>(this, QStringLiteral("Text5"), {}, boxA, row3, 1800, 300);
    Ui::fieldLabel(this, QStringLiteral("月租收费项目"), labelB, row3, 1320);
    Text6 = Ui::make<QLineEdit>(this, QStringLiteral("Text6"), {}, boxB, row3, 2190, 300);
    // The drop-down button sits right after Text6. Its width of 330 plus Text6's 2190 matches the
    // 2520 of the name box above.
    Command3 = Ui::iconButton(this, QStringLiteral("Command3"), boxB + 2190, row3, 330, 300, TreeIcons::dropDown());
    Ui::fieldLabel(this, QStringLiteral("无固定车位收费标准"), labelC, row3, 1980);
    Text7 = Ui::make<QLineEdit>(this, QStringLiteral("Text7"), {}, boxC, row3, 1440, 300);

    Ui::fieldLabel(this, QStringLiteral("说明"), labelA, row4, 960);
    Text2 = Ui::make<QLineEdit>(this, QStringLiteral("Text2"), {}, boxA, row4, 5820, 300);
    Check1 = Ui::make<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("月租调整项目主管初审"), labelC + 300, row4, 3000, 300);
}

void CW车库::BuildButtons()
{
    const double top = 2100;
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), kAdd, 5400, top, 1200, 390);
    const QString captions[3] = {QStringLiteral("确定"), QStringLiteral("删除"), QStringLiteral("退出")};
    for (int i = 0; i < 3; ++i)
        Command1[i] = Ui::make<QPushButton>(this, Ui::indexed(QStringLiteral("Command1"), i), captions[i], 6720 + i * 1320,
                                            top, 1200, 390);
    // 删除 starts disabled. It is enabled only in edit mode, after a stored row has been shown or
    // saved.
    Command1[1]->setEnabled(false);
}

void CW车库::Form_Load()
{
    // Fills the office combo and the item pick list and leaves the grid at its header row.
    Trap(
        [&] {
            CenterForm(this);
            Offices::fill(Combo1);
            List1->clear();
            List1->addItems(FeeItems::parking(DbConnection()));
            MSFlexGrid1->setRows(1);
            Command1[1]->setEnabled(false);
        },
        ReportChuXian);
}

QString CW车库::OfficeCode() const
{
    if (Combo1->currentIndex() < 0)
        throw Err::InvalidProcedureCall();
    return Offices::code(Combo1);
}

void CW车库::Combo1_Click()
{
    Trap(
        [&] {
            // The prefix, the standard and the check box keep their values when the office
            // changes.
            Text3->clear();
            Text1->clear();
            Text4->clear();
            Text2->clear();
            Text6->clear();
            List1->hide();
            // An index of -1 leaves the grid as it was.
            if (Combo1->currentIndex() >= 0)
                LoadGarageList();
        },
        ReportNumberBlank);
}

void CW车库::LoadGarageList()
{
    Trap(
        [&] {
            // The query runs before the grid is hidden, so if it throws the old rows stay on
            // screen.
            const QList<GarageStore::Row> garages = GarageStore::listed(DbConnection(), OfficeCode());
            MSFlexGrid1->setVisible(false);
            MSFlexGrid1->setRows(1);
            for (const GarageStore::Row& g : garages) {
                const int row = MSFlexGrid1->Rows();
                MSFlexGrid1->setRows(row + 1);
                MSFlexGrid1->setTextMatrix(row, ColNo, QString::number(row));
                MSFlexGrid1->setTextMatrix(row, ColCode, g.code);
                MSFlexGrid1->setTextMatrix(row, ColName, g.name);
                MSFlexGrid1->setTextMatrix(row, ColCapacity, g.capacity);
                MSFlexGrid1->setTextMatrix(row, ColPrefix, g.prefix);
                // The item shows as the trimmed code, a blank, then the name: code "A1  " with
                // name 月租 gives "A1 月租". Save reads the code back as the text before the blank.
                MSFlexGrid1->setTextMatrix(row, ColItem,
                                           g.itemCode.isNull() ? QString() : g.itemCode.toString().trimmed() + QLatin1Char(' ') + g.itemName);
                // A Null standard shows as 0.
                MSFlexGrid1->setTextMatrix(row, ColStandard, g.standard.isNull() ? QStringLiteral("0") : g.standard.toString());
                MSFlexGrid1->setTextMatrix(row, ColApproval, g.approval ? kYes : QString());
                MSFlexGrid1->setTextMatrix(row, ColNote, g.note);
                // The garage ID is stored on the row; Save and Delete read it from there.
                MSFlexGrid1->setRowData(row, g.id);
            }
            // Rows 1 to the last data row are measured.
            WidenColumnsToRows(1, MSFlexGrid1->Rows() - 1);
            // Every load ends in new-entry mode with the code box focused, even when garages were
            // listed.
            EnterNewEntryMode();
            MSFlexGrid1->setVisible(true);
        },
        ReportChuXian);
}

void CW车库::WidenColumnsToRows(int first, int last)
{
    QList<int> columns;
    // Columns 1 to 8, ColCode to ColNote; the number column keeps its width.
    for (int c = ColCode; c < ColCount; ++c)
        columns << c;
    WidenColumnsToText(MSFlexGrid1, QFontMetrics(font()), columns, first, last);
}

void CW车库::HighlightRow(int row)
{
    // Selects the whole row: the cursor is at column 0 and the selection stretches to the last
    // column.
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setRowSel(row);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
}

bool CW车库::NewEntryMode() const { return Command2->text() == kCancelAdd; }

void CW车库::EnterNewEntryMode()
{
    Command2->setText(kCancelAdd);
    Command1[1]->setEnabled(false);
    // The code box is writable only in new-entry mode; update never writes the code column.
    Text3->setReadOnly(false);
    Text3->setFocus();
}

void CW车库::EnterEditMode()
{
    Command2->setText(kAdd);
    Command1[1]->setEnabled(true);
    Text3->setReadOnly(true);
}

void CW车库::MSFlexGrid1_Click() { Trap([&] { ShowCurrentRow(); }, ReportNumberBlank); }

void CW车库::ShowCurrentRow()
{
    List1->hide();
    // With no data rows there is nothing to show, and the boxes keep their text.
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
        return;
    const int row = MSFlexGrid1->Row();
    // A current row on the header, or past the rows, is ignored.
    if (row < MSFlexGrid1->FixedRows() || row >= MSFlexGrid1->Rows())
        return;
    HighlightRow(row);
    Text3->setText(MSFlexGrid1->TextMatrix(row, ColCode));
    Text1->setText(MSFlexGrid1->TextMatrix(row, ColName));
    Text4->setText(MSFlexGrid1->TextMatrix(row, ColCapacity));
    Text5->setText(MSFlexGrid1->TextMatrix(row, ColPrefix));
    // The item cell goes back into the box whole, code and name together, in the form Save parses.
    Text6->setText(MSFlexGrid1->TextMatrix(row, ColItem));
    Text7->setText(MSFlexGrid1->TextMatrix(row, ColStandard));
    Text2->setText(MSFlexGrid1->TextMatrix(row, ColNote));
    // The check box follows the 是 in the approval column.
    Check1->setChecked(MSFlexGrid1->TextMatrix(row, ColApproval) == kYes);
    EnterEditMode();
    Text1->setFocus();
}

void CW车库::Command2_Click()
{
    Trap(
        [&] {
            // In edit mode the button starts a new entry. In new-entry mode it cancels and shows
            // the current row again.
            if (!NewEntryMode()) {
                // The item, the standard and the check box stay as defaults
                // for the new garage.
                Text1->clear();
                Text2->clear();
                Text3->clear();
                Text5->clear();
                Text4->clear();
                EnterNewEntryMode();
            } else {
                // With no row to go back to, cancelling does nothing and the screen stays in
                // new-entry mode.
                if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
                    return;
                // The caption is reset before ShowCurrentRow, which enters edit mode only for a
                // valid row. If the current row is the header, the caption reads 新增 while 删除 stays
                // disabled.
                Command2->setText(kAdd);
                ShowCurrentRow();
            }
        },
        ReportNumberBlank);
}

void CW车库::Command1_Click(int index)
{
    Trap(
        [&] {
            // Indexes 0, 1 and 2 are the 确定, 删除 and 退出 buttons.
            switch (index) {
            case 0: Save(); break;
            case 1: Delete(); break;
            case 2: Unload(); break;
            }
        },
        ReportChuXian);
}

bool CW车库::RequiredBoxesFilled()
{
    // A code or name of blanks only counts as none, as the capacity does.
    const std::pair<QLineEdit*, const char*> required[] = {
        {Text3, "请输入车库编号"}, {Text1, "请输入车库名"}, {Text4, "库容量不能为空"}};
    // Boxes are checked in the order code, name, capacity, and only the first empty one is
    // reported.
    for (const auto& [box, message] : required)
        if (box->text().trimmed().isEmpty()) {
            MsgBox::show(QString::fromUtf8(message));
            box->setFocus();
            return false;
        }
    return true;
}

void CW车库::Save()
{
    if (!RequiredBoxesFilled())
        return;

    GarageStore::Fields f;
    f.name = Text1->text();
    // An empty note or prefix is stored as Null, not as empty text.
    f.note = Sql::nullIfEmpty(Text2->text());
    f.prefix = Sql::nullIfEmpty(Text5->text());
    // An empty item box leaves the item unset.
    if (!Text6->text().isEmpty())
        f.item = Sql::code(Vb::CodeBeforeBlank(Text6->text()));
    // The standard is a floating-point column: the box's number goes in as
    // exact decimal text and the column takes its value.
    f.standard = Decimal::val(Text7->text()).toSql();
    f.approval = Check1->isChecked() ? 1 : 0;
    // The capacity goes on as text. GarageStore converts it and throws for text that is no number
    // or that overflows.
    f.capacity = Text4->text();
    f.operatorCode = LoginState.UserCode;

    qint64 id = 0;
    // The add path needs the office code, and OfficeCode throws before any write when no office is
    // chosen.
    if (NewEntryMode()) {
        const std::optional<qint64> added = GarageStore::add(DbConnection(), OfficeCode(), Text3->text(), f);
        // No value means the office already has that code. Nothing was written, and the boxes keep
        // what was typed.
        if (!added) {
            MsgBox::show(QStringLiteral("车库编号已存在，请重新输入！"));
            Text3->setFocus();
            return;
        }
        id = *added;
        WriteAuditTrail(QStringLiteral("新增 ID=") + QString::number(id), kTable, kCaption);
        // The new garage gets an appended row, made current so that ShowSavedRow fills it.
        const int row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setRow(row);
    } else {
        const int row = MSFlexGrid1->Row();
        // An update needs a current data row that carries an ID.
        if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows() || row < MSFlexGrid1->FixedRows() || !MSFlexGrid1->RowData(row).isValid())
            throw Err::NoCurrentRecord();
        id = MSFlexGrid1->RowData(row).toLongLong();
        GarageStore::update(DbConnection(), id, f);
        WriteAuditTrail(QStringLiteral("修改 ID=") + QString::number(id), kTable, kCaption);
    }

    // Row() is the appended row after an add, or the edited row after an update.
    ShowSavedRow(MSFlexGrid1->Row(), id, f.approval != 0);
    EnterEditMode();
}

// The row shows the boxes as typed; the next load shows what was stored.
void CW车库::ShowSavedRow(int row, qint64 id, bool approval)
{
    MSFlexGrid1->setTextMatrix(row, ColNo, QString::number(row));
    MSFlexGrid1->setTextMatrix(row, ColCode, Text3->text());
    MSFlexGrid1->setTextMatrix(row, ColName, Text1->text());
    MSFlexGrid1->setTextMatrix(row, ColCapacity, Text4->text());
    MSFlexGrid1->setTextMatrix(row, ColPrefix, Text5->text());
    MSFlexGrid1->setTextMatrix(row, ColItem, Text6->text());
    MSFlexGrid1->setTextMatrix(row, ColStandard, Text7->text());
    MSFlexGrid1->setTextMatrix(row, ColApproval, approval ? kYes : QString());
    MSFlexGrid1->setTextMatrix(row, ColNote, Text2->text());
    MSFlexGrid1->setRowData(row, id);
    WidenColumnsToRows(row, row);
    HighlightRow(row);
}

void CW车库::Delete()
{
    // Any answer but OK leaves the garage in place.
    if (MsgBox::show(QStringLiteral("是否要删除该车库？"), MsgBox::OKCancel) != MsgBox::OK)
        return;
    const int row = MSFlexGrid1->Row();
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows() || row < MSFlexGrid1->FixedRows() || !MSFlexGrid1->RowData(row).isValid())
        throw Err::NoCurrentRecord();
    const qint64 id = MSFlexGrid1->RowData(row).toLongLong();
    GarageStore::remove(DbConnection(), id);
    WriteAuditTrail(QStringLiteral("删除 ID=") + QString::number(id), kTable, kCaption);

    // Deleting the only data row shrinks the grid to its header and returns to new-entry mode.
    // Otherwise the row is removed and the rest are renumbered.
    if (MSFlexGrid1->Rows() == MSFlexGrid1->FixedRows() + 1) {
        MSFlexGrid1->setRows(MSFlexGrid1->FixedRows());
        Text1->clear();
        Text2->clear();
        Text3->clear();
        Text4->clear();
        Text5->clear();
        EnterNewEntryMode();
    } else {
        MSFlexGrid1->RemoveItem(row);
        // The rows after the removed one move up by one: removing row 2 of rows 1, 2, 3 leaves
        // rows numbered 1 and 2.
        for (int r = MSFlexGrid1->FixedRows(); r < MSFlexGrid1->Rows(); ++r)
            MSFlexGrid1->setTextMatrix(r, ColNo, QString::number(r));
        // The current index stays where it was, or moves up when the last row went: deleting row 3
        // of 3 data rows leaves row 2 current.
        MSFlexGrid1->setRow(qMin(row, MSFlexGrid1->Rows() - 1));
        ShowCurrentRow();
    }
    MsgBox::show(QStringLiteral("记录删除成功"));
}

void CW车库::Command3_Click()
{
    // Toggles the pick list and raises it above the boxes it covers.
    List1->setVisible(List1->isHidden());
    List1->raise();
}

void CW车库::List1_Click()
{
    // A click with no current item only closes the list.
    if (QListWidgetItem* item = List1->currentItem())
        Text6->setText(item->text());
    List1->hide();
}

void CW车库::Text1_KeyPress(int& KeyAscii)
{
    Trap(
        [&] {
            // Enter goes on to the next field in tab order.
            if (KeyAscii == 13)
                Text4->setFocus(Qt::TabFocusReason);
        },
        ReportNumberBlank);
}

// The key returned by DigitsOnlyKeyFilter replaces the typed one, so the capacity box takes only
// what that filter passes.
void CW车库::Text4_KeyPress(int& KeyAscii) { KeyAscii = DigitsOnlyKeyFilter(KeyAscii, Text4); }
