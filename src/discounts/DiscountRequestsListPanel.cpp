/*
 * Builds the request list column in twips, fills the office and period choosers, and keeps a tree
 * of requests under one root per state. The screen calls Load first, then List with the requests
 * it reads. After that, AddSaved, MoveCurrentToVoided and Move shift single nodes. Every node is
 * found by the string under KeyRole: a root by StateKey, a request by NodeKey of its number and
 * voided flag, and NumberOfKey turns a request key back into its number. Choices and clicks leave
 * only as signals, and a node click carries the node's key.
 */
#include "discounts/DiscountRequestsListPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <map>

#include "common/Months.h"
#include "discounts/DiscountForms.h"
#include "discounts/DiscountRequestsLook.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/TextNode.h"
#include "platform/FormLayout.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "shell/Offices.h"

using namespace DiscountRules;
using namespace DiscountRequestsLook;

namespace {

// A request's node: its text, key and icon kept by the node itself, not as
// data of the item (an office lists a thousand requests at a time).
class RequestNode : public TextNode {
public:
    // The node's key is made from the request's number when asked for: a
    // list makes a thousand nodes and asks a few for their keys.
    RequestNode(const QString& number, const QString& text, bool voided) : TextNode(text), number_(number), voided_(voided) {}

    // Column 0 builds the key and the icon from number_ and voided_ on each call, so neither is
    // stored per item; every other column and role goes to TextNode.
    QVariant data(int column, int role) const override
    {
        if (column == 0)
            switch (role) {
            case KeyRole: return NodeKey(number_, voided_);
            case Qt::DecorationRole: return voided_ ? TreeIcons::discarded() : TreeIcons::file();
            default: break;
            }
        return TextNode::data(column, role);
    }

    // Setting the key is the only way number_ and voided_ change: the number comes back through
    // NumberOfKey, and the node counts as voided only when the key equals the voided key of that
    // same number.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0)
            switch (role) {
            case KeyRole: {
                const QString key = value.toString();
                number_ = NumberOfKey(key);
                voided_ = key == NodeKey(number_, true);
                // Lets the view redraw the node, whose icon may have changed with voided_.
                emitDataChanged();
                return;
            }
            // A set icon is dropped, so the icon can never disagree with voided_.
            case Qt::DecorationRole: return; // the icon follows whether the request is voided
            default: break;
            }
        TextNode::setData(column, role, value);
    }

private:
    QString number_;
    bool voided_;
};

} // namespace

DiscountRequestsListPanel::DiscountRequestsListPanel(QWidget* screen) : QWidget(screen)
{
    setObjectName(QStringLiteral("RequestList"));
    // Its controls stand where the screen's form puts them, less the corner.
    Twips::place(this, 120, 120, 4500, 8280);
    Ui::fieldLabel(this, QStringLiteral("项目楼盘"), 0, 0, 900);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 960, 0, 3540, 300);
    Ui::fieldLabel(this, QStringLiteral("列表范围"), 0, 390, 900);
    Combo4 = Ui::make<QComboBox>(this, QStringLiteral("Combo4"), {}, 960, 390, 1380, 300);
    Combo4->addItems(PeriodEntries());
    Label1_15 = Ui::fieldLabel(this, Ui::indexed(QStringLiteral("Label1"), 15), QStringLiteral("自定义年月"), 2340, 390, 1140);
    Text14 = Ui::make<QLineEdit>(this, QStringLiteral("Text14"), {}, 3540, 390, 960, 300);
    Text14->setMaxLength(6);
    Label1_9 = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), 9), QStringLiteral("列表范围修改只影响处理完成及作废记录"), 0,
                         780, 3480, 300);
    Command13 = Ui::make<QPushButton>(this, QStringLiteral("Command13"), QStringLiteral("刷新"), 3540, 750, 960, 360);
    Ui::label(this, {}, QStringLiteral("停车费优惠签报列表"), 0, 1170, 3000);
    TreeView2 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView2"), {}, 0, 1470, 4500, 6810);
    DiscountForms::scrollSideways(TreeView2);
    // The list takes the height of a larger window.
    Ui::keepEdges(this, Ui::Bottom);
    Ui::keepEdges(TreeView2, Ui::Bottom);

    // Combo1 and Command13 lead straight to the screen's signals; Combo4 stays here because it
    // only switches the own-month controls.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &DiscountRequestsListPanel::OfficeChosen);
    connect(Combo4, &QComboBox::currentIndexChanged, this, &DiscountRequestsListPanel::Combo4_Click);
    connect(Command13, &QPushButton::clicked, this, &DiscountRequestsListPanel::RefreshClicked);
    // A click that reaches no item gives a null node and so an empty key.
    connect(TreeView2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { emit NodeClicked(node ? node->data(0, KeyRole).toString() : QString()); });
}

