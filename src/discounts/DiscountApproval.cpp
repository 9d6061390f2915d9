/*
 * Builds and runs the approval screen. Four builders lay out the pending list, the shown request,
 * the decision frame and the decided panel, and the constructor then wires each handler to the
 * widgets they created. The pending tree is filled from ApprovalStore::pending for the logged-in
 * post, and the decided tree from decidedBy with the panel's filters. Both put request nodes under
 * office nodes. Clicking a request node refills the read-only fields. Agreeing or refusing records
 * the decision on the node's approval row, then removes the node from the pending tree. Every
 * handler's body runs inside Trap with ReportNumberBlank.
 */
#include "discounts/DiscountApproval.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <map>

#include "discounts/DiscountForms.h"
#include "discounts/DiscountRules.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/TextNode.h"
#include "platform/FormLayout.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/Colours.h"
#include "platform/ScreenRoutines.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using namespace DiscountRules;
using namespace DiscountForms;

namespace {

// The filter boxes are both written and parsed with this form; a box whose text does not match it
// parses to an invalid date.
const QString kDateForm = QStringLiteral("yyyy-MM-dd");

using Ui::readOnlyBox;

// The date box index each drop-down button binds the calendar to.
constexpr int kBoundBox[] = {0, 1, 3, 4};

// A request's node of a list: its text, key, approval row, step and comment
// kept by the node itself, not as data of the item (a list holds thousands).
class ListNode : public TextNode {
public:
    ListNode(const QString& text, const QString& key, const ApprovalStore::ListedRow& r)
        : TextNode(text), key_(key), rowId_(r.rowId), order_(r.order), comment_(r.comment)
    {
    }

    // For column 0, the form's four roles and the decoration are answered from the node's own
    // fields; other columns and roles fall through to TextNode.
    QVariant data(int column, int role) const override
    {
        if (column == 0)
            switch (role) {
            case frm停车费优惠签报审批::KeyRole: return key_;
            case frm停车费优惠签报审批::RowRole: return rowId_;
            case frm停车费优惠签报审批::OrderRole: return order_;
            case frm停车费优惠签报审批::CommentRole: return comment_;
            case Qt::DecorationRole: return TreeIcons::file();
            default: break;
            }
        return TextNode::data(column, role);
    }

    // Writes to the form's roles update the field and signal the change themselves; a decoration
    // written from outside is dropped so the file icon stays.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0)
            switch (role) {
            case frm停车费优惠签报审批::KeyRole: key_ = value.toString(); emitDataChanged(); return;
            case frm停车费优惠签报审批::RowRole: rowId_ = value.toLongLong(); emitDataChanged(); return;
            case frm停车费优惠签报审批::OrderRole: order_ = value.toInt(); emitDataChanged(); return;
            case frm停车费优惠签报审批::CommentRole: comment_ = value.toString(); emitDataChanged(); return;
            case Qt::DecorationRole: return; // a request's node has the file's icon
            default: break;
            }
        TextNode::setData(column, role, value);
    }

private:
    QString key_;
    qint64 rowId_;
    int order_;
    QString comment_;
};

} // namespace

