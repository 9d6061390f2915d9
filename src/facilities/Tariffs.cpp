/*
 * Screen for editing a garage's temporary-parking tariff: free minutes, the midnight rule, the
 * cap, the fee item and the time bands. Choosing an office in Combo2[0] fills the garage list and
 * turns editing off; choosing a garage in Combo2[1] runs 读取设置, which loads the tariff through
 * TariffStore into the boxes and MSFlexGrid1. A grid row's RowData is 1 once it is marked as a
 * band and 0 otherwise, and only marked rows are saved. The record's ID is kept in the grid's Tag
 * property, empty when there is none; 保存 passes it to TariffStore::save and then reloads. One
 * editor, Text4, is placed over the current cell.
 */
#include "facilities/Tariffs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "facilities/TariffBands.h"
#include "facilities/TariffStore.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/TreeIcons.h"
#include "shell/Connection.h"
#include "shell/Offices.h"

namespace {

// Key of a tree node: "L" + category for a category, "X" + DH for an item.
constexpr int NodeKeyRole = Qt::UserRole;

// Null shows as "0", the same value the boxes start with.
QString numberText(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : v.toString(); }

} // namespace

Frm临停计费标准设置::Frm临停计费标准设置(QWidget* parent) : ChildForm(parent)
{
    setWindowTitle(QStringLiteral("临停计费标准设置"));
    setObjectName(QStringLiteral("Frm临停计费标准设置"));

    BuildChoiceRows();
    BuildBandGrid();
    BuildMidnightRule();
    BuildNote();

    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("保存"), 4320, 7140, 1200, 375);
    Command4 = Ui::make<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("退出"), 5640, 7140, 1200, 375);

    Twips::resize(this, 6960, 7680);
    setFixedSize(size());

    for (int i = 0; i < 2; ++i)
        connect(Combo2[i], &QComboBox::activated, this, [this, i] { Combo2_Click(i); });
    connect(Command1, &QPushButton::clicked, this, &Frm临停计费标准设置::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Frm临停计费标准设置::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Frm临停计费标准设置::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Frm临停计费标准设置::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Frm临停计费标准设置::Command5_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, &Frm临停计费标准设置::TreeView1_NodeClick);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &Frm临停计费标准设置::MSFlexGrid1_Click);
    // KeyAscii is passed by reference, so Text4_KeyPress can change the keystroke.
    OnKeyPress(Text4, [this](int& KeyAscii) { Text4_KeyPress(KeyAscii); });

    // Initial state: the title row and one empty row, no record, only 添加时段 usable.
    ResetGrid();
    // An empty Tag means no stored record, so a save looks the record up or inserts one.
    SetGridTag(QString());
    Command2->setEnabled(false);
    Command3->setEnabled(false);
}

void Frm临停计费标准设置::BuildChoiceRows()
{
    const QString label1 = QStringLiteral("Label1");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    Label1[0] = Ui::label(this, Ui::indexed(label1, 0), QStringLiteral("管理项目"), 120, 180, 900, 255);
    Combo2[0] = Ui::make<QComboBox>(this, Ui::indexed(QStringLiteral("Combo2"), 0), {}, 1080, 120, 2400, 300);
    Label1[1] = Ui::label(this, Ui::indexed(label1, 1), QStringLiteral("车库名"), 3600, 180, 700, 255);
    Combo2[1] = Ui::make<QComboBox>(this, Ui::indexed(QStringLiteral("Combo2"), 1), {}, 4320, 120, 2520, 300);

    Label1[2] = Ui::label(this, Ui::indexed(label1, 2), QStringLiteral("免费时间"), 120, 600, 900, 255);
    Text1 = Ui::make<QLineEdit>(this, QStringLiteral("Text1"), QStringLiteral("0"), 1080, 560, 900, 300);
    Text1->setAlignment(right);
    Label1[3] = Ui::label(this, Ui::indexed(label1, 3), QStringLiteral("分钟"), 2040, 600, 500, 255);

    Label1[4] = Ui::label(this, Ui::indexed(label1, 4), QStringLiteral("对应收费项目"), 2760, 600, 1200, 255);
    Text5 = Ui::make<QLineEdit>(this, QStringLiteral("Text5"), {}, 3960, 560, 2580, 300);
    Command5 = Ui::iconButton(this, QStringLiteral("Command5"), 6540, 560, 300, 300, TreeIcons::dropDown());
}

