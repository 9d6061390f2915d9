// The cashier window's side of the whitelist panel: the garage's cloud link, the
// whitelist's new end, and the panel opened on the registration shown.
#include "cashier/Cashier.h"

#include "common/Months.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/WhitelistPanel.h"

using Cashier::RowState;

using namespace CashierWindow;

// ---- the whitelist panel ----

void frm停车费收费::停车场接口信息(qint64 garageId)
{
    GarageInterfaceNote.clear();
    GarageInterfaceNote = CashierStore::interfaceNote(DbConnection(), garageId);
}

QString frm停车费收费::有效截止日期() const
{
    const CashierStore::Garage* g = selectedGarage();
    // There is no end date without a selected garage, a fee item that is not blank, and a shown
    // registration.
    if (!g || g->feeItem.trimmed().isEmpty() || !shown_)
        return {};
    const qint64 djId = shown_->r.登记ID;
    // The end is derived from this registration's months of the garage's fee item.
    return Cashier::WhitelistEndDate(CashierStore::feeItemMonths(DbConnection(), djId, g->feeItem), g->feeItem);
}

void frm停车费收费::OpenWhitelistPanel()
{
    if (!shown_)
        return;
    const CashierStore::Registration& r = shown_->r;
    WhitelistPanel::Entry entry;
    entry.plate = r.牌照号;
    entry.name = r.车主姓名;
    entry.address = r.地址;
    entry.phone = r.联系电话;
    const QString registered = r.登记日期();
    // An empty registration date starts the whitelist today.
    entry.start = registered.isEmpty() ? Vb::ShortDate(Clock::today()) : registered;
    entry.end = 有效截止日期();
    // With no garage selected, the entry's garage ids stay at their defaults.
    if (const CashierStore::Garage* g = selectedGarage())
        entry.garage = {g->projectId, g->parkId};
    Picture3->Open(entry);
}

void frm停车费收费::Command11_Click()
{
    const CashierStore::Garage* g = selectedGarage();
    // The panel opens only for a garage whose park id is set.
    if (!g || g->parkId.isEmpty()) {
        MsgBox::show(QStringLiteral("没有设置停车场系统接口"));
        return;
    }
    OpenWhitelistPanel();
}