frm停车费优惠签报审批::frm停车费优惠签报审批(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frm停车费优惠签报审批"));
    setWindowTitle(QStringLiteral("停车费优惠签报审批"));
    Twips::resize(this, 13800, 8640);

    // The builders must run before the connections below, which read the widget pointers they set.
    BuildPendingList();
    BuildRequestFrame();
    BuildDecisionFrame();
    BuildDecidedPanel();

    progress.build(this, 30, 60);

    // The decided-date filter starts checked, so the first decided list is limited to the range
    // Form_Load fills in: one month before today to one month after.
    Check1[2]->setChecked(true);
    // Agreeing, refusing and showing progress stay off until a request node is clicked.
    for (QPushButton* b : {Command3, Command4, Command10})
        b->setEnabled(false);

    connect(Command1, &QPushButton::clicked, this, &frm停车费优惠签报审批::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm停车费优惠签报审批::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm停车费优惠签报审批::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frm停车费优惠签报审批::Command4_Click);
    // Each drop-down button passes its own index; Command5_Click turns it into a box through
    // kBoundBox.
    for (int i = 0; i < int(Command5.size()); ++i)
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    connect(Command6, &QPushButton::clicked, this, &frm停车费优惠签报审批::Command6_Click);
    connect(Command10, &QPushButton::clicked, this, &frm停车费优惠签报审批::Command10_Click);
    connect(Image1, &CloseBox::clicked, this, &frm停车费优惠签报审批::Image1_Click);
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView2_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(MonthView1, &QCalendarWidget::clicked, this, &frm停车费优惠签报审批::MonthView1_DateClick);
    // Only the discounted amount, box 8, is watched; Text4_Change ignores any other index.
    connect(Text4[8], &QLineEdit::textChanged, this, [this] { Text4_Change(8); });
    // Each key typed into box 8 is passed to AmountKey with the box's current text, and the code
    // it returns replaces the key.
    OnKeyPress(Text4[8], [this](int& k) { k = AmountKey(k, Text4[8]->text()); });
    connect(MSFlexGrid3, &FlexGrid::Click, this, &frm停车费优惠签报审批::MSFlexGrid3_Click);
    connect(MSFlexGrid3, &FlexGrid::DblClick, this, &frm停车费优惠签报审批::MSFlexGrid3_DblClick);
}

void frm停车费优惠签报审批::BuildPendingList()
{
    // The pending list.
    Ui::label(this, {}, QStringLiteral("待审批停车费优惠签报"), 120, 150, 2520);
    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("查看已审批的记录"), 2700, 90, 1920, 390);
    TreeView2 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView2"), {}, 120, 540, 4500, 7920);
    scrollSideways(TreeView2);
    Ui::keepEdges(TreeView2, Ui::Bottom); // the list takes the height of a larger window
}

void frm停车费优惠签报审批::BuildRequestFrame()
{
    // The shown request.
    Frame2 = Ui::make<QGroupBox>(this, QStringLiteral("Frame2"), {}, 4800, 60, 8880, 6000);
    Label2 = titleLabel(Frame2, 120, 180, 8640);
    fieldLabel(Frame2, QStringLiteral("签报文号"), 120, 660, 1200);
    Text3 = readOnlyBox(Frame2, QStringLiteral("Text3"), 1380, 660, 2100);
    fieldLabel(Frame2, QStringLiteral("优惠开始日期"), 4200, 660, 1440);
    Text5[0] = readOnlyBox(Frame2, Ui::indexed(QStringLiteral("Text5"), 0), 5700, 660, 3000);

    const FeeLayout fee{120, 1200, 1380, 2880, 4320, 1320, 5700, 3000, {1050, 1440, 1830, 2220, 2610, 3000}};
    // These positions are reused below, so the reason, drafter and attachment rows line up with
    // the fee boxes' columns.
    const double la = fee.la, lw = fee.lw, ba = fee.ba, bw = fee.bw, lb = fee.lb, lbw = fee.lbw, bb = fee.bb, bbw = fee.bbw;
    // The discounted amount stays open: a change there only alters the percent on screen.
    buildFeeBoxes(Frame2, Text4, fee);
    fieldLabel(Frame2, QStringLiteral("事  由"), la, 3390, lw);
    // The width runs from the first box column to the right edge of the second: 5700 + 3000 − 1380
    // = 7320 twips.
    Text1 = Ui::make<QPlainTextEdit>(Frame2, QStringLiteral("Text1"), {}, ba, 3390, bb + bbw - ba, 900);
    Text1->setReadOnly(true);
    fieldLabel(Frame2, QStringLiteral("拟稿人"), la, 4380, lw);
    Text7 = readOnlyBox(Frame2, QStringLiteral("Text7"), ba, 4380, bw);
    fieldLabel(Frame2, QStringLiteral("拟稿日期"), lb, 4380, lbw);
    Text5[1] = readOnlyBox(Frame2, Ui::indexed(QStringLiteral("Text5"), 1), bb, 4380, bbw);
    fieldLabel(Frame2, QStringLiteral("附件"), la, 4770, lw);
    MSFlexGrid3 = attachmentGrid(Frame2, ba, 4770, 5700, 1110, 3960);
    Command10 = Ui::make<QPushButton>(Frame2, QStringLiteral("Command10"), QStringLiteral("查看审批情况"), 7200, 4770, 1500, 390);
}

