/*
 * Shows the Quorvel links in a grid and edits them on a raised panel (Picture1) laid over the
 * list. Form_Load fills the office list and the garage list, sets up the columns, then fills the
 * grid through 刷新接口数据, which keeps the current line by its ID across refills. 新增 opens the panel
 * in "ADD" mode with empty fields. 修改 copies the current line into the panel and locks both
 * combos, so only the two numbers can change. 保存 builds an InterfaceLinks::Entry from the panel
 * and its mode and calls InterfaceLinks::save; the list is refreshed and the panel hidden only
 * when the save succeeds.
 */
#include "whitelist/InterfaceSettings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "common/Sql.h"
#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/VbRuntime.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

namespace {

const QString kCaption = QStringLiteral("Quorvel停车场系统接口设置");
const QString kAddMode = QStringLiteral("ADD");

// Six columns in the order of Col; the last has no heading and holds the row ID.
const QString kFormat = QStringLiteral("^序|^项目（楼盘）|^车库名称|^项目对应代号|^车库对应代号|^");
// One width per Col entry (ColCount is 6); the ID column gets width 0, so it is carried but not
// seen.
const int kWidths[] = {600, 2400, 2820, 1740, 1740, 0};

// The panel's mode lives in a dynamic property: "ADD" for a new link, empty for a change.
QString mode(const QWidget* panel) { return panel->property("Tag").toString(); }
void setMode(QWidget* panel, const QString& value) { panel->setProperty("Tag", value); }

// Offices compare as the database compares codes: trailing blanks and
// letter case do not count.
bool sameOffice(const QString& a, const QString& b) { return Sql::code(a).compare(Sql::code(b), Qt::CaseInsensitive) == 0; }

} // namespace

