/*
 * A screen for keeping the approval paths of parking-fee discount requests: each path has a code,
 * a name and a range of adjustment percentages, and an ordered list of steps, each a department
 * and a post. Choosing a path in Combo1 runs Combo1_Click, which fills the path panel (Picture1)
 * and, through 路径刷新, the step grid; a click on a grid row copies it into the step editor through
 * ShowCurrentRow. The captions of Command2 and Command8[0] hold the screen's two modes: kCancel on
 * Command2 means a step is being added, and kCancel on Command8[0] means the panel holds a new,
 * unsaved path. All reads and writes go through PathStore on DbConnection().
 */
#include "discounts/ApprovalPaths.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "discounts/DiscountForms.h"
#include "discounts/DiscountRules.h"
#include "discounts/PathStore.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/TreeIcons.h"
#include "shell/Connection.h"

namespace {

// The button captions double as mode flags, so these two texts are compared as well as shown.
const QString kAdd = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");

} // namespace

using DiscountForms::fieldLabel;

frm停车费优惠签报审批路径设置::frm停车费优惠签报审批路径设置(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frm停车费优惠签报审批路径设置"));
    setWindowTitle(QStringLiteral("停车费优惠签报审批路径设置"));
    Twips::resize(this, 9600, 6600);

    BuildPathChoice();
    BuildStepEditor();
    BuildPathPanel();

    // currentIndexChanged also fires when the index is set in code; Form_Load and SavePath rely on
    // that to run Combo1_Click, while 刷新审批流程 and DeletePath block it.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &frm停车费优惠签报审批路径设置::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &frm停车费优惠签报审批路径设置::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm停车费优惠签报审批路径设置::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm停车费优惠签报审批路径设置::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frm停车费优惠签报审批路径设置::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frm停车费优惠签报审批路径设置::Command5_Click);
    // The button arrays share one handler each; the lambda passes the array index (0 up / 1 down
    // for Command7, 0 department / 1 post for Command6).
    for (int i = 0; i < 2; ++i) {
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        connect(Command7[i], &QPushButton::clicked, this, [this, i] { Command7_Click(i); });
    }
    for (int i = 0; i < 4; ++i)
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
    connect(Image1, &CloseBox::clicked, this, &frm停车费优惠签报审批路径设置::Image1_Click);
    connect(List1, &QListWidget::itemClicked, this, &frm停车费优惠签报审批路径设置::List1_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &frm停车费优惠签报审批路径设置::MSFlexGrid1_Click);
    // itemClicked also passes a column, which the handler does not need.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
}

void frm停车费优惠签报审批路径设置::BuildPathChoice()
{
    fieldLabel(this, QStringLiteral("审批路径"), 120, 120, 900);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 1080, 120, 5400, 300);
    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("编辑路径"), 6600, 90, 1320, 360);

    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 570, 9360, 3000);
    // Four headed columns; the fifth, with width 0 below, holds the step's key, which save, delete
    // and move read back with TextMatrix(row, 4).
    MSFlexGrid1->setFormatString(QStringLiteral("^序|<部门|<岗位|<审批人|"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    const int widths[] = {600, 3360, 2880, 2160, 0};
    for (int c = 0; c < 5; ++c) {
        MSFlexGrid1->setColWidth(c, widths[c]);
        MSFlexGrid1->setFixedAlignment(c, 4);
    }
    // Only the header row until a path is chosen.
    MSFlexGrid1->setRows(1);
}

void frm停车费优惠签报审批路径设置::BuildStepEditor()
{
    fieldLabel(this, QStringLiteral("序号"), 120, 3720, 700);
    Text1[0] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text1"), 0), {}, 840, 3720, 700, 300);
    Text1[0]->setReadOnly(true); // numbers are assigned
    fieldLabel(this, QStringLiteral("顺序调整"), 1620, 3720, 1020);
    Command7[0] = Ui::make<QPushButton>(this, Ui::indexed(QStringLiteral("Command7"), 0), QStringLiteral("↑"), 2700, 3690, 420, 360);
    Command7[1] = Ui::make<QPushButton>(this, Ui::indexed(QStringLiteral("Command7"), 1), QStringLiteral("↓"), 3180, 3690, 420, 360);
    fieldLabel(this, QStringLiteral("部门"), 120, 4140, 700);
    Text1[1] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text1"), 1), {}, 840, 4140, 4200, 300);
    // Filled only from the pickers, so that the text has the form DiscountRules::CodeOf reads a
    // code from.
    Text1[1]->setReadOnly(true);
    Command6[0] = Ui::iconButton(this, Ui::indexed(QStringLiteral("Command6"), 0), 5040, 4140, 300, 300, TreeIcons::dropDown());
    fieldLabel(this, QStringLiteral("岗位"), 120, 4560, 700);
    Text1[2] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text1"), 2), {}, 840, 4560, 4200, 300);
    Text1[2]->setReadOnly(true);
    Command6[1] = Ui::iconButton(this, Ui::indexed(QStringLiteral("Command6"), 1), 5040, 4560, 300, 300, TreeIcons::dropDown());

    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), kAdd, 6000, 4110, 1200, 390);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("保存"), 7320, 4110, 1200, 390);
    Command4 = Ui::make<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("删除"), 6000, 4590, 1200, 390);
    Command5 = Ui::make<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("退出"), 7320, 4590, 1200, 390);
    Command4->setEnabled(false);

    // The pickers drop down under their boxes.
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 840, 4440, 4500, 2040);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setTextElideMode(Qt::ElideNone);
    // The column grows to its widest entry instead of eliding it, so a deep department shows whole
    // and the tree scrolls sideways.
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->hide();
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, 840, 4860, 4500, 1620);
    List1->hide();
}

