#include "registration/WhitelistSync.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QWidget>

#include "common/Sql.h"
#include "platform/ExchangeWait.h"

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
    // The space is the one the registration holds; a registration without
    // one (no fixed space, or cancelled and its space freed) names its
    // space by its own columns.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "SELECT r.登记ID, s.ID, s.车位编号, s.车位名称, r.车位编号, r.车位名称, r.车型, r.车主姓名, r.联系电话, "
            "r.地址, r.身份证, r.牌照号, r.登记日期, r.注销日期 "
            "FROM 车位申请登记表 r LEFT JOIN 车位说明表 s ON s.DJ_ID = r.登记ID "
            "WHERE r.管理处 = ? AND r.车库编号 = ? AND r.上传 = 0 "
            "AND (r.注销日期 IS NULL OR NOT EXISTS (SELECT 1 FROM 车位申请登记表 a WHERE a.管理处 = r.管理处 "
            "AND a.车库编号 = r.车库编号 AND a.牌照号 = r.牌照号 AND a.注销日期 IS NULL)) "
            "ORDER BY CASE WHEN r.注销日期 IS NULL THEN 0 ELSE 1 END, r.登记ID"),
        {Sql::code(office), Sql::code(garage)});
    QList<PendingRow> out;
    while (q.next()) {
        PendingRow p;
        p.id = q.value(0).toInt();
        const bool onSpace = !q.value(1).isNull();
        const QVariant number = onSpace ? q.value(2) : q.value(4);
        const QVariant name = onSpace ? q.value(3) : q.value(5);
        WhitelistRow& r = p.row;
        r.spaceNumber = number;
        r.spaceName = name;
        r.vehicleType = q.value(6);
        r.ownerName = q.value(7);
        r.phone = q.value(8);
        r.address = q.value(9);
        r.certificate = q.value(10);
        r.plate = q.value(11);
        r.registrationDate = q.value(12);
        r.cancellationDate = q.value(13);
        p.detail = detailOf(number, name, r.plate);
        out << p;
    }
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
        Sql::exec(db, QStringLiteral("UPDATE 车位申请登记表 SET 上传 = 1 WHERE 登记ID = ?"), {p.id});
        ++out.sent;
    }
    out.kind = Outcome::Done;
    out.message = doneMessage(out.sent);
    return out;
}

QList<WhitelistVehicleType> vehicleTypesOf(const QComboBox* combo)
{
    QList<WhitelistVehicleType> out;
    for (int i = 0; i < combo->count(); ++i)
        out << WhitelistVehicleType{combo->itemText(i), combo->itemData(i).toInt()};
    return out;
}

WhitelistClient& clientOf(QWidget* window)
{
    const QString name = QStringLiteral("Winsock1");
    if (auto* c = window->findChild<WhitelistClient*>(name, Qt::FindDirectChildrenOnly))
        return *c;
    auto* c = new WhitelistClient(window);
    c->setObjectName(name);
    return *c;
}

} // namespace WhitelistSync
