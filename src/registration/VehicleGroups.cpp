/*
 * Works on a registration's group plates without widgets. planSave turns the panel's grid rows
 * into a store plan, and 获取截止时间 takes the paid-until end from the ledger. upload sends an end, add
 * or update for each unsent row, reports each result through tell, and marks the accepted rows in
 * a single markSent call at the end.
 */
#include "registration/VehicleGroups.h"

#include "common/Months.h"
#include "ledger/LedgerMonths.h"

namespace VehicleGroups {

QString monthEnd(const QString& month)
{
    const QDate first = Months::firstDay(Months::number(month));
    if (!first.isValid())
        return {};
    // Example: "202402" gives the first day 2024-02-01; adding one month and going back one day
    // gives 2024-02-29, so the result is "2024-02-29 23:59:59".
    return first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

QString 获取截止时间(const QSqlDatabase& db, qint32 registrationId)
{
    const QString latest = Ledger::paidThrough(db, Ledger::Payer::registration(registrationId));
    return latest.isEmpty() ? QString() : monthEnd(latest);
}

VehicleGroupStore::SavePlan planSave(const QList<GridRow>& rows)
{
    VehicleGroupStore::SavePlan plan;
    for (const GridRow& r : rows) {
        // A row with an empty plate, such as a blank entry row, yields neither an insert nor a
        // removal, even when it has an ID and a mark.
        if (r.plate.isEmpty())
            continue;
        // An unsaved plate is inserted whatever its mark; a stored row without a mark writes
        // nothing.
        if (r.id.isEmpty())
            plan.inserts << r.plate;
        else if (r.marked)
            plan.removals << r.id.toLongLong();
    }
    return plan;
}

QString transactionFailure(const AppError& e)
{
    return QString::number(e.number()) + QLatin1Char('|') + e.description() + QStringLiteral("\r\n")
        + QStringLiteral("请重新按[同意]或[确定]按钮");
}

WhitelistResult 上传新的分组车辆(WhitelistClient& client, const Context& context, const QString& plate,
                                 const QString& end, const QDateTime& now)
{
    return client.send(WhitelistMessage::groupAdd(plate, end, context.entry, context.garage, now));
}

WhitelistResult 更新新的分组车辆(WhitelistClient& client, const Context& context, const QString& plate,
                                 const QString& end)
{
    return client.send(WhitelistMessage::groupUpdate(plate, end, context.garage));
}

WhitelistResult 终止分组车辆(WhitelistClient& client, const Context& context, const QString& plate,
                             const QDateTime& now)
{
    return client.send(WhitelistMessage::groupEnd(plate, context.garage, now));
}

namespace {

// What the operator learns of one group message.
void report(const WhitelistResult& r, const Tell& tell)
{
    if (r.accepted())
        tell(AcceptedMessage);
    else if (!r.refused())
        tell(r.detail);
}

// No message at all can be sent.
bool noGateway(const WhitelistResult& r)
{
    return r.failure == WhitelistFailure::NoHost || r.failure == WhitelistFailure::BadPort;
}

} // namespace

QList<qint64> upload(const QSqlDatabase& db, const Context& context, WhitelistClient& client, const QDateTime& now,
                     const Tell& tell)
{
    // The end is read once per upload, so every add and update in this run carries the same end.
    const QString end = 获取截止时间(db, context.registrationId);
    QList<qint64> accepted;
    for (const VehicleGroupStore::Unsent& row : VehicleGroupStore::unsentPlates(db, context.registrationId)) {
        WhitelistResult r;
        if (row.removed) {
            r = 终止分组车辆(client, context, row.plate, now);
        } else {
            r = 上传新的分组车辆(client, context, row.plate, end, now);
            // An add that fails for any reason other than a missing gateway is reported first; the
            // update's result is then reported too and decides whether the row counts as accepted.
            if (!r.accepted() && !noGateway(r)) {
                // The gateway holds the plate already: its end moves instead.
                report(r, tell);
                r = 更新新的分组车辆(client, context, row.plate, end);
            }
        }
        report(r, tell);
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
        VehicleGroupStore::markSent(db, accepted);
    } catch (const AppError& e) {
        tell(transactionFailure(e));
        // A failed mark returns an empty list even though the cloud accepted the messages; those
        // rows keep 上传 = 0 and are sent again by the next upload.
        return {};
    }
    return accepted;
}

} // namespace VehicleGroups