void frm停车费优惠签报审批::BuildDecisionFrame()
{
    // The decision.
    Frame1 = Ui::make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("审批"), 4800, 6120, 8880, 2400);
    fieldLabel(Frame1, QStringLiteral("审批意见"), 120, 360, 1200);
    Text2 = Ui::make<QPlainTextEdit>(Frame1, QStringLiteral("Text2"), {}, 1380, 330, 4800, 1860);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Command3 = Ui::iconButton(Frame1, QStringLiteral("Command3"), 6360, 330, 1140, 900, TreeIcons::accept(),
                              QStringLiteral("同意"));
    Colours::setForeColor(Command3, 0x00008000);
    Command4 = Ui::iconButton(Frame1, QStringLiteral("Command4"), 7560, 330, 1200, 900, TreeIcons::reject(),
                              QStringLiteral("不同意"));
    Colours::setForeColor(Command4, 0x000000C0);
    Command2 = Ui::make<QPushButton>(Frame1, QStringLiteral("Command2"), QStringLiteral("关闭"), 7560, 1770, 1200, 420);
}

void frm停车费优惠签报审批::BuildDecidedPanel()
{
    // The decided list, over the pending list while shown.
    const Ui::TitledPanel picture2 = Ui::panelWithTitle(this, QStringLiteral("Picture2"), 60, 60, 4620, 8460,
                                                   QStringLiteral("已审批的停车费优惠签报"), QStringLiteral("Image1"), Ui::PanelBorder::Raised);
    Picture2 = picture2.frame;
    Image1 = picture2.close;
    Frame4 = Ui::make<QGroupBox>(Picture2, QStringLiteral("Frame4"), QStringLiteral("列表条件"), 120, 420, 4380, 2100);
    const auto check = [&](int i, const QString& caption, double top) {
        Check1[i] = Ui::make<QCheckBox>(Frame4, Ui::indexed(QStringLiteral("Check1"), i), caption, 120, top, 2100, 300);
    };
    const auto dateBox = [&](int box, int button, double left, double top) {
        Text6[box] = readOnlyBox(Frame4, Ui::indexed(QStringLiteral("Text6"), box), left, top, 1500);
        Command5[button] = Ui::iconButton(Frame4, Ui::indexed(QStringLiteral("Command5"), button), left + 1500, top, 270,
                                          300, TreeIcons::dropDown());
    };
    check(0, QStringLiteral("优惠开始日期"), 300);
    dateBox(0, 0, 240, 630);
    Ui::label(Frame4, {}, QStringLiteral("至"), 2040, 630, 300)->setAlignment(Qt::AlignCenter);
    dateBox(1, 1, 2340, 630);
    check(1, QStringLiteral("优惠车辆牌照"), 990);
    // The plate check box is narrowed to 1800 twips so it ends before the plate box, which starts
    // at 1980.
    Check1[1]->resize(Twips::toPx(1800), Check1[1]->height());
    Text6[2] = Ui::make<QLineEdit>(Frame4, Ui::indexed(QStringLiteral("Text6"), 2), {}, 1980, 990, 2130, 300);
    check(2, QStringLiteral("审批日期范围"), 1350);
    Command6 = Ui::make<QPushButton>(Frame4, QStringLiteral("Command6"), QStringLiteral("刷新"), 3210, 1320, 900, 360);
    dateBox(3, 2, 240, 1680);
    Ui::label(Frame4, {}, QStringLiteral("至"), 2040, 1680, 300)->setAlignment(Qt::AlignCenter);
    dateBox(4, 3, 2340, 1680);
    TreeView1 = Ui::make<QTreeWidget>(Picture2, QStringLiteral("TreeView1"), {}, 120, 2640, 4380, 5700);
    scrollSideways(TreeView1);
    // The calendar lies over the top of the decided tree and starts hidden; Command5_Click moves
    // it under the box it serves.
    MonthView1 = Ui::make<QCalendarWidget>(Picture2, QStringLiteral("MonthView1"), {}, 120, 2640, 4380, 3300);
    MonthView1->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->hide();
}