void Frm临停计费标准设置::BuildBandGrid()
{
    const QString label1 = QStringLiteral("Label1");

    Label1[5] = Ui::label(this, Ui::indexed(label1, 5), QStringLiteral("时段收费标准"), 120, 1020, 1500, 255);
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 1300, 6720, 2600);
    MSFlexGrid1->setFormatString(QStringLiteral("^序|>时长(分)|>标准(元)|<说明"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setColWidth(ColNo, 450);
    MSFlexGrid1->setColWidth(ColMinutes, 1000);
    MSFlexGrid1->setColWidth(ColCharge, 1000);
    // "说明" takes the rest of the grid's width (its border aside).
    MSFlexGrid1->setColWidth(ColNote, 6720 - 450 - 1000 - 1000 - 90);

    // The cell editor: placed over the current cell when it opens.
    Text4 = Ui::make<QLineEdit>(this, QStringLiteral("Text4"), {}, 0, 0, 0, 0);
    Text4->setFrame(false);
    Colours::setBackColor(Text4, 0x00F7F1E6);
    Text4->setAutoFillBackground(true);
    Text4->hide();

    // The item tree drops below Text5 over the grid.
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 3960, 860, 2880, 3000);
    TreeView1->setHeaderHidden(true);
    TreeView1->hide();

    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("添加时段"), 120, 4000, 1200, 375);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("删除时段"), 1440, 4000, 1200, 375);
}

void Frm临停计费标准设置::BuildMidnightRule()
{
    const QString label1 = QStringLiteral("Label1");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    Check1 = Ui::make<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("过零点重新计费"), 120, 4540, 2200, 255);
    Label1[6] = Ui::label(this, Ui::indexed(label1, 6), QStringLiteral("忽略零点时长"), 2520, 4560, 1200, 255);
    Text2 = Ui::make<QLineEdit>(this, QStringLiteral("Text2"), QStringLiteral("0"), 3720, 4520, 900, 300);
    Text2->setAlignment(right);
    Label1[7] = Ui::label(this, Ui::indexed(label1, 7), QStringLiteral("分钟"), 4680, 4560, 500, 255);

    Label1[8] = Ui::label(this, Ui::indexed(label1, 8), QStringLiteral("封顶金额"), 120, 5000, 900, 255);
    Text3 = Ui::make<QLineEdit>(this, QStringLiteral("Text3"), QStringLiteral("0"), 1080, 4960, 900, 300);
    Text3->setAlignment(right);
    Label1[9] = Ui::label(this, Ui::indexed(label1, 9), QStringLiteral("元"), 2040, 5000, 300, 255);
    Label1[10] = Ui::label(this, Ui::indexed(label1, 10), QStringLiteral("0元表示没有封顶金额"), 2400, 5000, 2400, 255);
    Colours::setForeColor(Label1[10], Colours::Red);
}

void Frm临停计费标准设置::BuildNote()
{
    const QString label1 = QStringLiteral("Label1");

    Frame1 = Ui::make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("说明"), 120, 5400, 6720, 1620);
    const QStringList note = {
        QStringLiteral("1、过零点重新计费是指停车时间跨过零时，停车费将重新开"),
        QStringLiteral("始计费。如到零时停车费15元，零点后10元，则收25元。"),
        QStringLiteral("如未设该选项，将按实际停车时间计算停车费。"),
        QStringLiteral("2、忽略零点时长是指虽然停车时间跨过零时，但总停车时间"),
        QStringLiteral("少于设置时间，不重新计费，仍按实计费。"),
    };
    for (int i = 0; i < note.size(); ++i) {
        // The five lines use Label1[12] to Label1[16], with tops 300, 555, 810, 1065 and 1320,
        // inside the frame's height of 1620.
        Label1[12 + i] = Ui::label(Frame1, Ui::indexed(label1, 12 + i), note[i], 120, 300 + i * 255, 6480, 255);
        Colours::setForeColor(Label1[12 + i], Colours::Blue);
    }
}