void frm停车费优惠签报审批路径设置::BuildPathPanel()
{
    // The path panel.
    const double pw = 7500;
    // The close box (Image1) only hides the panel; nothing in it is saved then.
    const Ui::TitledPanel picture1 = Ui::panelWithTitle(this, QStringLiteral("Picture1"), 1050, 600, pw, 3120,
                                                   QStringLiteral("审批路径编辑"), QStringLiteral("Image1"), Ui::PanelBorder::Raised);
    Picture1 = picture1.frame;
    Image1 = picture1.close;
    fieldLabel(Picture1, QStringLiteral("审批路径编号"), 120, 480, 1500);
    Text2[0] = Ui::make<QLineEdit>(Picture1, Ui::indexed(QStringLiteral("Text2"), 0), {}, 1680, 480, 2700, 300);
    fieldLabel(Picture1, QStringLiteral("审批路径名称"), 120, 900, 1500);
    Text2[1] = Ui::make<QLineEdit>(Picture1, Ui::indexed(QStringLiteral("Text2"), 1), {}, 1680, 900, 5400, 300);
    fieldLabel(Picture1, QStringLiteral("调整幅度"), 120, 1320, 1500);
    fieldLabel(Picture1, QStringLiteral("大于"), 1680, 1320, 540);
    Text2[2] = Ui::make<QLineEdit>(Picture1, Ui::indexed(QStringLiteral("Text2"), 2), {}, 2280, 1320, 1200, 300);
    fieldLabel(Picture1, QStringLiteral("小于"), 3540, 1320, 540);
    Text2[3] = Ui::make<QLineEdit>(Picture1, Ui::indexed(QStringLiteral("Text2"), 3), {}, 4140, 1320, 1200, 300);
    Ui::label(Picture1, {}, QStringLiteral("调整幅度是百分数最高100"), 1680, 1710, 3600);
    // The order matters: Command8_Click picks its action by this index (0 new/cancel, 1 save, 2
    // delete, 3 exit).
    const char16_t* captions[] = {u"新增", u"保存", u"删除", u"退出"};
    for (int i = 0; i < 4; ++i)
        Command8[i] = Ui::make<QPushButton>(Picture1, Ui::indexed(QStringLiteral("Command8"), i), QString::fromUtf16(captions[i]),
                                            1680 + i * 1320, 2400, 1200, 390);
}

void frm停车费优惠签报审批路径设置::Form_Load()
{
    Trap(
        [&] {
            CenterForm(this);
            LoadDepartmentTree();
            // 刷新审批流程 leaves the index at -1, so setting it to 0 is a change and fires
            // Combo1_Click.
            刷新审批流程();
            if (Combo1->count() > 0)
                Combo1->setCurrentIndex(0); // runs Combo1_Click
        },
        ReportNumberBlank);
}

// 0 stands for no chosen path; SavePath, DeletePath and Command3_Click refuse to act on it.
qint64 frm停车费优惠签报审批路径设置::ChosenPath() const
{
    return Combo1->currentIndex() < 0 ? 0 : Combo1->currentData().toLongLong();
}

bool frm停车费优惠签报审批路径设置::Adding() const { return Command2->text() == kCancel; }

