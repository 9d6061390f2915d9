#include "settlement/SettlementStepsStore.h"

#include <QStringList>

#include "common/Sql.h"

namespace SettlementStepsStore {

namespace {

// updatedate is a date and time: a day written there is its midnight, as
// the server keeps it.
QDateTime stampOf(const QDate& d) { return d.startOfDay(); }

// " ZJ_ID IN (?, ?, …) AND DJ_ID = ?" with its values after values.
QString idsIn(const QList<qint64>& ids, qint32 registrationId, QVariantList& values)
{
    QStringList marks;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        values << id;
    }
    values << registrationId;
    return QStringLiteral(" WHERE ZJ_ID IN (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") AND DJ_ID = ?");
}

// Runs an update (or delete) of the months ids, guarded by the state they
// were classified in; true when every one of them was hit.
bool runOn(const QSqlDatabase& db, const QString& head, QVariantList values, const QList<qint64>& ids,
           qint32 registrationId, const QString& state)
{
    if (ids.isEmpty())
        return true;
    const QString sql = head + idsIn(ids, registrationId, values) + state;
    return Sql::exec(db, sql, values).numRowsAffected() == ids.size();
}

const QString kUnpaid = QStringLiteral(" AND ZJ_SKRQ IS NULL AND ZJ_Jzrq IS NULL");
const QString kPaid = QStringLiteral(" AND ZJ_SKRQ IS NOT NULL AND ZJ_Jzrq IS NULL");

} // namespace

Outcome recordInvoice(const QSqlDatabase& db, const InvoiceRecording& r)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!runOn(db, QStringLiteral("UPDATE WYZJ SET 发票号码 = ?, updatedate = ?, 票据入库单编号 = ?"),
               {r.issue.number, stampOf(r.today), Sql::code(r.issue.book)}, r.collectedMonths, r.registrationId, kUnpaid))
        return Outcome::LedgerChanged;
    TicketStock::addLines(db, r.issue.book, r.issue.number, r.issue.ticketId, r.lines);
    if (!TicketStock::issue(db, r.issue))
        return Outcome::TicketTaken;
    tx.commit();
    return Outcome::Done;
}

Outcome clear(const QSqlDatabase& db, const Clearing& c)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const QDateTime today = stampOf(c.today);
    const Settlement::ClearingPlan& p = c.plan;
    if (!runOn(db, QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 发票号码 = ?, updatedate = ?, 票据入库单编号 = ?"),
               {c.receiptDate, Sql::nullIfEmpty(c.ticket.number), today, Sql::nullIfEmpty(Sql::code(c.ticket.book))},
               p.collect, c.registrationId, kUnpaid) ||
        !runOn(db, QStringLiteral("UPDATE WYZJ SET ZJ_Jzrq = ?, ZJ_Tzrq = ?, updatedate = ?"),
               {c.settlementDate, c.adjustmentDate, today}, p.adjust, c.registrationId, kUnpaid) ||
        !runOn(db, QStringLiteral("DELETE FROM WYZJ"), {}, p.remove, c.registrationId, kUnpaid) ||
        !runOn(db, QStringLiteral("UPDATE WYZJ SET ZJ_Jzrq = ?, ZJ_Tzrq = ?, ZJ_Tkrq = ?, updatedate = ?"),
               {c.settlementDate, c.adjustmentDate, c.today, today}, p.refund, c.registrationId, kPaid))
        return Outcome::LedgerChanged;
    if (Sql::updateRow(db, QStringLiteral("车位申请登记表"),
                       {{QStringLiteral("结账日期"), c.settlementDate},
                        {QStringLiteral("updatedate"), today},
                        {QStringLiteral("czy_id"), Sql::code(c.userCode)}},
                       QStringLiteral("登记ID = ?"), {c.registrationId}) != 1)
        return Outcome::RegistrationGone;
    tx.commit();
    return Outcome::Done;
}

} // namespace SettlementStepsStore
