// The registration window's whitelist exchange: the add and end messages of
// the registration shown, the garage-wide synchronisation and the vehicle groups.
#include "registration/Registration.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QPlainTextEdit>

#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/WaitCursor.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "registration/VehicleGroupPanel.h"
#include "registration/WhitelistSync.h"
#include "registration/RegistrationWhitelist.h"
#include "registration/RegistrationWhitelistStore.h"
#include "shell/Connection.h"
#include "whitelist/WhitelistClient.h"
#include "whitelist/WhitelistMessage.h"

using namespace RegistrationMap;
using namespace Registering;
using Ui::tag;

void CW定期车位登记::Command16_Click()
{
    const int gi = Combo2[1]->currentIndex();
    if (gi < 0 || gi >= GarageLinks.size() || GarageLinks[gi].ParkID.isEmpty())
        return;
    // The vehicle types of the type box with their plate colour codes.
    QList<WhitelistVehicleType> types;
    for (int i = 0; i < Picture3->Combo1->count(); ++i)
        types << WhitelistVehicleType{Picture3->Combo1->itemText(i), Picture3->Combo1->itemData(i).toInt()};
    const WhitelistExchangeGuard hold{this};
    WhitelistSync::Outcome outcome;
    Trap([&] {
        WaitCursor hourglass;
        outcome = WhitelistSync::run(DbConnection(), OfficeCode(), GarageLinks[gi], types, *Winsock1);
    }, ReportNumberBlank);
    if (!outcome.message.isEmpty())
        MsgBox::show(outcome.message);
}

void CW定期车位登记::Command17_Click() { Trap([&] { Picture8->Open(); }, ReportNumberBlank); }

void CW定期车位登记::closeEvent(QCloseEvent* event)
{
    // The exchange waits inside a handler of this window: the window stays
    // until it has ended. A sync or group upload holds the window as a whole
    // (disabled) also in the pauses between its messages.
    if (Winsock1->isBusy() || !isEnabled()) {
        event->ignore();
        return;
    }
    ChildForm::closeEvent(event);
}

bool CW定期车位登记::SendWhitelist(const WhitelistMessage& message, qint32 registrationId)
{
    const QPointer<CW定期车位登记> self(this);
    WhitelistResult result;
    {
        const WhitelistExchangeGuard hold{this};
        result = Winsock1->send(message);
        if (!self)
            return false;
    }
    Trap(
        [&] {
            if (result.accepted() && registrationId != 0)
                RegistrationWhitelistStore::markSent(DbConnection(), registrationId);
        },
        ReportNumberBlank);
    MsgBox::show(RegistrationWhitelist::outcomeText(result));
    return true;
}

bool CW定期车位登记::上传白名单()
{
    const GarageLink link = CurrentGarage();
    const std::optional<int> colour =
        Picture3->Combo1->currentIndex() < 0 ? std::nullopt : std::optional<int>(Picture3->Combo1->currentData().toInt());
    const WhitelistMessage message =
        WhitelistMessage::add(RegistrationWhitelist::entryOf(CurrentEntry(), colour), {link.ProjectID, link.ParkID});
    return SendWhitelist(message, Picture1->RegistrationId());
}

bool CW定期车位登记::白名单注销(qint32 registrationId)
{
    const GarageLink link = CurrentGarage();
    if (link.ParkID.isEmpty())
        return true;
    const WhitelistMessage message =
        WhitelistMessage::end(RegistrationWhitelist::entryOf(CurrentEntry(), std::nullopt), {link.ProjectID, link.ParkID});
    return SendWhitelist(message, registrationId);
}