// The nodes come with their depth, each after its parent; parents keeps the last node at each
// depth. For depths 0,1,1,0: the first is top level, the second and third (parents cut to 1) both
// go under the first, the fourth (parents cut to 0) is top level again.
void frm停车费优惠签报审批路径设置::LoadDepartmentTree()
{
    TreeView1->clear();
    QList<QTreeWidgetItem*> parents;
    for (const ApprovalRules::DepartmentNode& n : PathStore::departmentTree(DbConnection())) {
        parents.resize(n.depth);
        auto* node = n.depth == 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(parents.value(n.depth - 1));
        // The shown "code name" text is what later passes through DiscountRules::CodeOf to get the
        // department code.
        node->setText(0, n.code + QLatin1Char(' ') + n.name);
        node->setData(0, Qt::UserRole, n.code);
        node->setIcon(0, TreeIcons::folder());
        parents << node;
    }
    TreeView1->expandAll();
}

void frm停车费优惠签报审批路径设置::刷新审批流程()
{
    {
        // Blocked so filling the box runs no Combo1_Click per item; the box ends with nothing
        // chosen and the caller picks.
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        for (const PathStore::Path& p : PathStore::paths(DbConnection()))
            Combo1->addItem(p.entry(), p.id);
        Combo1->setCurrentIndex(-1);
    }
    // With no path at all the panel opens at once, ready for the first one.
    if (Combo1->count() == 0) {
        Picture1->show();
        Picture1->raise();
        NewPathMode();
    }
}

void frm停车费优惠签报审批路径设置::NewPathMode()
{
    Command8[0]->setText(kCancel);
    Command8[2]->setEnabled(false);
    // The code box starts with PathStore::AutoCode and is editable only for a new path; a saved
    // path's code is read-only.
    Text2[0]->setText(PathStore::AutoCode);
    Text2[0]->setReadOnly(false);
    Text2[1]->clear();
    Text2[2]->setText(QStringLiteral("0"));
    Text2[3]->setText(QStringLiteral("0"));
}

