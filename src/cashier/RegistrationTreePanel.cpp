#include "cashier/RegistrationTreePanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringBuilder>
#include <QTreeWidget>

#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/TextNode.h"
#include "platform/TreeFit.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "shell/Connection.h"
#include "shell/Offices.h"

int FindRegistration(const QList<CashierStore::Registration>& list, const QString& field, const QString& text, int start)
{
    const auto value = [&field](const CashierStore::Registration& r) -> const QString& {
        if (field == QStringLiteral("车主姓名"))
            return r.车主姓名;
        if (field == QStringLiteral("联系电话"))
            return r.联系电话;
        if (field == QStringLiteral("地址"))
            return r.地址;
        return r.牌照号;
    };
    for (int i = qMax(1, start); i <= list.size(); ++i)
        if (value(list[i - 1]) == text)
            return i;
    return 0;
}

namespace {

// A registration's node: its text, key, position, picture and icon are
// answered from what it holds, so a tree of thousands of registrations is
// made without a value stored on each (the item's own store of values
// allocates twice per node).
class RegistrationNode : public TextNode {
public:
    RegistrationNode(QString text, qint64 id, int position) : TextNode(std::move(text)), id_(id), position_(position) {}

    QVariant data(int column, int role) const override
    {
        if (column == 0)
            switch (role) {
            case RegistrationTreePanel::KeyRole:
                return QString(u'D' % QString::number(id_));
            case RegistrationTreePanel::TagRole:
                return position_;
            case RegistrationTreePanel::PictureRole:
                return int(RegistrationTreePanel::RegistrationPicture);
            case Qt::DecorationRole:
                return TreeIcons::file();
            default:
                break;
            }
        return TextNode::data(column, role);
    }

private:
    qint64 id_;
    int position_;
};

bool isGarage(const QTreeWidgetItem* node)
{
    return node->data(0, RegistrationTreePanel::KeyRole).toString().startsWith(QLatin1Char('C'));
}

// A garage node's picture and icon, open or closed.
void showGarage(QTreeWidgetItem* node, bool open)
{
    node->setData(0, RegistrationTreePanel::PictureRole,
                  int(open ? RegistrationTreePanel::GarageOpen : RegistrationTreePanel::GarageClosed));
    node->setIcon(0, open ? TreeIcons::open() : TreeIcons::closed());
}

} // namespace

RegistrationTreePanel::RegistrationTreePanel(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("RegistrationTree"));
    Twips::place(this, 0, 0, 3480, 10080);
    Ui::label(this, {}, QStringLiteral("项目（楼盘）"), 60, 90, 1500);
    Combo9 = Ui::make<QComboBox>(this, QStringLiteral("Combo9"), {}, 60, 420, 2520, 330);
    Command6 = Ui::make<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("检索"), 2640, 405, 780, 360);
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 60, 840, 3360, 9180);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // Long owner names scroll sideways instead of being cut short, and one
    // that shows only in part shows whole as a tip.
    TreeView1->setTextElideMode(Qt::ElideNone);
    TreeFit::tipCutNodes(TreeView1);
    // Every node is one line beside a small icon: the rows are measured
    // once, not each one shown.
    TreeView1->setUniformRowHeights(true);
    BuildSearchPanel();
    Ui::anchor(this, Ui::Bottom);
    Ui::anchor(TreeView1, Ui::Bottom, 0, 60);

    connect(Combo9, &QComboBox::currentIndexChanged, this, &RegistrationTreePanel::Combo9_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, &RegistrationTreePanel::TreeView1_Collapse);
    connect(TreeView1, &QTreeWidget::itemExpanded, this, &RegistrationTreePanel::TreeView1_Expand);
    connect(Command6, &QPushButton::clicked, this, &RegistrationTreePanel::Command6_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &RegistrationTreePanel::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &RegistrationTreePanel::Command1_Click);
    connect(Command7, &QPushButton::clicked, this, &RegistrationTreePanel::Command7_Click);
}

// The search panel, in front of the tree while shown.
void RegistrationTreePanel::BuildSearchPanel()
{
    Frame1_1 = Ui::make<QGroupBox>(this, Ui::indexed(QStringLiteral("Frame1"), 1), QStringLiteral("检索"), 120, 1080, 3240, 2160);
    Frame1_1->setAutoFillBackground(true);
    Ui::label(Frame1_1, {}, QStringLiteral("检索方式"), 120, 360, 960);
    Combo1 = Ui::make<QComboBox>(Frame1_1, QStringLiteral("Combo1"), {}, 1140, 330, 1980, 330);
    Combo1->addItems({QStringLiteral("车牌号"), QStringLiteral("车主姓名"), QStringLiteral("联系电话"), QStringLiteral("地址")});
    Combo1->setCurrentIndex(-1);
    Label1_2 = Ui::label(Frame1_1, Ui::indexed(QStringLiteral("Label1"), 2), {}, 120, 840, 960);
    Text1_0 = Ui::make<QLineEdit>(Frame1_1, Ui::indexed(QStringLiteral("Text1"), 0), {}, 1140, 810, 1980, 345);
    Command1 = Ui::make<QPushButton>(Frame1_1, QStringLiteral("Command1"), QStringLiteral("检索"), 540, 1440, 1140, 420);
    Command7 = Ui::make<QPushButton>(Frame1_1, QStringLiteral("Command7"), QStringLiteral("关闭"), 1860, 1440, 1140, 420);
    Ui::setTag(Command1, QStringLiteral("0"));
    Frame1_1->hide();
    Ui::markPanel(Frame1_1);
}

QString RegistrationTreePanel::officeCode() const { return Offices::code(Combo9); }