void frm停车费优惠签报审批::Form_Load()
{
    Trap(
        [&] {
            CenterForm(this);
            // The progress panel is placed over the left of the form, covering the lists while it
            // is shown.
            Twips::place(progress.Picture3, 30, 60, 8700, 4860);
            clearAttachments(MSFlexGrid3);
            progress.clear();
            // The pending list is loaded once here; afterwards it only shrinks, as AfterDecision
            // removes decided nodes.
            签报列表();
            const QDate today = Clock::today();
            Text6[3]->setText(today.addMonths(-1).toString(kDateForm));
            Text6[4]->setText(today.addMonths(1).toString(kDateForm));
        },
        ReportNumberBlank);
}

// ---- The lists ----------------------------------------------------------------

void frm停车费优惠签报审批::FillTree(QTreeWidget* tree, const QList<ApprovalStore::ListedRow>& rows, bool decided)
{
    tree->clear();
    // Offices in code order, each with its requests in number order. The
    // nodes are made apart and join the tree in one insertion.
    struct Office {
        QTreeWidgetItem* node = nullptr;
        QString name;
        QList<QTreeWidgetItem*> nodes;
    };
    // The map orders offices by their code, which gives the code order of the tree; rows of one
    // office land in one entry whatever order they come in.
    std::map<QString, Office> offices;
    for (const ApprovalStore::ListedRow& r : rows) {
        Office& office = offices[r.office];
        // The first row of an office creates its node. Its "G" key makes ShowNode treat it as no
        // request.
        if (!office.node) {
            office.node = new QTreeWidgetItem;
            office.node->setData(0, KeyRole, QStringLiteral("G") + r.office);
            office.node->setIcon(0, TreeIcons::folder());
        }
        // The name is taken from every row of the office, so the last row's name is the one shown.
        office.name = r.officeName;
        // A post may have decided two steps of one request: each decision is
        // its own node, the number still the key's second field.
        office.nodes << new ListNode(NodeText(r.head),
                                     decided ? NodeKey(r.head.number) + QLatin1Char('|') + QString::number(r.rowId)
                                             : NodeKey(r.head.number),
                                     r);
    }
    QList<QTreeWidgetItem*> tops;
    for (const auto& [code, office] : offices) {
        // Trimming leaves just the code for an office missing from the offices, whose name is
        // empty.
        office.node->setText(0, (code + QLatin1Char(' ') + office.name).trimmed());
        // All request nodes of an office are added in one call, and all offices in one call below,
        // rather than node by node.
        office.node->addChildren(office.nodes);
        tops << office.node;
    }
    tree->addTopLevelItems(tops);
    // Only the first office is opened; the rest stay folded.
    if (!tops.isEmpty())
        tops.first()->setExpanded(true);
    fitToNodes(tree);
}

// Lists the rows waiting for the logged-in post; these nodes carry the plain number key, with no
// row suffix.
void frm停车费优惠签报审批::签报列表() { FillTree(TreeView2, ApprovalStore::pending(DbConnection(), LoginState.PostCode), false); }

void frm停车费优惠签报审批::已审批的签报列表()
{
    ApprovalStore::DecidedFilter f;
    // Every optional below always gets a value, an invalid date when a box does not parse. The
    // three check boxes are passed beside them as the start, byPlate and decided flags.
    const auto day = [&](int i) { return QDate::fromString(Text6[i]->text(), kDateForm); };
    f.start = Check1[0]->isChecked();
    f.startFrom = day(0);
    f.startTo = day(1);
    f.byPlate = Check1[1]->isChecked();
    // The plate goes as typed, without trimming.
    f.plate = Text6[2]->text();
    f.decided = Check1[2]->isChecked();
    f.decidedFrom = day(3);
    f.decidedTo = day(4);
    FillTree(TreeView1, ApprovalStore::decidedBy(DbConnection(), LoginState.PostCode, f), true);
}

