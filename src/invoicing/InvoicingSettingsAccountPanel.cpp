/*
 * Shows the finance accounts as a collapsed tree in a panel over the screen. ShowAccounts rebuilds
 * the tree from the list, a node click copies the node text into Text6, and 确定 emits ChooseClicked
 * for the screen to read Text6. Toggle opens or closes the panel and presets Text6 with the cell's
 * account.
 */
#include "invoicing/InvoicingSettingsAccountPanel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/Controls.h"
#include "platform/Panel.h"
#include "platform/TreeIcons.h"

TaxAccountPanel::TaxAccountPanel(QWidget* screen) : QFrame(screen)
{
    Image5 = Ui::makeTitledPanel(this, QStringLiteral("Picture5"), 8460, 900, 5700, 5880, QStringLiteral("应税科目选择"),
                                 QStringLiteral("Image5"), Ui::PanelBorder::Raised, QStringLiteral("Label6"), 300)
                 .close;
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 150, 420, 5400, 4440);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setTextElideMode(Qt::ElideNone);
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    Text6 = Ui::make<QLineEdit>(this, QStringLiteral("Text6"), {}, 150, 5010, 3960, 360);
    Command11 = Ui::make<QPushButton>(this, QStringLiteral("Command11"), QStringLiteral("确定"), 4260, 4980, 1290, 420);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(Command11, &QPushButton::clicked, this, &TaxAccountPanel::ChooseClicked);
    connect(Image5, &CloseBox::clicked, this, &QWidget::hide);
}

void TaxAccountPanel::ShowAccounts(const QList<Invoicing::Account>& accounts)
{
    // Gives every account a parent index or -1, with loops broken, so each node is attached
    // exactly once and leads up to a top node.
    const QList<int> parents = Invoicing::accountParents(accounts);
    TreeView1->clear();
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(accounts.size());
    for (const Invoicing::Account& a : accounts) {
        auto* node = new QTreeWidgetItem(QStringList{Invoicing::accountText(a)});
        node->setIcon(0, TreeIcons::file());
        nodes << node;
    }
    // Parents first: the tree is built top down, so every node has its place.
    for (int i = 0; i < nodes.size(); ++i) {
        if (parents[i] < 0)
            TreeView1->addTopLevelItem(nodes[i]);
        else
            nodes[parents[i]]->addChild(nodes[i]);
    }
    TreeView1->collapseAll();
}

void TaxAccountPanel::Toggle(const QString& account)
{
    // The box is preset even when this toggle hides the panel.
    setVisible(!isVisible());
    raise();
    Text6->setText(account);
    if (account.isEmpty())
        return;
    const QList<QTreeWidgetItem*> found =
        TreeView1->findItems(account, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
        TreeView1->setCurrentItem(found.first());
        TreeView1->scrollToItem(found.first());
    }
}

void TaxAccountPanel::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (node)
        Text6->setText(node->text(0));
}