void RegistrationTreePanel::车主列表()
{
    LoadedRegistrations.clear();
    // The offices of the operator's own department, whatever the post may see elsewhere.
    Offices::fill(Combo9, Offices::Rule::OwnDepartment);
    if (Combo9->count() == 1)
        Combo9->setCurrentIndex(0);
}

void RegistrationTreePanel::LockForPayment(bool locked)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo9, TreeView1, Command6})
        w->setEnabled(!locked);
}

void RegistrationTreePanel::Combo9_Click()
{
    if (Combo9->currentIndex() < 0)
        return;
    const QString office = officeCode();
    const QList<CashierStore::Garage> garages = CashierStore::garages(DbConnection(), office);
    {
        // A large office fills its tree in one repaint.
        TreeView1->setUpdatesEnabled(false);
        const auto repaint = qScopeGuard([this] { TreeView1->setUpdatesEnabled(true); });
        TreeView1->clear();
        LoadedRegistrations.clear();
        Garages.clear();
        nodes_.clear();
        int counter = 0;
        // Each garage is made whole with its registrations before the tree
        // takes them all at once: a node given to the tree tells its model,
        // one given to a garage not yet in the tree does not.
        // (A read that fails leaves the garages made so far in the tree.)
        QList<QTreeWidgetItem*> garageNodes;
        garageNodes.reserve(garages.size());
        {
            const auto intoTree = qScopeGuard([&] { TreeView1->addTopLevelItems(garageNodes); });
            for (const CashierStore::Garage& g : garages) {
                auto* node = new QTreeWidgetItem(QStringList{g.code + QLatin1Char(' ') + g.name});
                garageNodes << node;
                node->setData(0, KeyRole, QStringLiteral("C") + g.code + QLatin1Char(',') + office);
                node->setData(0, TagRole, g.id);
                showGarage(node, false);
                Garages.insert(node, g);
                登记信息列表(office, g.code, node, counter);
            }
        }
        TreeFit::fitNodes(TreeView1);
    }
    // The column takes the room of its names, the window growing with it.
    if (const int more = TreeFit::widthLacking(TreeView1)) {
        TreeView1->resize(TreeView1->width() + more, TreeView1->height());
        Ui::widenLeftColumn(this, more);
    }
    emit OfficeChanged();
}

void RegistrationTreePanel::登记信息列表(const QString& office, const QString& garage, QTreeWidgetItem* garageNode,
                                         int& counter)
{
    // The garage's registrations join the loaded ones where they are read (a
    // read that fails adds none).
    const qsizetype first = LoadedRegistrations.size();
    const qsizetype added = CashierStore::addRegistrations(DbConnection(), office, garage, LoadedRegistrations);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(added);
    for (qsizetype i = first; i < first + added; ++i) {
        const CashierStore::Registration& r = std::as_const(LoadedRegistrations)[i];
        nodes << new RegistrationNode(r.车位编号 % u" 【" % r.牌照号 % u"】  " % r.车主姓名, r.登记ID, ++counter);
    }
    nodes_ << nodes;
    // One insertion per garage, not one per registration.
    garageNode->addChildren(nodes);
}

QTreeWidgetItem* RegistrationTreePanel::nodeOf(int position) const { return nodes_.value(position - 1); }

void RegistrationTreePanel::TreeView1_Collapse(QTreeWidgetItem* node)
{
    if (isGarage(node))
        showGarage(node, false);
}

void RegistrationTreePanel::TreeView1_Expand(QTreeWidgetItem* node)
{
    if (isGarage(node))
        showGarage(node, true);
}

void RegistrationTreePanel::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    Choice choice;
    if (node && node->data(0, KeyRole).toString().startsWith(QLatin1Char('D'))) {
        const int position = node->data(0, TagRole).toInt();
        if (position >= 1 && position <= LoadedRegistrations.size()) {
            QTreeWidgetItem* garageNode = node->parent();
            choice.registration = &LoadedRegistrations[position - 1];
            choice.office = Combo9->currentText();
            choice.garageText = garageNode ? garageNode->text(0) : QString();
            if (const auto it = Garages.constFind(garageNode); it != Garages.cend())
                choice.garage = *it;
        }
    }
    emit NodeChosen(choice);
}

void RegistrationTreePanel::Command6_Click()
{
    // Below the first node shown: the panel's caption must not lie over it.
    if (QTreeWidgetItem* first = TreeView1->itemAt(QPoint(1, 1))) {
        const QRect row = TreeView1->visualItemRect(first);
        const int below = TreeView1->viewport()->mapTo(this, row.bottomLeft()).y() + 1;
        Frame1_1->move(Frame1_1->x(), qMax(Twips::toPx(1080), below));
    }
    Frame1_1->show();
    Frame1_1->raise();
    Ui::setTag(Command1, QStringLiteral("0"));
}

void RegistrationTreePanel::Combo1_Click()
{
    Ui::setTag(Command1, QStringLiteral("0"));
    Command1->setText(QStringLiteral("检索"));
    Label1_2->setText(Combo1->currentText());
}

void RegistrationTreePanel::Command1_Click()
{
    const int start = Ui::tag(Command1).toInt();
    const int hit = FindRegistration(LoadedRegistrations, Combo1->currentText(), Text1_0->text(), start);
    if (hit == 0) {
        Ui::setTag(Command1, QStringLiteral("0"));
        Command1->setText(QStringLiteral("检索"));
        MsgBox::show(QStringLiteral("没有匹配的登记信息"));
        return;
    }
    Ui::setTag(Command1, QString::number(hit + 1));
    Command1->setText(QStringLiteral("下一个"));
    QTreeWidgetItem* node = nodeOf(hit);
    if (!node)
        return;
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);
    TreeView1_NodeClick(node);
}

void RegistrationTreePanel::Command7_Click() { Frame1_1->hide(); }
