/*
 * Reads the settlement screen's data with bound parameters and turns rows into Settlement values.
 * The registration lookups share one column list and one row reader, factsOf, so their column
 * positions must stay in step. The two receivable listings share another column list and
 * readReceivables, and differ only in filter and order. readReceivables first turns every row into
 * a Receivable, then names the outside requests holding months, reading each request once per
 * listing. Nothing here writes to the database.
 */
#include "settlement/SettlementStore.h"

#include <QHash>
#include <QSqlQuery>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "platform/VbRuntime.h"
#include "requests/OutsideRequests.h"
#include "settlement/SettlementSteps.h"

namespace SettlementStore {

namespace {

// The column order is fixed because factsOf reads by position 0 to 8, so a column added or moved
// here must move there too.
const QString kRegistrationColumns = QStringLiteral(
    "SELECT 登记ID, 管理处, 车库编号, 车位编号, 车主姓名, 地址, 牌照号, 车型, 登记日期 FROM 车位申请登记表");

Settlement::RegistrationFacts factsOf(const QSqlQuery& q)
{
    Settlement::RegistrationFacts r;
    r.id = q.value(0).toInt();
    r.管理处 = Sql::text(q, 1);
    r.车库编号 = Sql::text(q, 2);
    r.车位编号 = Sql::text(q, 3);
    // hasSpace follows the Null of the raw value rather than the text, so a registration without a
    // fixed space is told apart from any stored space number.
    r.hasSpace = !q.value(3).isNull();
    r.车主姓名 = Sql::text(q, 4);
    r.地址 = Sql::text(q, 5);
    r.牌照号 = Sql::text(q, 6);
    r.车型 = Sql::text(q, 7);
    r.登记日期 = Vb::ShortDate(q.value(8));
    return r;
}

// The months with their state first, then what the classification shows
// of each: its item, account and receipt date, and the pre-issued ticket
// it is on.
const QString kReceivableColumns = QStringLiteral("SELECT ") + Ledger::monthColumns() +
    QStringLiteral(", SETUPSFXM.XM, SETUPSFXM.对应科目, WYZJ.ZJ_LX, WYZJ.ZJ_SKRQ, 票据.ID"
                   " FROM WYZJ INNER JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.DH"
                   " LEFT JOIN 票据 ON 票据.入库单编号 = WYZJ.票据入库单编号 AND 票据.票据编号 = WYZJ.发票号码"
                   " AND 票据.开票日期 IS NOT NULL AND 票据.预开 = 1 AND 票据.收款日期 IS NULL AND 票据.作废日期 IS NULL"
                   " WHERE WYZJ.DJ_ID = ?");

QList<Receivable> readReceivables(const QSqlDatabase& db, QSqlQuery& q)
{
    // The classification columns follow the month columns, so their positions start at
    // Ledger::kMonthColumnCount. For example, with 10 month columns the item is at 10 and the
    // ticket ID at 14.
    constexpr int kItem = Ledger::kMonthColumnCount, kAccount = kItem + 1, kItemCode = kItem + 2, kReceived = kItem + 3,
                  kTicketId = kItem + 4;
    QList<Receivable> out;
    while (q.next()) {
        const Ledger::Month m = Ledger::monthAt(q);
        // A month without a name, a month text or an account would be
        // classified and booked blind.
        if (q.value(kItem).isNull() || q.value(7).isNull() || q.value(kAccount).isNull())
            throw Err::InvalidUseOfNull();
        Receivable r;
        r.read = m;
        r.zjId = m.id;
        r.month.item = Sql::text(q, kItem);
        r.month.month = m.month;
        // The listed amount is rounded to two places, while the month in read keeps the value as
        // read.
        r.month.amount = m.amount.rounded(2);
        r.receiptDate = Vb::ShortDate(q.value(kReceived));
        r.month.paid = m.paid;
        r.month.settled = m.settled();
        r.month.account = Sql::text(q, kAccount);
        r.month.itemCode = Sql::text(q, kItemCode);
        r.month.ticketed = m.ticketedUnpaid();
        r.month.refunded = m.onRefundVoucher();
        // The ticket text and the pre-issued flag are filled only for a month that is ticketed but
        // unpaid; on other months they keep their defaults.
        if (r.month.ticketed) {
            r.month.ticket = m.ticketBook.trimmed() + QLatin1Char(' ') + m.ticketNumber.trimmed();
            // A ticket ID is present only when the LEFT JOIN matched an issued, pre-issued,
            // unreceived, unvoided ticket with the same book and number.
            r.month.preIssuedTicket = !q.value(kTicketId).isNull();
        }
        r.heldBy = m.heldBy;
        out << r;
    }
    // The requests holding months, named by the journal (few, and once each).
    QHash<qint64, OutsideRequests::Entry> named;
    for (Receivable& r : out)
        if (r.heldBy) {
            // The cache means each distinct request is read once, however many months it holds.
            if (!named.contains(r.heldBy))
                named.insert(r.heldBy, OutsideRequests::read(db, r.heldBy));
            r.heldName = Settlement::HeldName(named.value(r.heldBy));
            r.held = Settlement::HeldRemark(named.value(r.heldBy));
        }
    return out;
}

} // namespace

QStringList spaces(const QSqlDatabase& db, const QString& office, const QString& garage)
{
    // Sorting by length before text puts "9" before "10". ID breaks ties between rows with equal
    // numbers.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 车位编号 FROM 车位说明表 WHERE 车库编号 = ? AND 管理处 = ?"
                                           " ORDER BY LENGTH(车位编号), 车位编号, ID"),
                            {garage, Sql::code(office)});
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0);
    return out;
}

