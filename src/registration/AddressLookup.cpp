/*
 * A modal dialog in which the operator picks a building and then one of its rooms. Sizes and
 * positions are given in twips. Pick builds the dialog, fills the buildings with LoadBuildings,
 * runs it, and returns choice_. Choosing a building fills the room list. 确定 checks both
 * selections, asks ChooseAddress for the result, stores it in choice_ and accepts. 取消 clears
 * choice_ and rejects. Errors inside the handlers go to Trap with ReportNumberBlank. Errors while
 * loading the buildings propagate to the caller of Pick.
 */
#include "registration/AddressLookup.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include "platform/Controls.h"
#include "platform/FormLayout.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "registration/OwnerLookupStore.h"
#include "shell/Connection.h"

using namespace OwnerLookup;

namespace {


} // namespace

CW地址检索::CW地址检索(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CW地址检索"));
    setWindowTitle(QStringLiteral("地址检索"));
    Twips::resize(this, 5040, 4200);

    Ui::label(this, {}, QStringLiteral("门  牌"), 120, 210, 900);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 1080, 180, 3720, 300);
    Ui::label(this, {}, QStringLiteral("单元(室)"), 120, 630, 900);
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, 1080, 600, 3720, 2280);
    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("确定"), 1080, 3030, 1200, 360);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("取消"), 3600, 3030, 1200, 360);
    // Neither button becomes the default when it takes focus, so Enter does not press it that way.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    StatusBar1 = Ui::statusBar(this);

    // This signal also fires on changes made by the code, which is why LoadBuildings blocks it.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &CW地址检索::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &CW地址检索::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &CW地址检索::Command2_Click);
}

std::optional<AddressChoice> CW地址检索::Pick(const QString& officeCode, QWidget* parent)
{
    CW地址检索 dialog(parent);
    dialog.LoadBuildings(officeCode);
    dialog.exec();
    return dialog.Choice();
}

void CW地址检索::LoadBuildings(const QString& officeCode)
{
    // The blocker keeps clear, addItem and setCurrentIndex(-1) from running Combo1_Click, so rooms
    // are not queried while the buildings load.
    const QSignalBlocker block(Combo1);
    Combo1->clear();
    List1->clear();
    for (const Building& b : OwnerLookupStore::Buildings(DbConnection(), officeCode))
        Combo1->addItem(b.address, b.id);
    // With no building chosen, the operator's first pick fires Combo1_Click and loads that
    // building's rooms.
    Combo1->setCurrentIndex(-1);
}

void CW地址检索::Combo1_Click()
{
    Trap(
        [&] {
            // Index -1 means no building is chosen, so there are no rooms to load.
            if (Combo1->currentIndex() < 0)
                return;
            Command1->setEnabled(true);
            List1->clear();
            // The current data is the building's L_ID, stored by LoadBuildings.
            for (const Room& r : OwnerLookupStore::Rooms(DbConnection(), Combo1->currentData().toLongLong())) {
                auto* item = new QListWidgetItem(r.name, List1);
                item->setData(Qt::UserRole, r.id);
            }
        },
        ReportNumberBlank);
}

void CW地址检索::Command1_Click()
{
    Trap(
        [&] {
            if (Combo1->currentIndex() < 0) {
                MsgBox::show(QStringLiteral("请选择门牌"), MsgBox::OKOnly, MsgBox::Information);
                Combo1->setFocus();
                return;
            }
            const QList<QListWidgetItem*> rooms = List1->selectedItems();
            if (rooms.isEmpty()) {
                MsgBox::show(QStringLiteral("请选择单元（室）"), MsgBox::OKOnly, MsgBox::Information);
                List1->setFocus();
                return;
            }
            // Only the first selected room is used. choice_ is set before accept, so Pick returns
            // it once exec ends.
            choice_ = ChooseAddress(DbConnection(), Combo1->currentData().toLongLong(),
                                    rooms.first()->data(Qt::UserRole).toLongLong(), rooms.first()->text());
            accept();
        },
        ReportNumberBlank);
}

void CW地址检索::Command2_Click()
{
    // Resetting choice_ makes Pick return nothing after 取消.
    choice_.reset();
    reject();
}
