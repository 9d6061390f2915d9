#include "registration/VehicleGroups.h"

#include <QSqlQuery>

#include "common/Months.h"
#include "common/Sql.h"
#include "platform/MsgBox.h"

namespace VehicleGroups {

QString monthEnd(const QString& month)
{
    const QDate first = Months::firstDay(Months::number(month));
    if (!first.isValid())
        return {};
    return first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

QString paidUntil(const QSqlDatabase& db, qint32 registrationId)
{
    const QVariant latest = Sql::scalar(
        db, QStringLiteral("SELECT MAX(ZJ_CNY) FROM WYZJ WHERE DJ_ID = ? AND ZJ_SKRQ IS NOT NULL"), {registrationId});
    return latest.isNull() ? QString() : monthEnd(latest.toString());
}

QList<Plate> activePlates(const QSqlDatabase& db, qint32 registrationId)
{
    QSqlQuery q = Sql::exec(
        db, QStringLiteral("SELECT ID, 牌照 FROM 车辆分组信息 WHERE 登记ID = ? AND 取消日期 IS NULL ORDER BY ID"),
        {registrationId});
    QList<Plate> out;
    while (q.next())
        out << Plate{q.value(0).toLongLong(), Sql::text(q, 1)};
    return out;
}

SavePlan planSave(const QList<GridRow>& rows)
{
    SavePlan plan;
    for (const GridRow& r : rows) {
        if (r.plate.isEmpty())
            continue;
        if (r.id.isEmpty())
            plan.inserts << r.plate;
        else if (r.marked)
            plan.removals << r.id.toLongLong();
    }
    return plan;
}

void save(const QSqlDatabase& db, qint32 registrationId, const SavePlan& plan, const QDate& today)
{
    Sql::Transaction tx(db);
    for (const qint64 id : plan.removals)
        Sql::exec(db, QStringLiteral("UPDATE 车辆分组信息 SET 取消日期 = ?, 上传 = 0 WHERE ID = ?"), {today, id});
    for (const QString& plate : plan.inserts)
        Sql::exec(db, QStringLiteral("INSERT INTO 车辆分组信息 (登记ID, 牌照, 上传) VALUES (?, ?, 0)"),
                  {registrationId, plate});
    tx.commit();
}

QString transactionFailure(const AppError& e)
{
    return QString::number(e.number()) + QLatin1Char('|') + e.description() + QStringLiteral("\r\n")
        + QStringLiteral("请重新按[同意]或[确定]按钮");
}

namespace {

// Shows what the operator learns of one group message.
void report(const WhitelistResult& r)
{
    if (r.accepted())
        MsgBox::show(AcceptedMessage);
    else if (!r.refused())
        MsgBox::show(r.detail);
}

// No message at all can be sent.
bool noGateway(const WhitelistResult& r)
{
    return r.failure == WhitelistFailure::NoHost || r.failure == WhitelistFailure::BadPort;
}

} // namespace

QList<qint64> upload(const QSqlDatabase& db, const Context& context, WhitelistClient& client, const QDateTime& now)
{
    const QString end = paidUntil(db, context.registrationId);
    struct Row {
        qint64 id;
        QString plate;
        bool removed;
    };
    QList<Row> rows;
    {
        QSqlQuery q = Sql::exec(
            db, QStringLiteral("SELECT ID, 牌照, 取消日期 FROM 车辆分组信息 WHERE 登记ID = ? AND 上传 = 0 ORDER BY ID"),
            {context.registrationId});
        while (q.next())
            rows << Row{q.value(0).toLongLong(), Sql::text(q, 1), !q.value(2).isNull()};
    }
    QList<qint64> accepted;
    for (const Row& row : rows) {
        WhitelistResult r;
        if (row.removed) {
            r = client.send(WhitelistMessage::groupEnd(row.plate, context.garage, now));
        } else {
            r = client.send(WhitelistMessage::groupAdd(row.plate, end, context.entry, context.garage, now));
            if (!r.accepted() && !noGateway(r)) {
                // The gateway holds the plate already: its end moves instead.
                report(r);
                r = client.send(WhitelistMessage::groupUpdate(row.plate, end, context.garage));
            }
        }
        report(r);
        // Without a gateway, or with the window or the program going, the
        // rest is not sent either.
        if (noGateway(r) || r.failure == WhitelistFailure::Abandoned)
            break;
        if (r.accepted())
            accepted << row.id;
    }
    if (accepted.isEmpty())
        return {};
    try {
        Sql::Transaction tx(db);
        for (const qint64 id : accepted)
            Sql::exec(db, QStringLiteral("UPDATE 车辆分组信息 SET 上传 = 1 WHERE ID = ?"), {id});
        tx.commit();
    } catch (const AppError& e) {
        MsgBox::show(transactionFailure(e));
        return {};
    }
    return accepted;
}

} // namespace VehicleGroups