void frm停车费优惠签报审批::Command1_Click()
{
    Trap(
        [&] {
            // The panel is shown and raised only after the list is filled, so a failing query
            // leaves the screen as it was.
            WaitCursor wait;
            已审批的签报列表();
            Picture2->show();
            Picture2->raise();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批::Command6_Click()
{
    // Refresh reruns the same query with the panel's current conditions, without touching the
    // panel's visibility.
    Trap([&] { 已审批的签报列表(); }, ReportNumberBlank);
}

void frm停车费优惠签报审批::Image1_Click() { Picture2->hide(); }

void frm停车费优惠签报审批::Command5_Click(int index)
{
    // For example, button 2 writes into Text6[3], the first decided-date box.
    QLineEdit* box = Text6[kBoundBox[index]];
    // The tag records which box MonthView1_DateClick must write the chosen day into.
    Ui::setTag(MonthView1, QString::number(kBoundBox[index]));
    // Just under its box, inside the panel.
    const QPoint at = box->mapTo(Picture2, QPoint(0, box->height()));
    // The x position is clamped between 0 and the panel width less the calendar width, so the
    // calendar never crosses the panel's right edge. The y position is the box's bottom.
    MonthView1->move(std::max(0, std::min(at.x(), Picture2->width() - MonthView1->width())), at.y());
    const QDate shown = QDate::fromString(box->text(), kDateForm);
    // A box that does not parse leaves the calendar on its previous selection.
    if (shown.isValid())
        MonthView1->setSelectedDate(shown);
    // A click on a button shows the calendar if hidden and hides it if shown.
    MonthView1->setVisible(!MonthView1->isVisible());
    MonthView1->raise();
}

void frm停车费优惠签报审批::MonthView1_DateClick(const QDate& day)
{
    const int box = Ui::tag(MonthView1).toInt();
    // The bounds check keeps a tag outside 0–4 from indexing past Text6.
    if (box >= 0 && box < int(Text6.size()))
        Text6[box]->setText(day.toString(kDateForm));
    MonthView1->hide();
}

// ---- Showing a request ----------------------------------------------------------

void frm停车费优惠签报审批::ClearRequestFields()
{
    for (QLineEdit* t : Text4)
        t->clear();
    // Only the header row of the attachment grid is kept.
    MSFlexGrid3->setRows(1);
    Text1->clear();
    Text2->clear();
    Label2->clear();
    Text5[0]->clear();
    Text5[1]->clear();
    Text3->clear();
    Text7->clear();
}

void frm停车费优惠签报审批::显示签报单(const QString& key)
{
    ClearRequestFields();
    // NumberOfKey takes the request number from the node key. A request no longer found leaves
    // every field empty.
    const std::optional<DiscountStore::Request> r = DiscountStore::requestOf(DbConnection(), NumberOfKey(key));
    if (!r)
        return;
    showTitle(Label2, ShownTitle(r->head()));
    // The registration ID is kept on the title label's tag.
    Ui::setTag(Label2, QString::number(r->registrationId));
    Text1->setPlainText(r->reason);
    Text5[1]->setText(r->date.isValid() ? r->date.toString(kDateForm) : QString());
    Text3->setText(r->number);
    // The start date is shown as year and month only, unlike the drafting date.
    Text5[0]->setText(r->start.isValid() ? r->start.toString(QStringLiteral("yyyy年MM月")) : QString());
    showFeeBoxes(Text4, DbConnection(), *r);
    Text7->setText(r->drafter);
    Command10->setEnabled(true);
    showAttachments(MSFlexGrid3, DbConnection(), r->number);
}

bool frm停车费优惠签报审批::ShowNode(QTreeWidgetItem* node)
{
    // Any click hides the progress panel, so it never shows an earlier request's progress over a
    // new one.
    progress.Picture3->hide();
    ClearRequestFields();
    Command3->setEnabled(false);
    Command4->setEnabled(false);
    const QString key = node ? node->data(0, KeyRole).toString() : QString();
    // Only keys starting with "Y" are requests. Office nodes start with "G", and a null node gives
    // an empty key.
    if (!key.startsWith(QLatin1Char('Y'))) {
        Command10->setEnabled(false);
        return false;
    }
    显示签报单(key);
    return true;
}

void frm停车费优惠签报审批::TreeView2_NodeClick(QTreeWidgetItem* node)
{
    Trap(
        [&] {
            if (!ShowNode(node))
                return;
            // Only a pending node turns the decision buttons on; a decided node leaves them off.
            Command3->setEnabled(true);
            Command4->setEnabled(true);
            Command10->setEnabled(true);
            Text2->setFocus();
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    Trap(
        [&] {
            if (!ShowNode(node))
                return;
            Command10->setEnabled(true);
            // The decided row's comment comes from the node itself, as read when the list was
            // filled.
            Text2->setPlainText(node->data(0, CommentRole).toString());
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批::Text4_Change(int index)
{
    if (index != 8)
        return;
    // When PercentText gives no value, the percent box keeps its previous text. Only the screen
    // changes; nothing is stored.
    if (const std::optional<QString> percent = PercentText(Text4[6]->text(), Text4[8]->text()))
        Text4[9]->setText(*percent);
}

// ---- Decisions -------------------------------------------------------------------

QTreeWidgetItem* frm停车费优惠签报审批::PendingNode() const
{
    QTreeWidgetItem* node = TreeView2->currentItem();
    // An office node, or no current node, gives null, so the decision buttons then do nothing.
    return node && node->data(0, KeyRole).toString().startsWith(QLatin1Char('Y')) ? node : nullptr;
}

void frm停车费优惠签报审批::Decide(QTreeWidgetItem* node, DecisionStep step)
{
    // The approval row comes from the node, the post and user from the login, the opinion as
    // typed, and the time from Clock.
    const ApprovalStore::Decision d{node->data(0, RowRole).toLongLong(), LoginState.PostCode, LoginState.UserName,
                                    LoginState.UserCode, Text2->toPlainText(), Clock::now()};
    // A Stale outcome keeps the node in the list. Every other outcome removes it through
    // AfterDecision.
    if (step(DbConnection(), d) == ApprovalStore::Decided::Stale) {
        MsgBox::show(QStringLiteral("该签报已经审批过了，不能再审批"));
        return;
    }
    AfterDecision(node);
}

void frm停车费优惠签报审批::Command3_Click()
{
    Trap(
        [&] {
            QTreeWidgetItem* node = PendingNode();
            if (!node)
                return;
            // An empty opinion is replaced by "同意" before deciding, so the agreement is stored
            // with that text.
            if (Text2->toPlainText().trimmed().isEmpty())
                Text2->setPlainText(QStringLiteral("同意"));
            Decide(node, ApprovalStore::approve);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批::Command4_Click()
{
    Trap(
        [&] {
            QTreeWidgetItem* node = PendingNode();
            if (!node)
                return;
            // A refusal needs an opinion; without one nothing is recorded and the cursor returns
            // to the opinion box.
            if (Text2->toPlainText().trimmed().isEmpty()) {
                MsgBox::show(QStringLiteral("请输入审批意见"));
                Text2->setFocus();
                return;
            }
            Decide(node, ApprovalStore::reject);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批::AfterDecision(QTreeWidgetItem* node)
{
    // The parent is taken before the node is deleted; an office left without requests is deleted
    // too.
    QTreeWidgetItem* office = node->parent();
    delete node;
    if (office && office->childCount() == 0)
        delete office;
    fitToNodes(TreeView2);
    // When no office is left, the shown request is cleared and the decision buttons are turned
    // off.
    if (TreeView2->topLevelItemCount() == 0) {
        ClearRequestFields();
        Command3->setEnabled(false);
        Command4->setEnabled(false);
        return;
    }
    // The first top-level item is an office node, so the click below clears the request fields and
    // leaves the buttons off until a request is chosen.
    QTreeWidgetItem* first = TreeView2->topLevelItem(0);
    TreeView2->setCurrentItem(first);
    TreeView2_NodeClick(first);
}

void frm停车费优惠签报审批::Command2_Click() { Unload(); }

void frm停车费优惠签报审批::Command10_Click()
{
    // The progress is read for the number shown in the request's number box.
    Trap([&] { progress.show(ApprovalStore::progress(DbConnection(), Text3->text())); }, ReportNumberBlank);
}

// ---- Attachments -------------------------------------------------------------------

void frm停车费优惠签报审批::MSFlexGrid3_Click()
{
    Trap(
        [&] {
            // A grid of only its header row holds no attachment, so a click there is ignored.
            if (MSFlexGrid3->Rows() <= 1)
                return;
            clickAttachment(MSFlexGrid3);
        },
        ReportNumberBlank);
}

void frm停车费优惠签报审批::MSFlexGrid3_DblClick()
{
    Trap(
        [&] {
            if (MSFlexGrid3->Rows() > 1)
                openAttachment(MSFlexGrid3);
        },
        ReportNumberBlank);
}