void DiscountRequestsListPanel::Load(const QDate& today)
{
    // The offices of the login department, whatever the special-audit right.
    Offices::fill(Combo1, Offices::Rule::OwnDepartment);
    // The own month is set before the period so that the custom entry shows today's month.
    Text14->setText(Months::textOf(today));
    {
        // The blocker keeps the index change from calling Combo4_Click. The direct call after it
        // then sets the own-month controls once, even when the index was already 0 and no signal
        // would come.
        const QSignalBlocker block(Combo4);
        Combo4->setCurrentIndex(0);
    }
    Combo4_Click();
}

QString DiscountRequestsListPanel::OfficeCode() const { return Offices::code(Combo1); }

// An empty Combo1, or one with nothing chosen, has index -1.
bool DiscountRequestsListPanel::HasOffice() const { return Combo1->currentIndex() >= 0; }

std::optional<ListPeriod> DiscountRequestsListPanel::Period(const QDate& today) const
{
    return PeriodOf(Combo4->currentIndex(), today, Text14->text());
}

void DiscountRequestsListPanel::Combo4_Click()
{
    // Only the custom entry enables the own month; its text is selected so the first key typed
    // replaces the month shown.
    const bool custom = Combo4->currentIndex() == CustomPeriodIndex;
    Label1_15->setEnabled(custom);
    Text14->setEnabled(custom);
    if (custom) {
        Text14->setFocus();
        Text14->selectAll();
    }
}

QTreeWidgetItem* DiscountRequestsListPanel::Root(RequestState s) const
{
    // The states' roots are the top level: a handful, whatever the requests.
    const QString key = StateKey(s);
    for (int i = 0; i < TreeView2->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* root = TreeView2->topLevelItem(i); root->data(0, KeyRole).toString() == key)
            return root;
    return nullptr;
}