void Frm临停计费标准设置::Form_Load()
{
    // Each step runs in its own Trap, so a failure while filling the offices does not stop the
    // item refresh.
    Trap(
        [this] {
            Offices::fill(Combo2[0]);
        },
        ReportNumberBlank);
    Trap([this] { 收费项目设置刷新(); }, ReportNumberBlank);
}

void Frm临停计费标准设置::收费项目设置刷新()
{
    // The list is rebuilt together with the tree, and 读取设置 uses it to show the saved item's name.
    收费项目列表.clear();
    TreeView1->clear();
    QTreeWidgetItem* category = nullptr;
    QString previous;
    for (const TariffStore::Item& i : TariffStore::items(DbConnection())) {
        const QString& dh = i.code;
        const QString& xm = i.name;
        // A Null category groups with the empty one.
        const QString& kind = i.kind;
        // A category node starts whenever the kind changes, which depends on ORDER BY 收费类别 keeping
        // equal kinds next to each other.
        if (!category || kind != previous) {
            category = new QTreeWidgetItem(TreeView1, QStringList{kind});
            category->setData(0, NodeKeyRole, QStringLiteral("L") + kind);
            previous = kind;
        }
        auto* item = new QTreeWidgetItem(category, QStringList{dh + QLatin1Char(' ') + xm});
        item->setData(0, NodeKeyRole, QStringLiteral("X") + dh);
        收费项目列表.append({dh, xm});
    }
}

void Frm临停计费标准设置::Combo2_Click(int index)
{
    Trap(
        [this, index] {
            ReopenDbConnection();
            if (index == 0) {
                Combo2[1]->clear();
                // With no office chosen, the method stops after clearing the garages, and the grid
                // and buttons stay as they were.
                if (Combo2[0]->currentIndex() < 0)
                    return;
                // The garage id is stored as the item data, and currentData() later passes it on
                // as garageId.
                for (const OfficeGarage& g : GaragesOf(DbConnection(), Offices::code(Combo2[0]), GarageOrder::LengthOfCode))
                    Combo2[1]->addItem(QStringLiteral("[") + g.code.trimmed() + QStringLiteral("] ") + g.name, g.id);
                // No garage is chosen after an office change, and the grid below drops every data
                // row, so nothing from the previous garage stays in view.
                Combo2[1]->setCurrentIndex(-1);
                MSFlexGrid1->setRows(1);
                Command1->setEnabled(false);
                Command2->setEnabled(false);
                Command3->setEnabled(false);
                TreeView1->hide();
                Text4->hide();
            } else {
                if (Combo2[1]->currentIndex() < 0)
                    return;
                读取设置();
                Command1->setEnabled(true);
                // 删除时段 stays off until the editor opens on a cell.
                Command3->setEnabled(true);
            }
        },
        ReportNumberBlank);
}