frm停车场系统接口设置::frm停车场系统接口设置(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frm停车场系统接口设置"));
    setWindowTitle(kCaption);
    Twips::resize(this, 9900, 5700);

    Ui::label(this, {}, QStringLiteral("接口一览表"), 120, 120, 3000);
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 480, 9660, 4500);
    MSFlexGrid1->setFormatString(kFormat);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);

    // The button strip under the list.
    const struct {
        int index;
        const char16_t* caption;
        double left;
    } strip[] = {{0, u"新增", 4620}, {5, u"修改", 5940}, {2, u"删除", 7260}, {3, u"退出", 8580}};
    for (const auto& b : strip)
        Command1[b.index] = Ui::make<QPushButton>(this, Ui::indexed(QStringLiteral("Command1"), b.index),
                                                  QString::fromUtf16(b.caption), b.left, 5100, 1200, 390);
    // 修改 and 删除 stay disabled until a list line is clicked.
    Command1[5]->setEnabled(false);
    Command1[2]->setEnabled(false);

    // The entry panel, in front of the list while shown.
    Picture1 = Ui::make<QFrame>(this, QStringLiteral("Picture1"), {}, 1920, 1080, 6060, 2700);
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Picture1->setAutoFillBackground(true);
    // The panel starts in change mode; ShowNewEntry sets "ADD" before it is first shown for a new
    // link.
    setMode(Picture1, QString());
    Ui::label(Picture1, {}, QStringLiteral("停车场系统接口配置"), 120, 90, 3600);
    Ui::fieldLabel(Picture1, QStringLiteral("管理项目"), 120, 540, 1080);
    Combo2[0] = Ui::make<QComboBox>(Picture1, Ui::indexed(QStringLiteral("Combo2"), 0), {}, 1320, 540, 4500, 300);
    Ui::fieldLabel(Picture1, QStringLiteral("车库名"), 120, 960, 1080);
    Combo2[1] = Ui::make<QComboBox>(Picture1, Ui::indexed(QStringLiteral("Combo2"), 1), {}, 1320, 960, 4500, 300);
    for (QComboBox* c : Combo2)
        c->setEditable(false); // only entries of the list
    Ui::fieldLabel(Picture1, QStringLiteral("项目对应号"), 120, 1380, 1080);
    Text1[0] = Ui::make<QLineEdit>(Picture1, Ui::indexed(QStringLiteral("Text1"), 0), {}, 1320, 1380, 4500, 300);
    Ui::fieldLabel(Picture1, QStringLiteral("车库对应号"), 120, 1800, 1080);
    Text1[1] = Ui::make<QLineEdit>(Picture1, Ui::indexed(QStringLiteral("Text1"), 1), {}, 1320, 1800, 4500, 300);
    Command1[1] = Ui::make<QPushButton>(Picture1, Ui::indexed(QStringLiteral("Command1"), 1), QStringLiteral("保存"), 3180, 2220, 1200, 390);
    Command1[4] = Ui::make<QPushButton>(Picture1, Ui::indexed(QStringLiteral("Command1"), 4), QStringLiteral("取消"), 4560, 2220, 1200, 390);
    Picture1->hide();

    // The list takes the room of a larger window; its buttons stay under it.
    for (const auto& b : strip)
        Ui::keepEdges(Command1[b.index], Ui::Bottom, false);
    Ui::keepEdges(MSFlexGrid1, Ui::Right | Ui::Bottom);

    // All six buttons, including 保存 and 取消 on the panel, share one handler that receives the slot
    // index.
    for (int i = 0; i < int(Command1.size()); ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    // currentIndexChanged also fires on changes made in code, which is why the refills below block
    // signals.
    for (int i = 0; i < int(Combo2.size()); ++i)
        connect(Combo2[i], &QComboBox::currentIndexChanged, this, [this, i] { Combo2_Click(i); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, &frm停车场系统接口设置::MSFlexGrid1_Click);
}

void frm停车场系统接口设置::Form_Load()
{
    CenterForm(this);
    // The office list must be filled first: 刷新车库 reads its current office, and 刷新接口数据 matches each
    // link against its entries.
    Offices::fill(Combo2[0]);
    刷新车库();

    MSFlexGrid1->setRows(1);
    for (int c = 0; c < ColCount; ++c) {
        MSFlexGrid1->setColWidth(c, kWidths[c]);
        MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
    for (int c = ColOffice; c <= ColPark; ++c)
        MSFlexGrid1->setColAlignment(c, FlexGrid::LeftCenter);
    刷新接口数据();
}

void frm停车场系统接口设置::刷新接口数据()
{
    // The line shown before, found again by its ID.
    QString current;
    // An ID is remembered only when the grid has a data line and the current row is one of them.
    if (MSFlexGrid1->Rows() > MSFlexGrid1->FixedRows() && MSFlexGrid1->Row() >= MSFlexGrid1->FixedRows())
        current = MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), ColId);

    const QList<InterfaceLinks::Link> links = InterfaceLinks::links(DbConnection());
    QStringList offices;
    for (int i = 0; i < Combo2[0]->count(); ++i)
        offices << Combo2[0]->itemText(i);

    // The grid is hidden and its redraw suspended while it is rebuilt row by row.
    MSFlexGrid1->setVisible(false);
    int currentRow = 0;
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        MSFlexGrid1->setRows(1);
        for (const InterfaceLinks::Link& l : links) {
            QString office;
            for (const QString& entry : offices)
                if (sameOffice(Vb::CodeBeforeBlank(entry), l.office)) {
                    office = entry;
                    break;
                }
            // The office pick list holds the offices this operator may use; an
            // operator who sees every office also sees links of garages whose
            // office is no longer listed.
            if (office.isEmpty() && !SpecialAuditRight)
                continue;
            const int row = MSFlexGrid1->Rows();
            MSFlexGrid1->setRows(row + 1);
            // The serial number equals the grid row, since row 0 is the heading.
            MSFlexGrid1->setTextMatrix(row, ColNo, QString::number(row));
            MSFlexGrid1->setTextMatrix(row, ColOffice, office);
            MSFlexGrid1->setTextMatrix(row, ColGarage, l.garageCode + QLatin1Char(' ') + l.garageName);
            MSFlexGrid1->setTextMatrix(row, ColProject, l.project);
            MSFlexGrid1->setTextMatrix(row, ColPark, l.park);
            MSFlexGrid1->setTextMatrix(row, ColId, QString::number(l.id));
            // IDs are compared as text, the form the ID column holds.
            if (!current.isEmpty() && QString::number(l.id) == current)
                currentRow = row;
        }
    }
    // The current line stays a data line whenever there is one.
    if (MSFlexGrid1->Rows() > 1) {
        // When the remembered ID is no longer listed, for example after a filter change, the first
        // data line becomes current.
        if (currentRow > 0)
            HighlightRow(currentRow);
        else
            MSFlexGrid1->setRow(1);
    }
    MSFlexGrid1->setVisible(true);
}

void frm停车场系统接口设置::刷新车库()
{
    // The block keeps clearing and refilling from emitting change signals.
    const QSignalBlocker block(Combo2[1]);
    Combo2[1]->clear();
    // With no office chosen the garage list stays empty, so a new link can only be refused as
    // NoGarage.
    if (Combo2[0]->currentIndex() < 0)
        return;
    for (const OfficeGarage& g : GaragesOf(DbConnection(), Offices::code(Combo2[0]), GarageOrder::LengthOfCode))
        Combo2[1]->addItem(g.code + QLatin1Char(' ') + g.name, g.id);
    // No garage is preselected; the operator must choose one.
    Combo2[1]->setCurrentIndex(-1);
}