QTreeWidgetItem* DiscountRequestsListPanel::NodeOf(const QString& key) const
{
    // Walks every node, roots and requests, depth first, and returns the first whose key matches;
    // each request node builds its key afresh when asked.
    for (QTreeWidgetItemIterator it(TreeView2); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem* DiscountRequestsListPanel::AddRequestNode(QTreeWidgetItem* root, const QString& number, const QString& text,
                                                           bool voided)
{
    auto* node = new RequestNode(number, text, voided);
    // The root takes ownership of the node.
    root->addChild(node);
    return node;
}

void DiscountRequestsListPanel::List(const QList<DiscountStore::ListedRequest>& requests)
{
    // clear deletes every old node, so any pointer from Root, NodeOf or AddRequestNode taken
    // before List no longer points to a live item.
    TreeView2->clear();
    // The roots and their requests are made apart and join the tree in one
    // insertion.
    QList<QTreeWidgetItem*> roots;
    std::map<RequestState, QTreeWidgetItem*> rootOf;
    for (RequestState s : AllStates) {
        // One root per entry of AllStates, in that order, keyed by StateKey; three states get a
        // background colour of their own.
        auto* root = new QTreeWidgetItem(QStringList{StateCaption(s)});
        root->setData(0, KeyRole, StateKey(s));
        root->setIcon(0, TreeIcons::folder());
        if (s == RequestState::TG)
            root->setBackground(0, Colours::toColor(0x00B0D8FF));
        else if (s == RequestState::JS)
            root->setBackground(0, Colours::toColor(0x00B9FFB9));
        else if (s == RequestState::ZF)
            root->setBackground(0, Colours::toColor(0x00DDDDDD));
        roots << root;
        rootOf[s] = root;
    }
    // Each state's requests join their root in one insertion.
    std::map<RequestState, QList<QTreeWidgetItem*>> nodesOf;
    for (const DiscountStore::ListedRequest& r : requests)
        nodesOf[r.state] << new RequestNode(r.head.number, NodeText(r.head), false);
    for (auto& [s, nodes] : nodesOf)
        rootOf.at(s)->addChildren(nodes);
    TreeView2->addTopLevelItems(roots);
    // Every root open: the tree lays itself out once, when next shown or
    // measured, not once to open them and again to show them.
    for (QTreeWidgetItem* root : std::as_const(roots))
        root->setExpanded(true);
    DiscountForms::fitToNodes(TreeView2);
}

void DiscountRequestsListPanel::AddSaved(const QString& number)
{
    // Without a CG root nothing is added and the selection stays where it was.
    if (QTreeWidgetItem* cg = Root(RequestState::CG)) {
        // The text is the number with kNewRequest in parentheses: number 123 shows as "123(新签报)".
        QTreeWidgetItem* node = AddRequestNode(cg, number, number + QStringLiteral("(") + kNewRequest + QStringLiteral(")"), false);
        cg->setExpanded(true);
        DiscountForms::fitToNodes(TreeView2);
        // setCurrentItem does not emit itemClicked, so NodeClicked is not sent for this selection.
        TreeView2->setCurrentItem(node);
    }
}

QString DiscountRequestsListPanel::CurrentNumber() const
{
    const QTreeWidgetItem* node = TreeView2->currentItem();
    // No selection gives an empty number.
    return node ? NumberOfKey(node->data(0, KeyRole).toString()) : QString();
}

QString DiscountRequestsListPanel::CurrentText() const
{
    const QTreeWidgetItem* node = TreeView2->currentItem();
    return node ? node->text(0) : QString();
}

void DiscountRequestsListPanel::MoveCurrentToVoided()
{
    QTreeWidgetItem* node = TreeView2->currentItem();
    QTreeWidgetItem* zf = Root(RequestState::ZF);
    // With no selection or no ZF root, nothing moves.
    if (!node || !zf)
        return;
    // Number and text are read before the delete frees the node; the replacement is made voided,
    // so its key and icon change.
    const QString number = NumberOfKey(node->data(0, KeyRole).toString());
    const QString text = node->text(0);
    // Deleting a QTreeWidgetItem takes it out of its parent and the tree.
    delete node;
    QTreeWidgetItem* moved = AddRequestNode(zf, number, text, true);
    zf->setExpanded(true);
    DiscountForms::fitToNodes(TreeView2);
    TreeView2->setCurrentItem(moved);
}

bool DiscountRequestsListPanel::Move(const QString& number, RequestState s)
{
    // The unvoided key is tried first, then the voided one, so either kind is found; the node put
    // back is always unvoided.
    QTreeWidgetItem* node = NodeOf(NodeKey(number));
    if (!node)
        node = NodeOf(NodeKey(number, true));
    QTreeWidgetItem* root = Root(s);
    // A missing root returns false before anything is deleted.
    if (!root)
        return false;
    // When no node is found, the number alone becomes the text, and deleting nullptr does nothing.
    const QString text = node ? node->text(0) : number;
    delete node;
    QTreeWidgetItem* moved = AddRequestNode(root, number, text, false);
    root->setExpanded(true);
    TreeView2->setCurrentItem(moved);
    return true;
}
