#include "registration/WhitelistSync.h"

#include "common/Sql.h"
#include "platform/ExchangeWait.h"
#include "registration/RegistrationWhitelistStore.h"

namespace WhitelistSync {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The pause before each row, after the exchange of the row before.
constexpr int PauseBeforeRowMs = 100;
const QString AbandonedMessage = QStringLiteral("白名单上传中止，其余车辆未上传");

} // namespace

QString detailOf(const QVariant& spaceNumber, const QVariant& spaceName, const QVariant& plate)
{
    return QStringLiteral("车位编号：") + Sql::textOf(spaceNumber) + kCrLf + QStringLiteral("车位名称:") + Sql::textOf(spaceName)
        + kCrLf + QStringLiteral("车牌：") + Sql::textOf(plate);
}

QList<PendingRow> pendingRows(const QSqlDatabase& db, const QString& office, const QString& garage)
{
    QList<PendingRow> out;
    for (const RegistrationWhitelistStore::Unsent& u : RegistrationWhitelistStore::unsent(db, office, garage))
        out << PendingRow{u.id, u.row, detailOf(u.row.spaceNumber, u.row.spaceName, u.row.plate)};
    return out;
}

QString doneMessage(int sent)
{
    return QStringLiteral("完成") + QString::number(sent) + QStringLiteral("辆车子的白名单上传");
}

QString refusalMessage(const QString& reply, const QString& detail)
{
    return WhitelistReplyText::refused(reply) + kCrLf + detail;
}

Outcome run(const QSqlDatabase& db, const QString& office, const RegistrationMap::GarageLink& garage,
            const QList<WhitelistVehicleType>& vehicleTypes, WhitelistClient& client)
{
    Outcome out;
    if (garage.ParkID.isEmpty())
        return out;
    const WhitelistGarage cloud{garage.ProjectID, garage.ParkID};
    for (const PendingRow& p : pendingRows(db, office, garage.车库编号)) {
        // The window keeps painting through the pause; a pause cut short by
        // the program's quitting ends the run with nothing more marked.
        if (!Exchange::pause(PauseBeforeRowMs, &client)) {
            out.kind = Outcome::Failed;
            out.message = AbandonedMessage;
            return out;
        }
        const WhitelistResult result = client.send(WhitelistMessage::syncRow(p.row, cloud, vehicleTypes));
        if (result.refused()) {
            out.kind = Outcome::Refused;
            out.message = refusalMessage(result.reply, p.detail);
            return out;
        }
        if (!result.accepted()) {
            out.kind = Outcome::Failed;
            // A value that cannot travel is named with its row, so that the
            // operator can find and correct the registration.
            out.message = result.failure == WhitelistFailure::BadMessage ? result.detail + kCrLf + p.detail
                                                                         : result.detail;
            return out;
        }
        RegistrationWhitelistStore::markSent(db, p.id);
        ++out.sent;
    }
    out.kind = Outcome::Done;
    out.message = doneMessage(out.sent);
    return out;
}

} // namespace WhitelistSync