// Only the office box (index 0) rebuilds the garage list for the chosen office.
void frm停车场系统接口设置::Combo2_Click(int index)
{
    // Choosing a garage does nothing of itself.
    if (index == 0)
        刷新车库();
}

void frm停车场系统接口设置::Command1_Click(int index)
{
    switch (index) {
    case 0: ShowNewEntry(); break;
    case 5: ShowCurrentLine(); break;
    case 1: Save(); break;
    // 取消 also re-enables the combos that 修改 locked.
    case 4:
        Picture1->hide();
        Combo2[0]->setEnabled(true);
        Combo2[1]->setEnabled(true);
        break;
    case 2: break; // links are never deleted: a garage without one is not linked
    case 3: Unload(); break;
    }
}

void frm停车场系统接口设置::ShowNewEntry()
{
    setMode(Picture1, kAddMode);
    {
        const QSignalBlocker block(Combo2[0]);
        // The signal is blocked so 刷新车库 runs exactly once, below; with no office chosen it leaves
        // the garage list empty.
        Combo2[0]->setCurrentIndex(-1);
    }
    刷新车库();
    Text1[0]->clear();
    Text1[1]->clear();
    Combo2[0]->setEnabled(true);
    Combo2[1]->setEnabled(true);
    // While a new entry is open, 修改 and 删除 are disabled until a list line is clicked again.
    Command1[5]->setEnabled(false);
    Command1[2]->setEnabled(false);
    Picture1->show();
    Picture1->raise();
}

void frm停车场系统接口设置::ShowCurrentLine()
{
    const int row = MSFlexGrid1->Row();
    // Nothing happens without a data line as the current row.
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows() || row < MSFlexGrid1->FixedRows())
        return;
    {
        const QSignalBlocker block(Combo2[0]);
        // Exact text match; a line whose office is not in the pick list (shown blank to an
        // operator who sees every office) finds -1, which leaves the garage list empty.
        Combo2[0]->setCurrentIndex(Combo2[0]->findText(MSFlexGrid1->TextMatrix(row, ColOffice), Qt::MatchExactly));
    }
    刷新车库();
    // The combos only show the line; 更新 saves by row ID, so an unmatched garage does not matter.
    Combo2[1]->setCurrentIndex(Combo2[1]->findText(MSFlexGrid1->TextMatrix(row, ColGarage), Qt::MatchExactly));
    Text1[0]->setText(MSFlexGrid1->TextMatrix(row, ColProject));
    Text1[1]->setText(MSFlexGrid1->TextMatrix(row, ColPark));
    // Kept for 更新; the combos are locked below, so the change keeps its garage.
    editRowId_ = MSFlexGrid1->TextMatrix(row, ColId).toLongLong();
    setMode(Picture1, QString());
    Combo2[0]->setEnabled(false);
    Combo2[1]->setEnabled(false);
    Picture1->show();
    Picture1->raise();
}

InterfaceLinks::Result frm停车场系统接口设置::新增()
{
    InterfaceLinks::Entry e;
    e.add = true;
    // garageId stays empty when no garage is chosen, and plan then refuses with NoGarage.
    if (Combo2[1]->currentIndex() >= 0)
        e.garageId = Combo2[1]->currentData().toLongLong();
    e.project = Text1[0]->text();
    e.park = Text1[1]->text();
    return InterfaceLinks::save(DbConnection(), e);
}

InterfaceLinks::Result frm停车场系统接口设置::更新()
{
    InterfaceLinks::Entry e;
    e.add = false;
    // A change sends only the row ID and the two numbers; the combos are not read.
    e.rowId = editRowId_;
    e.project = Text1[0]->text();
    e.park = Text1[1]->text();
    return InterfaceLinks::save(DbConnection(), e);
}

void frm停车场系统接口设置::Save()
{
    // The panel's mode decides between a new link and a change of the remembered row.
    const InterfaceLinks::Result r = mode(Picture1) == kAddMode ? 新增() : 更新();
    if (!r.saved()) {
        // Refused: the panel stays as it is.
        MsgBox::show(r.message);
        return;
    }
    // The list is refilled before the panel hides, and the current line is found again by its ID.
    刷新接口数据();
    Picture1->hide();
}

void frm停车场系统接口设置::MSFlexGrid1_Click()
{
    // A grid holding only its heading row ignores clicks.
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
        return;
    // An entry in progress is dropped.
    Picture1->hide();
    Command1[5]->setEnabled(true);
    Command1[2]->setEnabled(true);
    if (MSFlexGrid1->Row() >= MSFlexGrid1->FixedRows())
        HighlightRow(MSFlexGrid1->Row());
}

void frm停车场系统接口设置::HighlightRow(int row)
{
    // The selection runs from column 0 to the last column, so the whole line is marked.
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setRowSel(row);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
}