void frm停车费优惠签报审批路径设置::Combo1_Click()
{
    Trap(
        [&] {
            // Cleared first, so no selection or a path deleted by another desk leaves no stale
            // steps or editor text behind.
            MSFlexGrid1->setRows(1);
            for (QLineEdit* t : Text1)
                t->clear();
            Command4->setEnabled(false);
            if (Combo1->currentIndex() < 0)
                return;
            const std::optional<PathStore::Path> p = PathStore::pathOf(DbConnection(), ChosenPath());
            if (!p)
                return;
            Command2->setText(kAdd);
            Command4->setEnabled(true);
            Text2[0]->setText(p->code);
            Text2[0]->setReadOnly(true);
            Text2[1]->setText(p->name);
            Text2[2]->setText(p->above);
            Text2[3]->setText(p->upTo);
            // Leaving new-path mode: the panel now shows the chosen path, and its delete button
            // works again.
            Command8[0]->setText(kAdd);
            Command8[2]->setEnabled(true);
            路径刷新();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批路径设置::路径刷新(int row)
{
    if (Combo1->currentIndex() < 0)
        return;
    // Steps are looked up by the code at the start of the combo's text, not by the item's id.
    const QList<PathStore::Step> steps = PathStore::steps(DbConnection(), DiscountRules::CodeOf(Combo1->currentText()));
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid1);
        MSFlexGrid1->setRows(1 + int(steps.size()));
        for (int i = 0; i < steps.size(); ++i) {
            // Grid row r shows step i = r - 1; row 0 is the header, so Rows() is the step count
            // plus one.
            const int r = i + 1;
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
            MSFlexGrid1->setTextMatrix(r, 1, steps[i].dept);
            MSFlexGrid1->setTextMatrix(r, 2, steps[i].post);
            MSFlexGrid1->setTextMatrix(r, 3, steps[i].holder);
            MSFlexGrid1->setTextMatrix(r, 4, QString::number(steps[i].id));
        }
    }
    // A path without steps goes straight into adding its first step, numbered 1, with delete and
    // the move buttons off.
    if (steps.isEmpty()) {
        Command2->setText(kCancel);
        Text1[0]->setText(QStringLiteral("1"));
        Text1[1]->clear();
        Text1[2]->clear();
        for (QPushButton* b : {Command4, Command7[0], Command7[1]})
            b->setEnabled(false);
        return;
    }
    // A row outside 1..Rows()-1 falls back to the last step: with 3 steps (Rows 4), a wanted row 5
    // selects row 3.
    MSFlexGrid1->setRow(row >= 1 && row < MSFlexGrid1->Rows() ? row : MSFlexGrid1->Rows() - 1);
    ShowCurrentRow();
}

void frm停车费优惠签报审批路径设置::ShowCurrentRow()
{
    // Any open picker closes, since the editor is about to show another step.
    TreeView1->hide();
    List1->hide();
    if (MSFlexGrid1->Rows() <= 1)
        return;
    const int row = MSFlexGrid1->Row();
    if (row < 1)
        return;
    Text1[0]->setText(QString::number(row));
    Text1[1]->setText(MSFlexGrid1->TextMatrix(row, 1));
    // The post box reads "post[holder]"; CodeOf later takes the post code from this text.
    Text1[2]->setText(MSFlexGrid1->TextMatrix(row, 2) + QLatin1Char('[') + MSFlexGrid1->TextMatrix(row, 3) + QLatin1Char(']'));
    Command2->setText(kAdd);
    for (QPushButton* b : {Command4, Command7[0], Command7[1]})
        b->setEnabled(true);
    // Selects the row from column 1 to the last column, so the whole step shows highlighted.
    MSFlexGrid1->setCol(1);
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
}

void frm停车费优惠签报审批路径设置::MSFlexGrid1_Click()
{
    Trap([&] { ShowCurrentRow(); }, ReportNumberBlank);
}

void frm停车费优惠签报审批路径设置::Command2_Click()
{
    if (!Adding()) {
        // A new step is numbered after the last: with 3 steps Rows() is 4, so "4".
        Text1[0]->setText(QString::number(MSFlexGrid1->Rows()));
        Text1[1]->clear();
        Text1[2]->clear();
        Command2->setText(kCancel);
        for (QPushButton* b : {Command4, Command7[0], Command7[1]})
            b->setEnabled(false);
    } else {
        // Cancelling the add shows the selected step again and restores the buttons.
        ShowCurrentRow();
    }
}

void frm停车费优惠签报审批路径设置::Command3_Click()
{
    Trap(
        [&] {
            // Steps belong to a saved path.
            if (ChosenPath() == 0 || Command8[0]->text() == kCancel) {
                MsgBox::show(QStringLiteral("请先保存审批路径，再设置审批环节"));
                return;
            }
            const QString dept = DiscountRules::CodeOf(Text1[1]->text());
            const QString post = DiscountRules::CodeOf(Text1[2]->text());
            if (dept.isEmpty() || post.isEmpty()) {
                MsgBox::show(QStringLiteral("请选择部门和岗位"));
                return;
            }
            if (Adding()) {
                // false means the path was gone by the time the step was written.
                if (!PathStore::addStep(DbConnection(), ChosenPath(), dept, post)) {
                    MsgBox::show(QStringLiteral("该审批路径已不存在"));
                    return;
                }
                路径刷新();
            } else {
                const int row = MSFlexGrid1->Row();
                // The step is found by the key in the hidden column; a missing row or a step
                // deleted elsewhere refreshes the grid from the database.
                if (row < 1 || !PathStore::updateStep(DbConnection(), MSFlexGrid1->TextMatrix(row, 4).toLongLong(), dept, post)) {
                    MsgBox::show(QStringLiteral("该审批环节已不存在"));
                    路径刷新();
                    return;
                }
                // Keeps the edited row selected after the reload.
                路径刷新(row);
            }
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批路径设置::Command4_Click()
{
    Trap(
        [&] {
            const int row = MSFlexGrid1->Row();
            if (MSFlexGrid1->Rows() <= 1 || row < 1)
                return;
            // Confirmation names the step by its post and holder text.
            if (MsgBox::show(QStringLiteral("确认要删除") + Text1[2]->text() + QStringLiteral("这个审批环节？"),
                             MsgBox::YesNo) != MsgBox::Yes)
                return;
            PathStore::deleteStep(DbConnection(), MSFlexGrid1->TextMatrix(row, 4).toLongLong());
            路径刷新();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批路径设置::Command7_Click(int index)
{
    Trap(
        [&] {
            const int row = MSFlexGrid1->Row();
            const bool up = index == 0;
            // The first step cannot move up nor the last down; those clicks do nothing.
            if (row < 1 || (up && row == 1) || (!up && row == MSFlexGrid1->Rows() - 1))
                return;
            if (PathStore::moveStep(DbConnection(), MSFlexGrid1->TextMatrix(row, 4).toLongLong(), up))
                路径刷新(up ? row - 1 : row + 1);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批路径设置::Command6_Click(int index)
{
    // 0 toggles the department tree, 1 the post list; raise() puts it above the controls it drops
    // over.
    QWidget* picker = index == 0 ? static_cast<QWidget*>(TreeView1) : static_cast<QWidget*>(List1);
    picker->setVisible(!picker->isVisible());
    picker->raise();
}

void frm停车费优惠签报审批路径设置::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    Trap(
        [&] {
            if (!node)
                return;
            Text1[1]->setText(node->text(0));
            // The post list is filled for the department just chosen.
            员工列表(node->text(0));
            TreeView1->hide();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批路径设置::员工列表(const QString& department)
{
    List1->clear();
    // The posts are those of the department code CodeOf reads from the department text.
    List1->addItems(PathStore::postsOf(DbConnection(), DiscountRules::CodeOf(department)));
}

void frm停车费优惠签报审批路径设置::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem()) {
        Text1[2]->setText(item->text());
        List1->hide();
    }
}

void frm停车费优惠签报审批路径设置::Command1_Click()
{
    Picture1->show();
    Picture1->raise();
}

void frm停车费优惠签报审批路径设置::Command8_Click(int index)
{
    Trap(
        [&] {
            switch (index) {
            case 0:
                // Add switches to new-path mode; cancel puts the chosen path's values back through
                // Combo1_Click, and with none chosen the panel stays as it is.
                if (Command8[0]->text() == kAdd)
                    NewPathMode();
                else if (Combo1->currentIndex() >= 0)
                    Combo1_Click();
                break;
            case 1:
                SavePath();
                break;
            case 2:
                DeletePath();
                break;
            case 3:
                Picture1->hide();
                break;
            }
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批路径设置::SavePath()
{
    // The panel is in new-path mode: the path is added, not updated.
    if (Command8[0]->text() == kCancel) {
        const PathStore::SaveResult r =
            PathStore::addPath(DbConnection(), Text2[0]->text(), Text2[1]->text(), Text2[2]->text(), Text2[3]->text());
        if (r.outcome != PathStore::Saved::Yes) {
            MsgBox::show(r.message);
            return;
        }
        // The code the store saved may differ from what was typed (PathStore::AutoCode), so the
        // box shows r.code.
        Text2[0]->setText(r.code);
        Combo1->addItem(r.code + QLatin1Char(' ') + Text2[1]->text(), r.id);
        // Choosing the new item runs Combo1_Click, which leaves new-path mode and loads its
        // (empty) step list.
        Combo1->setCurrentIndex(Combo1->count() - 1); // runs Combo1_Click
    } else {
        if (ChosenPath() == 0) {
            MsgBox::show(QStringLiteral("请先选择审批路径"));
            return;
        }
        const PathStore::SaveResult r =
            PathStore::updatePath(DbConnection(), ChosenPath(), Text2[1]->text(), Text2[2]->text(), Text2[3]->text());
        // Only BadRange and Gone stop the save; any other outcome counts as saved and renames the
        // combo item.
        if (r.outcome == PathStore::Saved::BadRange) {
            MsgBox::show(r.message);
            return;
        }
        if (r.outcome == PathStore::Saved::Gone) {
            MsgBox::show(QStringLiteral("该审批路径已不存在"));
            return;
        }
        // The item is rebuilt as code, a space and the name, as the new-path branch builds it.
        Combo1->setItemText(Combo1->currentIndex(), Text2[0]->text() + QLatin1Char(' ') + Text2[1]->text());
    }
}

void frm停车费优惠签报审批路径设置::DeletePath()
{
    if (ChosenPath() == 0)
        return;
    if (MsgBox::show(QStringLiteral("确认要删除") + Text2[1]->text() + QStringLiteral("这个审批路径？"),
                     MsgBox::YesNo) != MsgBox::Yes)
        return;
    PathStore::deletePath(DbConnection(), ChosenPath());
    // No path is chosen afterwards: no step can be written for the deleted code.
    const int at = Combo1->currentIndex();
    {
        // Blocked so removing the item does not load the next path; Combo1_Click below then runs
        // with nothing chosen and clears the grid and editor.
        const QSignalBlocker block(Combo1);
        Combo1->removeItem(at);
        Combo1->setCurrentIndex(-1);
    }
    Combo1_Click();
    // The panel is left ready for a new path rather than showing the deleted one.
    NewPathMode();
    MsgBox::show(QStringLiteral("删除完成！"));
}

void frm停车费优惠签报审批路径设置::Image1_Click() { Picture1->hide(); }

void frm停车费优惠签报审批路径设置::Command5_Click() { Unload(); }