void Frm临停计费标准设置::读取设置()
{
    Command2->setEnabled(false);
    Text4->hide();
    if (Combo2[1]->currentIndex() < 0)
        return;
    const std::optional<TariffStore::Tariff> t = TariffStore::read(DbConnection(), Combo2[1]->currentData());
    if (!t) {
        // No tariff yet: start from the empty tariff, so that nothing shown for
        // the garage before is saved for this one.
        Text1->setText(QStringLiteral("0"));
        Text2->setText(QStringLiteral("0"));
        Text3->setText(QStringLiteral("0"));
        Check1->setChecked(false);
        Text5->clear();
        ResetGrid();
        SetGridTag(QString());
        // The editor opens on the first row's 时长 cell, ready for the first band.
        MSFlexGrid1->setRow(1);
        MSFlexGrid1->setCol(ColMinutes);
        PlaceEditor();
        return;
    }
    Text1->setText(numberText(t->freeMinutes));
    Text2->setText(numberText(t->ignoredMinutes));
    Text3->setText(numberText(t->cap));
    // For example, 1 checks the box, while 0 or Null leave it clear.
    Check1->setChecked(!t->midnight.isNull() && t->midnight.toDouble() != 0);

    MSFlexGrid1->setRows(1);
    // Setting the Tag to the ID makes a later save update this row.
    SetGridTag(t->id.toString());
    const QList<TariffBands::Band> bands = TariffBands::parse(t->bands);
    for (const TariffBands::Band& b : bands) {
        const int r = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setTextMatrix(r, ColMinutes, b.minutes);
        MSFlexGrid1->setTextMatrix(r, ColCharge, b.charge);
        MSFlexGrid1->setTextMatrix(r, ColNote, b.note);
        MarkRow(r);
    }
    // One unmarked, empty row follows the bands, for typing a new band.
    MSFlexGrid1->setRows(MSFlexGrid1->Rows() + 1);
    MSFlexGrid1->setRowData(MSFlexGrid1->Rows() - 1, 0);

    Text5->clear();
    const QVariant item = t->item;
    if (!item.isNull()) {
        // The stored code is compared with the trimmed DH values. If none matches, Text5 stays
        // empty and 保存 refuses until an item is picked.
        const QString code = item.toString().trimmed();
        for (const auto& [dh, xm] : 收费项目列表) {
            if (dh == code) {
                Text5->setText(dh + QLatin1Char(' ') + xm);
                break;
            }
        }
    }
}

void Frm临停计费标准设置::Command5_Click()
{
    TreeView1->setVisible(TreeView1->isHidden());
    TreeView1->raise();
}

void Frm临停计费标准设置::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    // Only item nodes, whose key starts with "X", are chosen; clicking a category node does
    // nothing.
    if (!node || !node->data(0, NodeKeyRole).toString().startsWith(QLatin1Char('X')))
        return;
    // Text5 gets "DH XM", and 保存 later takes the code back from the part before the blank.
    Text5->setText(node->text(0));
    TreeView1->hide();
}

void Frm临停计费标准设置::PlaceEditor()
{
    FlexGrid* g = MSFlexGrid1;
    g->placeOverCell(Text4);
    Text4->setText(g->Text());
    Text4->show();
    Text4->raise();
    Text4->setFocus();
}

void Frm临停计费标准设置::OpenEditor()
{
    PlaceEditor();
    Command2->setEnabled(true);
}

void Frm临停计费标准设置::MSFlexGrid1_Click()
{
    // A grid with only its title row gets an empty, unmarked row 1, so there is a cell to edit.
    if (MSFlexGrid1->Rows() == 1) {
        MSFlexGrid1->setRows(2);
        MSFlexGrid1->setRowData(1, 0);
        MSFlexGrid1->setRow(1);
    }
    OpenEditor();
}

void Frm临停计费标准设置::Text4_KeyPress(int& KeyAscii)
{
    const int col = MSFlexGrid1->Col();
    // KeyAscii 13 (Enter) writes the editor's text into the current cell. In the two number
    // columns the editor then moves one column right; in the note column it stays open on the same
    // cell.
    if (KeyAscii == 13) {
        const int row = MSFlexGrid1->Row();
        MSFlexGrid1->setTextMatrix(row, col, Text4->text());
        if (col == ColMinutes || col == ColCharge) {
            MSFlexGrid1->setCol(col + 1);
            OpenEditor();
        }
        // Any row committed with Enter becomes a band, even with empty cells; refusal reports
        // empty number cells when saving.
        if (!RowMarked(row))
            MarkRow(row);
        return;
    }
    if (col == ColMinutes || col == ColCharge)
        KeyAscii = NumericKeyFilter(KeyAscii, Text4);
}

void Frm临停计费标准设置::Command1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    // There are three cases: with no data row, row 1 is added; if the last row is marked, an
    // unmarked row is appended; if it is unmarked, it is reused. So this button never leaves more
    // than one unmarked row at the end.
    if (g->Rows() == 1) {
        g->setRows(2);
        g->setRowData(1, 0);
        g->setRow(1);
    } else if (RowMarked(g->Rows() - 1)) {
        g->setRows(g->Rows() + 1);
        g->setRowData(g->Rows() - 1, 0);
        g->setRow(g->Rows() - 1);
    } else {
        g->setRow(g->Rows() - 1);
    }
    g->setCol(ColMinutes);
    OpenEditor();
}

