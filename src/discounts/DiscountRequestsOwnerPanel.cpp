/*
 * Builds the owner chooser as a titled, raised frame and carries a choice from garage to
 * registration. The screen fills Combo6 through ListGarages and answers GarageChosen with
 * ListRegistrations. On TakeClicked it reads Chosen, the id cut from the "D" key of the node last
 * clicked or found by 搜索. garages_ runs parallel to Combo6's entries, so ChosenGarage indexes it
 * by the combo's row.
 */
#include "discounts/DiscountRequestsOwnerPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "discounts/DiscountForms.h"
#include "discounts/DiscountRequestsLook.h"
#include "discounts/DiscountRules.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/TreeIcons.h"

using namespace DiscountRequestsLook;

DiscountRequestsOwnerPanel::DiscountRequestsOwnerPanel(QWidget* screen) : QFrame(screen)
{
    const Ui::TitledPanel panel = Ui::makeTitledPanel(this, QStringLiteral("Picture2"), 2940, 120, 6000, 5340,
                                                      QStringLiteral("车主选择"), QStringLiteral("Image5"), Ui::PanelBorder::Raised);
    Image5 = panel.close;
    Ui::fieldLabel(this, QStringLiteral("车库"), 120, 420, 600);
    Combo6 = Ui::make<QComboBox>(this, QStringLiteral("Combo6"), {}, 780, 420, 5100, 300);
    TreeView1 = Ui::make<QTreeWidget>(this, QStringLiteral("TreeView1"), {}, 120, 810, 5760, 3900);
    DiscountForms::scrollSideways(TreeView1);
    TreeView1->setRootIsDecorated(false);
    Ui::fieldLabel(this, QStringLiteral("车牌号"), 120, 4830, 720);
    Text2 = Ui::make<QLineEdit>(this, QStringLiteral("Text2"), {}, 900, 4830, 2580, 300);
    Command15 = Ui::make<QPushButton>(this, QStringLiteral("Command15"), QStringLiteral("搜索"), 3600, 4800, 1080, 360);
    Command14 = Ui::make<QPushButton>(this, QStringLiteral("Command14"), QStringLiteral("确定"), 4800, 4800, 1080, 360);

    connect(Combo6, &QComboBox::currentIndexChanged, this, &DiscountRequestsOwnerPanel::GarageChosen);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
    connect(Command15, &QPushButton::clicked, this, &DiscountRequestsOwnerPanel::Command15_Click);
    connect(Command14, &QPushButton::clicked, this, &DiscountRequestsOwnerPanel::TakeClicked);
    connect(Image5, &CloseBox::clicked, this, &DiscountRequestsOwnerPanel::Image5_Click);
}

void DiscountRequestsOwnerPanel::ListGarages(const QList<DiscountStore::Garage>& garages)
{
    garages_ = garages;
    // The blocker keeps clear, addItem and the reset to -1 from emitting GarageChosen, so a fresh
    // list starts with no garage chosen and no registrations asked for.
    const QSignalBlocker block(Combo6);
    Combo6->clear();
    for (const DiscountStore::Garage& g : garages_)
        Combo6->addItem(g.entry(), g.id);
    Combo6->setCurrentIndex(-1);
}

const DiscountStore::Garage* DiscountRequestsOwnerPanel::ChosenGarage() const
{
    const int g = Combo6->currentIndex();
    // Index -1, as left by ListGarages, or any row beyond garages_ gives nullptr.
    return g >= 0 && g < garages_.size() ? &garages_[g] : nullptr;
}

QString DiscountRequestsOwnerPanel::GarageCode() const { return DiscountRules::CodeOf(Combo6->currentText()); }

void DiscountRequestsOwnerPanel::ListRegistrations(const QList<DiscountStore::RegistrationNode>& nodes)
{
    TreeView1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (const DiscountStore::RegistrationNode& n : nodes) {
        auto* item = new QTreeWidgetItem(QStringList{n.text});
        // The key is "D" followed by the id, e.g. id 42 gives "D42"; TreeView1_NodeClick cuts the
        // D off again.
        item->setData(0, KeyRole, QStringLiteral("D") + QString::number(n.id));
        item->setIcon(0, TreeIcons::file());
        items << item;
    }
    TreeView1->addTopLevelItems(items);
    DiscountForms::fitToNodes(TreeView1);
    // chosen_ is left as it was; only Forget clears it.
    Command14->setEnabled(false);
}

void DiscountRequestsOwnerPanel::ClearRegistrations() { TreeView1->clear(); }

void DiscountRequestsOwnerPanel::Forget() { chosen_.reset(); }

void DiscountRequestsOwnerPanel::Open()
{
    // 确定 is disabled even when chosen_ still holds an earlier registration.
    Command14->setEnabled(false);
    show();
    raise();
}

void DiscountRequestsOwnerPanel::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // mid(1) drops the first character, so "D42" gives 42; text after it that is not a number
    // gives 0 from toLongLong.
    chosen_ = node->data(0, KeyRole).toString().mid(1).toLongLong();
    Command14->setEnabled(true);
}

void DiscountRequestsOwnerPanel::Command15_Click()
{
    Trap(
        [&] {
            Command14->setEnabled(false);
            const QString plate = Text2->text();
            for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* node = TreeView1->topLevelItem(i);
                // Finds the first listed node whose text contains the plate as typed, with case
                // counted; an empty plate matches the first node, since QString::contains is true
                // for an empty string.
                if (node->text(0).contains(plate, Qt::CaseSensitive)) {
                    TreeView1->setCurrentItem(node);
                    TreeView1->scrollToItem(node);
                    // Calling the click handler sets chosen_ and enables 确定 as a mouse click
                    // would; the return leaves only the lambda, which skips the message.
                    TreeView1_NodeClick(node);
                    return;
                }
            }
            MsgBox::show(QStringLiteral("在") + Combo6->currentText() +
                             QStringLiteral("车库中没有找到匹配车辆信息，请核对输入的牌照是否正确，或选择其他车库试试"));
        },
        ReportNumberBlank);
}

// Hiding leaves chosen_ and both lists as they are.
void DiscountRequestsOwnerPanel::Image5_Click() { hide(); }