std::optional<Settlement::RegistrationFacts> liveOnSpace(const QSqlDatabase& db, const QString& office,
                                                         const QString& garage, const QString& space)
{
    // Only uncancelled registrations match. Ordering by 登记ID makes the earliest live one win when
    // two hold the space.
    QSqlQuery q = Sql::exec(db,
                            kRegistrationColumns +
                                QStringLiteral(" WHERE 车库编号 = ? AND 车位编号 = ? AND 注销日期 IS NULL AND 管理处 = ?"
                                               " ORDER BY 登记ID"),
                            {garage, space, Sql::code(office)});
    if (!q.next())
        return std::nullopt;
    return factsOf(q);
}

std::optional<Settlement::RegistrationFacts> registration(const QSqlDatabase& db, qint32 id)
{
    QSqlQuery q = Sql::exec(db, kRegistrationColumns + QStringLiteral(" WHERE 登记ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return factsOf(q);
}

std::optional<Closing> closingOf(const QSqlDatabase& db, qint32 id)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 结账日期, 注销日期 FROM 车位申请登记表 WHERE 登记ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    // A Null date becomes an empty string, which is what Closing::closed tests for.
    const auto date = [&](int i) { return q.value(i).isNull() ? QString() : Vb::ShortDate(q.value(i)); };
    return Closing{date(0), date(1)};
}

QList<Receivable> receivables(const QSqlDatabase& db, qint32 registrationId)
{
    // Item code, month, amount and then row id give a stable order even for repeated months of one
    // item.
    QSqlQuery q = Sql::exec(db, kReceivableColumns + QStringLiteral(" ORDER BY WYZJ.ZJ_LX, WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_ID"),
                            Ledger::withMonthColumns({registrationId}));
    return readReceivables(db, q);
}

QList<Receivable> receivablesOfFeeItems(const QSqlDatabase& db, qint32 registrationId)
{
    QSqlQuery q = Sql::exec(db,
                            kReceivableColumns +
                                QStringLiteral(" AND WYZJ.ZJ_LX IN (SELECT 项目代号 FROM 车位收费项目表 WHERE 登记ID = ?)"
                                               " ORDER BY WYZJ.ZJ_LX, WYZJ.ZJ_CNY, WYZJ.ZJ_ID"),
                            Ledger::withMonthColumns({registrationId, registrationId}));
    return readReceivables(db, q);
}

std::optional<Found> search(const QSqlDatabase& db, const QString& deptCode, const std::optional<QString>& owner,
                            const std::optional<QString>& plate)
{
    QString sql = QStringLiteral(
        "SELECT 管理处, 车库编号, 车位编号 FROM 车位申请登记表"
        " WHERE 管理处 IN (SELECT GYD_DH FROM 设置管理处 WHERE 对应部门代号 = ?)");
    // Parameters are appended in the same order as their placeholders are added to sql. With
    // neither owner nor plate, the first registration in any office of the department is returned.
    QVariantList params{Sql::code(deptCode)};
    if (owner) {
        sql += QStringLiteral(" AND 车主姓名 = ?");
        params << *owner;
    }
    if (plate) {
        sql += QStringLiteral(" AND 牌照号 = ?");
        params << *plate;
    }
    sql += QStringLiteral(" ORDER BY 登记ID");
    QSqlQuery q = Sql::exec(db, sql, params);
    if (!q.next())
        return std::nullopt;
    // Only the first row is read. hasSpace comes from whether 车位编号 is Null.
    return Found{Sql::text(q, 0), Sql::text(q, 1), Sql::text(q, 2), !q.value(2).isNull()};
}

} // namespace SettlementStore