void Frm临停计费标准设置::Command2_Click()
{
    FlexGrid* g = MSFlexGrid1;
    const int row = g->Row();
    if (MsgBox::show(QStringLiteral("确认要删除第") + QString::number(row) + QStringLiteral("行时段收费标准设置？"),
                     MsgBox::YesNo)
        != MsgBox::Yes)
        return;
    Command2->setEnabled(false);
    Text4->hide();
    // With more than one data row, the row is removed and the marked rows below it are renumbered.
    // For example, deleting row 2 of 4 moves row 3 up, and its 序 changes from 3 to 2. With a
    // single data row, the row is emptied and unmarked instead, so one editable row stays.
    if (g->Rows() > 2) {
        g->RemoveItem(row);
        for (int r = row; r < g->Rows(); ++r)
            if (RowMarked(r))
                g->setTextMatrix(r, ColNo, QString::number(r));
    } else {
        for (int c = 0; c < g->Cols(); ++c)
            g->setTextMatrix(1, c, QString());
        g->setRowData(1, 0);
    }
}

void Frm临停计费标准设置::Command3_Click()
{
    Trap([this] { 保存(); }, ReportNumberBlank);
}

void Frm临停计费标准设置::保存()
{
    const QString item = Text5->text().trimmed();
    if (item.isEmpty()) {
        MsgBox::show(QStringLiteral("请选择对应收费项目"));
        return;
    }
    QList<TariffBands::Row> rows;
    // Row 0 is the title row, so collecting starts at row 1.
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        rows << TariffBands::Row{RowMarked(r),
                                 {MSFlexGrid1->TextMatrix(r, ColMinutes), MSFlexGrid1->TextMatrix(r, ColCharge),
                                  MSFlexGrid1->TextMatrix(r, ColNote)}};
    const QString refused = TariffBands::refusal(rows);
    if (!refused.isEmpty()) {
        MsgBox::show(refused);
        return;
    }
    TariffStore::Fields f;
    f.bands = TariffBands::build(TariffBands::markedBands(rows));
    f.freeMinutes = Vb::ValText(Text1->text());
    f.ignoredMinutes = Vb::ValText(Text2->text());
    f.cap = Decimal::val(Text3->text()).toSql();
    f.midnight = Check1->isChecked() ? 1 : 0;
    // Text5 holds "DH XM", so the text before the blank is the item's code.
    f.item = Sql::code(Vb::CodeBeforeBlank(item));
    // An empty Tag is passed as an invalid QVariant, and save then finds the garage's row or
    // inserts a new one.
    TariffStore::save(DbConnection(), Combo2[1]->currentData(), GridTag().isEmpty() ? QVariant() : QVariant(GridTag()), f);
    // Reloading puts the new ID into the Tag and drops unmarked rows from the grid.
    读取设置();
}

void Frm临停计费标准设置::Command4_Click() { Unload(); }

bool Frm临停计费标准设置::RowMarked(int row) const { return MSFlexGrid1->RowData(row).toInt() == 1; }

void Frm临停计费标准设置::MarkRow(int row)
{
    MSFlexGrid1->setRowData(row, 1);
    // The 序 cell shows the grid row number, which is why Command2_Click renumbers after a removal.
    MSFlexGrid1->setTextMatrix(row, ColNo, QString::number(row));
}

QString Frm临停计费标准设置::GridTag() const { return MSFlexGrid1->property("Tag").toString(); }

void Frm临停计费标准设置::SetGridTag(const QString& tag) { MSFlexGrid1->setProperty("Tag", tag); }

void Frm临停计费标准设置::ResetGrid()
{
    // Setting one row first drops every data row, so row 1 is added empty instead of keeping its
    // old text.
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setRowData(1, 0);
}
