#include "simulation/OfficeYear.h"

#include <QDebug>
#include <QScopeGuard>
#include <QHash>
#include <QHashSeed>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <QSqlRecord>
#include <algorithm>
#include <optional>
#include <random>

#include "cashier/CashierStore.h"
#include "cashier/CollectionSheet.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"
#include "cashier/Tickets.h"
#include "cashier/WebStore.h"
#include "common/Decimal.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestDriver.h"
#include "discounts/ApprovalStore.h"
#include "discounts/DiscountRules.h"
#include "discounts/DiscountStore.h"
#include "facilities/OwnerSettlement.h"
#include "facilities/SpaceStore.h"
#include "invoicing/TaxStore.h"
#include "invoicing/VatStore.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "registration/ReceivableStore.h"
#include "registration/Receivables.h"
#include "registration/RegistrationCommands.h"
#include "registration/RegistrationStore.h"
#include "registration/RegistrationFeeStore.h"
#include "registration/RegistrationFees.h"
#include "settlement/RefundVoucher.h"
#include "ledger/SettlementRules.h"
#include "settlement/SettlementSteps.h"
#include "settlement/SettlementStepsStore.h"
#include "settlement/SettlementStore.h"
#include "support/HostFindings.h"
#include "support/ScanAnswers.h"
#include "support/Seed.h"

namespace OfficeYear {

// ---- the office ---------------------------------------------------------------

namespace {

const QString kOffice = QStringLiteral("01");
const QString kDept = QStringLiteral("D01");
const QString kGarage = QStringLiteral("1");
const QString kGarageItem = QStringLiteral("0501");
const QString kSecondItem = QStringLiteral("0502");
const QString kBook = QStringLiteral("B1");
const QString kUserType = QStringLiteral("本小区业户");
const QString kApprover = QStringLiteral("P10");
// The ownership periods' spaces are numbered from here on; the parkers'
// below.
const int kOwnershipSpaces = 900;

struct Ownership {
    qint64 id = 0;
    QDate start;
};

// The parkers, owners and books of the office, written before the year starts.
struct Office {
    QList<qint64> registrations;
    QList<Ownership> ownerships;
};

QString spaceNumber(int i) { return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')); }

const QList<Decimal>& fees()
{
    static const QList<Decimal> out{Decimal::fromInt(100), Decimal::fromInt(150), Decimal::fromInt(300), Decimal::fromFen(12050)};
    return out;
}

// A parker registered on space i (a new space of the garage) from registered
// on, with the garage's item and now and then the second one.
qint64 addParker(const QSqlDatabase& db, int i, const QDate& registered, std::mt19937& rng)
{
    const QString space = spaceNumber(i);
    Seed::add(db, Seed::Space{.office = kOffice, .garage = kGarage, .number = space});
    const qint64 dj = Seed::add(db, Seed::Registration{.office = kOffice, .garage = kGarage, .space = space,
                                                       .plate = QStringLiteral("粤A%1").arg(i, 5, 10, QLatin1Char('0')),
                                                       .owner = QStringLiteral("车主%1").arg(i),
                                                       .registeredOn = registered, .userType = kUserType});
    Sql::exec(db, QStringLiteral("UPDATE 车位说明表 SET DJ_ID = ? WHERE 车位编号 = ? AND 车库编号 = ?"), {dj, space, kGarage});
    RegistrationFeeStore::save(db, qint32(dj), QString(), kGarageItem, fees()[int(rng() % fees().size())].toString(2), registered);
    if (rng() % 2 == 0)
        RegistrationFeeStore::save(db, qint32(dj), QString(), kSecondItem, QStringLiteral("20.00"), registered);
    return dj;
}

Office seedOffice(const QSqlDatabase& db, const Options& o, std::mt19937& rng)
{
    Office out;
    Sql::Transaction tx(db);
    Sql::exec(db, QStringLiteral("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '管理处')"));
    Sql::exec(db, QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 显示协调位置) VALUES (?, '东区管理处', '01', 1)"),
              {kDept});
    for (const auto& [code, name] : {std::pair{"1001", "张丽"}, {"1002", "王强"}, {"1007", "李组长"}})
        Sql::exec(db, QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES (?, ?, '1234')"),
                  {QString::fromUtf8(code), QString::fromUtf8(name)});
    Sql::exec(db,
              QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期) "
                             "VALUES (?, '东区组长', ?, 'G1', '1007', 0, '2019-01-01')"),
              {kApprover, kDept});
    // Every discount goes through one step.
    Sql::exec(db, QStringLiteral("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000001', '优惠', 0, 100, 1)"));
    Sql::exec(db, QStringLiteral("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES ('CQ-00000001', ?, ?, 1)"),
              {kDept, kApprover});

    Seed::add(db, Seed::Office{.code = kOffice, .name = QStringLiteral("东区管理处"), .dept = kDept, .商用物业 = 0});
    Seed::add(db, Seed::FeeItem{.code = kGarageItem, .name = QStringLiteral("月租停车费"), .more = {{QStringLiteral("对应科目"), QStringLiteral("600101")}}});
    Seed::add(db, Seed::FeeItem{.code = kSecondItem, .name = QStringLiteral("车位管理费"), .more = {{QStringLiteral("对应科目"), QStringLiteral("600102")}}});
    const int spaces = kOwnershipSpaces + o.ownerships;
    Seed::add(db, Seed::Garage{.id = 1, .office = kOffice, .code = kGarage, .name = QStringLiteral("一号车库"), .capacity = spaces,
                               .feeItem = kGarageItem, .more = {{QStringLiteral("主管审批"), 0}}});
    Sql::exec(db, QStringLiteral("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信')"));

    // One book of the department, numbered far beyond the year's needs.
    Sql::exec(db, QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额, 类别, 摘要, 项目, 单价, 数量) VALUES ('01', '普通发票', 8, 0, '发票', 1, 1, 1, 1)"));
    Sql::exec(db, QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, '01')"), {kBook});
    Sql::exec(db, QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', ?)"), {kDept});
    Sql::exec(db, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', ?)"), {kBook});
    Sql::Statement number(db, QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号) VALUES (?, ?)"));
    const int numbers = o.stepsPerMonth * o.months * 2 + 200;
    for (int n = 1; n <= numbers; ++n)
        number.run({kBook, QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'))});

    const QDate registered = Months::firstDay(Months::previous(o.firstMonth));
    for (int i = 1; i <= o.registrations; ++i)
        out.registrations << addParker(db, i, registered, rng);
    for (int i = 0; i < o.ownerships; ++i) {
        const QString space = spaceNumber(kOwnershipSpaces + i + 1);
        const qint64 spaceId = Seed::add(db, Seed::Space{.office = kOffice, .garage = kGarage, .number = space});
        const QDate start = Months::firstDay(o.firstMonth).addMonths(int(rng() % std::max(1, o.months - 2)));
        const qint64 id = Sql::insertRow(db, QStringLiteral("车位产权"),
                                         {{QStringLiteral("车位ID"), spaceId},
                                          {QStringLiteral("收费项目"), kSecondItem},
                                          {QStringLiteral("费用"), QStringLiteral("60")},
                                          {QStringLiteral("产权人"), QStringLiteral("业主%1").arg(i + 1)},
                                          {QStringLiteral("计费日期"), start}});
        out.ownerships << Ownership{id, start};
    }
    tx.commit();
    return out;
}

// ---- the desks ----------------------------------------------------------------

// A settlement between its classification and its last step.
struct PendingSettlement {
    qint32 dj = 0;
    QString owner;
    QList<SettlementStore::Receivable> listed; // the months as the screen listed them
    Settlement::Classification classification;
    Settlement::ClearingPlan plan;
    Settlement::Step next = Settlement::PrintInvoice;
    Settlement::IssuedTicket ticket;
};

// A scan paid and not yet recorded as a collection.
struct PendingScan {
    qint64 dj = 0;
    QString order;
    QList<Cashier::Receivable> months;
};

// An owner settlement between its classification and 确定.
struct PendingOwner {
    Ownership period;
    QList<OwnerSettlement::Month> months;
    OwnerSettlement::Plan plan;
};

// A generation window listing its payers, not yet 生成.
struct PendingGeneration {
    int month = 0;
    QList<Receivables::Payer> payers; // fee items read at 生成
};

struct Desk {
    QString name; // "A" or "B"
    QSqlDatabase db;
    QString userCode, userName;
    QList<qint64> tree; // the registrations of the garage as last listed
    QHash<qint64, QList<Cashier::Receivable>> listings;
    QHash<qint64, QList<RegistrationFees::LoadedItem>> feeRows;
    QList<TicketStock::FreeNumber> free; // the book's free numbers as last listed
    std::optional<PendingSettlement> settlement;
    std::optional<PendingScan> scan;
    std::optional<PendingOwner> owner;
    std::optional<PendingGeneration> generation;
};

enum class Outcome { Done, Refused };

QDate today() { return Clock::today(); }
QDateTime now() { return Clock::now(); }

} // namespace

// ---- one store call per action ------------------------------------------------
//
// Each function below is the one place a desk's action meets its store.

namespace Act {
namespace {

QList<qint64> treeOf(const Desk& d)
{
    QList<qint64> out;
    for (const CashierStore::Registration& r : CashierStore::registrations(d.db, kOffice, kGarage))
        out << r.登记ID;
    return out;
}

// The months as the cashier's grid lists them: the latest paid month's rows,
// then the open ones not listed already.
QList<Cashier::Receivable> listing(const Desk& d, qint64 dj)
{
    const QString current = Months::textOf(today());
    Cashier::CollectionSheet sheet;
    sheet.list(CashierStore::latestPaidMonth(d.db, dj), CashierStore::openMonths(d.db, dj, current), current.toInt());
    QList<Cashier::Receivable> out;
    for (const Cashier::ReceivableRow& row : sheet.rows)
        out << row.r;
    return out;
}

QList<TicketStock::FreeNumber> freeNumbers(const Desk& d) { return TicketStock::freeNumbers(d.db, kBook); }

QList<RegistrationFees::LoadedItem> feeRows(const Desk& d, qint64 dj) { return RegistrationFeeStore::activeItems(d.db, qint32(dj)); }

// The generation window's payers of both kinds for the month.
QList<Receivables::Payer> generationList(const Desk& d, int month)
{
    using namespace Receivables;
    QList<Payer> out;
    const QDate from = Months::firstDay(month);
    for (PayerKind kind : {PayerKind::Registration, PayerKind::Ownership})
        for (const ReceivableStore::Candidate& c : ReceivableStore::candidates(d.db, kind, kUserType, kOffice, kGarage, from)) {
            Payer p;
            p.kind = kind;
            p.id = c.id.toLongLong();
            p.start = c.start.toDate();
            p.end = c.end.isNull() ? QDate() : c.end.toDate();
            p.客户编号 = c.customer.isValid() ? c.customer : Sql::null();
            p.ZL_ID = c.zl.isValid() ? c.zl : Sql::null();
            p.ZH_ID = c.zh.isValid() ? c.zh : Sql::null();
            if (kind == PayerKind::Ownership)
                p.items = {FeeItem{c.item.toString(), Decimal::fromSql(c.amount)}};
            out << p;
        }
    return out;
}

// 生成 over the payers the window listed.
int generateListed(const Desk& d, int month, QList<Receivables::Payer> payers)
{
    using namespace Receivables;
    ReceivableWriter writer(d.db, d.userCode, now());
    int written = 0;
    for (Payer& p : payers) {
        if (p.kind == PayerKind::Registration)
            p.items = writer.activeFeeItems(p.id);
        written += writer.generate(p, month, month);
    }
    return written;
}

// The monthly generation of both kinds of payer for the month.
int generate(const Desk& d, int month) { return generateListed(d, month, generationList(d, month)); }

// The cashier's 确定 on the ticked months: the lines by item and amount, each
// month with its listed amount as its share; a pre-issued month on its own
// ticket, on no line (alone: recorded on the tickets only). A pre-issue of a
// pre-issued month is refused by the screen before it writes.
Outcome collect(const Desk& d, qint64 dj, const QList<Cashier::Receivable>& months, const TicketStock::FreeNumber& number,
                const QString& method, bool preIssue, const QString& scanOrder = QString())
{
    CashierStore::Collection c;
    c.kind = Cashier::NumberedType;
    c.book = kBook;
    c.number = number.number;
    c.preIssue = preIssue;
    c.deptCode = kDept;
    c.officeCode = kOffice;
    c.djId = dj;
    c.receiptDate = c.issueDate = c.today = today();
    c.payer = QStringLiteral("车主");
    c.issuer = c.collector = c.userName = d.userName;
    c.method = method;
    for (const Cashier::Receivable& m : months) {
        if (m.preIssued()) {
            if (preIssue)
                return Outcome::Refused;
            c.ownTicket << Ledger::OnOwnTicket{{m.zjId, m.amount}, {m.ticketBook, m.ticket}};
            c.listed.insert(m.zjId, m.amount);
            continue;
        }
        auto line = std::find_if(c.lines.begin(), c.lines.end(), [&](const Cashier::InvoiceLine& l) {
            return l.收费项目代号 == m.code && l.单价 == m.amount;
        });
        if (line == c.lines.end()) {
            Cashier::InvoiceLine l;
            l.项目 = m.item;
            l.单价 = m.amount;
            l.对应科目 = m.account;
            l.收费项目代号 = m.code;
            c.lines << l;
            line = c.lines.end() - 1;
        }
        line->数量 += 1;
        line->金额 += m.amount;
        c.total += m.amount;
        c.months.append({m.zjId, m.amount});
        c.listed.insert(m.zjId, m.amount);
    }
    c.scanOrder = scanOrder;
    const CashierStore::RecordResult r = c.months.isEmpty() ? CashierStore::recordOnOwnTickets(d.db, c) : CashierStore::recordCollection(d.db, c);
    return r.outcome == CashierStore::Recorded::Done ? Outcome::Done : Outcome::Refused;
}

WebStore::QrRecord qrRecord(qint64 dj, const QList<Cashier::Receivable>& months, const QString& order);

// The cashier's check of the ticked months before the payer is charged.
Outcome scanCheck(const Desk& d, qint64 dj, const QList<Cashier::Receivable>& months, const QString& order)
{
    // The check is the ledger's own transition: taken back whatever it says.
    const Sql::Transaction probe(d.db, Sql::Transaction::Write);
    return WebStore::checkScanMonths(d.db, qrRecord(dj, months, order)) ? Outcome::Refused : Outcome::Done;
}

// The service answers a scan (by pace) in time, late, never (the operator
// records it from the service's records) or twice.
enum class Pace { InTime, Late, Never, Twice };

// The payment taken through the journal, recorded on the months, or
// recorded unapplied when the ledger refuses them.
// sent: false when the journal refused the request before anything was
// sent (the other desk took a month meanwhile): nobody was charged.
// inWait: what the other desk sees while the payer pays (the request sent,
// no reply yet).
WebStore::ScanRecorded::Kind scan(const Desk& d, qint64 dj, const QList<Cashier::Receivable>& months, const QString& order,
                                  Pace pace, bool* sent, const std::function<void(qint64 id)>& inWait = {})
{
    const WebStore::QrRecord r = qrRecord(dj, months, order);
    OutsideRequests::Request request = WebStore::scanRequest(r, QStringLiteral("28"), {}, d.userCode);
    // Far longer than any step takes, however slow the build: by the
    // database's clock the wait is never over while the scan is simulated.
    request.waitSeconds = 3600;
    OutsideRequests::Flight flight(d.db, request, now(), [&] { return WebStore::checkScanMonths(d.db, r); });
    const qint64 id = flight.id();
    *sent = id != 0;
    if (id == 0)
        return WebStore::ScanRecorded::Ended; // refused before anything was sent
    if (inWait)
        inWait(id);
    if (pace == Pace::Late || pace == Pace::Never)
        flight.leave({}, now());
    // Never answered: the operator records it from the service's records.
    const WebStore::ScanRecorded written = pace == Pace::Never ? ScanAnswers::found(d.db, id, r.payment, now())
                                                               : ScanAnswers::paid(d.db, id, r, d.userCode, now());
    if (pace == Pace::Twice)
        ScanAnswers::paid(d.db, id, r, d.userCode, now());
    return written.kind;
}

WebStore::QrRecord qrRecord(qint64 dj, const QList<Cashier::Receivable>& months, const QString& order)
{
    WebStore::QrRecord r;
    r.payment.交易单号 = order;
    r.payment.商户订单号 = QStringLiteral("SH") + order;
    r.payment.交易时间 = now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    r.payment.微信号 = QStringLiteral("openid");
    for (const Cashier::Receivable& m : months)
        r.payment.金额 += m.amount;
    r.officeCode = kOffice;
    r.wallet = QStringLiteral("微信");
    r.djId = dj;
    for (const Cashier::Receivable& m : months) {
        r.months << m.zjId;
        r.listed.insert(m.zjId, m.amount);
    }
    return r;
}

Outcome prepaid(const Desk& d, qint64 dj, int months)
{
    const Cashier::PrepaidPeriod p = Cashier::PeriodOf(today(), months);
    return CashierStore::generatePrepaid(d.db, dj, d.userCode, now(), p.first, p.last) > 0 ? Outcome::Done : Outcome::Refused;
}

// A discount of the item to 80 %, from this month on: saved, submitted,
// approved at its one step and applied.
Outcome discount(const Desk& d, qint64 dj, const RegistrationFees::LoadedItem& item)
{
    const Decimal standard = Decimal::val(item.amount);
    const Decimal amount = standard.mul(Decimal::fromFen(80), 2);
    DiscountStore::Draft draft;
    draft.reason = QStringLiteral("优惠");
    draft.feeItem = item.code;
    draft.standard = draft.currentStandard = standard.toString(2);
    draft.amount = amount.toString(2);
    draft.percent = DiscountRules::PercentText(draft.standard, draft.amount).value_or(QStringLiteral("20"));
    draft.office = kOffice;
    draft.drafter = d.userName;
    draft.start = Months::firstDay(Months::of(today()));
    draft.user = d.userCode;
    draft.date = today();
    draft.registrationId = dj;
    for (const DiscountStore::Garage& g : DiscountStore::garages(d.db, kOffice))
        if (g.code.trimmed() == kGarage)
            draft.garage = g.entry();
    draft.space = QStringLiteral("%1").arg(dj);
    draft.plate = QStringLiteral("粤A");
    const QString number = DiscountStore::save(d.db, draft, now()).number;
    if (number.isEmpty() || ApprovalStore::submit(d.db, number, today()).outcome != ApprovalStore::Submitted::Yes)
        return Outcome::Refused;
    qint64 row = 0;
    for (const ApprovalStore::ListedRow& l : ApprovalStore::pending(d.db, kApprover))
        if (l.head.number == number)
            row = l.rowId;
    const ApprovalStore::Decision yes{row, kApprover, QStringLiteral("李组长"), QStringLiteral("1007"), QStringLiteral("同意"), now()};
    if (ApprovalStore::approve(d.db, yes) != ApprovalStore::Decided::Approved)
        return Outcome::Refused;
    return ApprovalStore::ApplyApprovedDiscount(d.db, number, d.userCode, today()).outcome == ApprovalStore::Applied::Yes ? Outcome::Done
                                                                                                         : Outcome::Refused;
}

// 终止 on a fee row the desk shows; refused (AppError 3021) when ended meanwhile.
Outcome endFeeRow(const Desk& d, qint64 dj, qint64 rowId)
{
    try {
        RegistrationFeeStore::end(d.db, qint32(dj), rowId, today());
    } catch (const AppError& e) {
        if (e.number() == ErrNo::NoCurrentRecord)
            return Outcome::Refused;
        throw;
    }
    return Outcome::Done;
}

// The end date the cashier's whitelist panel offers for the registration.
QString whitelistEnd(const Desk& d, qint64 dj)
{
    return Cashier::WhitelistEndDate(CashierStore::feeItemMonths(d.db, dj, kGarageItem), kGarageItem);
}

bool voidNumber(const Desk& d, qint64 id) { return VatStore::voidTickets(d.db, kBook, {id}, now(), d.userCode); }

// A tax-control invoice printed on a number the desk listed free and
// refunded at once in red letters on another.
Outcome redLetter(const Desk& d, const TicketStock::FreeNumber& printed, const TicketStock::FreeNumber& negative)
{
    TaxStore::Refund r;
    r.refundedBook = kBook;
    r.refundedNumber = printed.number;
    r.refundedId = printed.id;
    r.reason = QStringLiteral("开错");
    r.total = Decimal::fromInt(100);
    r.negativeBook = kBook;
    r.negativeNumber = negative.number;
    r.negativeId = negative.id;
    return TaxStore::recordRefund(d.db, r, today(), d.userCode) == TaxStore::Recorded::Done ? Outcome::Done : Outcome::Refused;
}

// The settlement screen's listing and classification at this month.
std::optional<PendingSettlement> classify(const Desk& d, qint32 dj)
{
    const std::optional<Settlement::RegistrationFacts> facts = SettlementStore::registration(d.db, dj);
    if (!facts)
        return std::nullopt;
    const QList<SettlementStore::Receivable> rows = SettlementStore::receivables(d.db, dj);
    QList<Settlement::ListedMonth> months;
    QList<qint64> ids;
    for (const SettlementStore::Receivable& r : rows) {
        months << r.month;
        ids << r.zjId;
    }
    const QString month = Months::textOf(today());
    PendingSettlement p;
    p.dj = dj;
    p.owner = facts->车主姓名;
    p.listed = rows;
    p.classification = Settlement::Classify(months, month, month);
    if (!Settlement::Refusal(p.classification, true).isEmpty())
        return std::nullopt;
    p.plan = Settlement::PlanClearing(p.classification.actions, ids);
    p.next = Settlement::FirstStep(!p.classification.collection.isEmpty(), !p.classification.refunds.isEmpty());
    return p;
}

// The listed months of an action that carry no ticket (补收; a released
// pre-issued ticket counts as none) or voucher (退款) from an earlier run
// yet, as the steps dialog hands them on.
QList<qint64> untied(const PendingSettlement& p, const QString& action)
{
    QList<qint64> out;
    const QStringList& actions = p.classification.actions;
    for (int i = 0; i < p.listed.size() && i < actions.size(); ++i) {
        const Settlement::ListedMonth& m = p.listed[i].month;
        const bool ticketed = m.ticketed && !p.classification.released(m);
        if (actions[i] == action && !(action == Settlement::补收 ? ticketed : m.refunded))
            out << p.listed[i].zjId;
    }
    return out;
}

// The pre-issued tickets the classification releases, each with its months
// as listed, as the steps dialog hands them on.
QList<SettlementStepsStore::InvoiceRecording::Released> released(const PendingSettlement& p)
{
    QList<SettlementStepsStore::InvoiceRecording::Released> out;
    for (const QString& t : p.classification.releasedTickets) {
        const int blank = int(t.indexOf(QLatin1Char(' ')));
        SettlementStepsStore::InvoiceRecording::Released r{{t.left(blank), t.mid(blank + 1)}, {}};
        for (const SettlementStore::Receivable& listed : p.listed)
            if (p.classification.released(listed.month) && listed.month.ticket == t)
                r.months << listed.zjId;
        out << r;
    }
    return out;
}

QHash<qint64, Decimal> listedAmounts(const PendingSettlement& p)
{
    QHash<qint64, Decimal> out;
    for (const SettlementStore::Receivable& r : p.listed)
        out.insert(r.zjId, r.month.amount);
    return out;
}

SettlementStepsStore::Outcome settlementInvoice(const Desk& d, PendingSettlement& p, const TicketStock::FreeNumber& number)
{
    SettlementStepsStore::InvoiceRecording r;
    r.issue.ticketId = number.id;
    r.issue.book = kBook;
    r.issue.number = number.number;
    r.issue.deptCode = kDept;
    r.issue.issueDate = r.issue.receiptDate = today();
    r.issue.payer = p.owner;
    r.issue.issuer = r.issue.collector = d.userName;
    r.issue.method = QStringLiteral("现金");
    r.issue.amount = p.classification.collectionTotal;
    for (const Settlement::CollectionLine& l : p.classification.collection)
        r.lines << TicketStock::Line{l.item, Settlement::CollectionSummary(p.owner, QString(), l.item), QStringLiteral("月"),
                                     QString::number(l.count), l.price.toString(2), l.amount().toString(2), l.account, l.itemCode};
    r.registrationId = p.dj;
    r.collectedMonths = untied(p, Settlement::补收);
    r.listed = listedAmounts(p);
    r.today = today();
    r.released = released(p);
    r.userCode = d.userCode;
    // The print journaled with the months it collects and the ticket it
    // takes, printed, and held until its ticket is recorded.
    OutsideRequests::Request print;
    print.party = OutsideRequests::Party::TaxPrint;
    print.office = kOffice;
    print.registrationId = p.dj;
    print.payer = p.owner;
    print.months = r.collectedMonths;
    print.tickets = {number.id};
    print.amount = r.issue.amount;
    print.code = kBook + QLatin1Char(' ') + number.number;
    print.operatorCode = d.userCode;
    print.waitSeconds = 60;
    OutsideRequests::Flight flight(d.db, print, now());
    if (flight.refused())
        return SettlementStepsStore::Outcome::Held; // nothing printed
    OutsideRequests::Reply printed{OutsideRequests::Said::Made, OutsideRequests::ticketText(kBook, number.number)};
    printed.made.book = kBook;
    printed.made.number = number.number;
    printed.recording = !print.months.isEmpty();
    flight.replied(printed, {}, now());
    r.requestId = printed.recording ? flight.id() : 0;
    r.now = now();
    const SettlementStepsStore::Outcome out = SettlementStepsStore::recordInvoice(d.db, r);
    if (out == SettlementStepsStore::Outcome::Done)
        p.ticket = {kBook, number.number, number.id, r.requestId};
    else // set aside, as the operator is told to
        SettlementStepsStore::voidMisprinted(d.db, {kBook, number.number, number.id, r.requestId}, today(), d.userCode);
    return out;
}

// Empty when the voucher was written; else the month refused.
std::optional<Ledger::Refusal> settlementVoucher(const Desk& d, const PendingSettlement& p)
{
    RefundVoucher::Request r;
    for (const Settlement::RefundLine& l : p.classification.refunds)
        r.lines << RefundVoucher::Line{Settlement::RefundSummary(p.owner, QString(), l.item), l.account, l.item, l.amount};
    r.refundedMonths = untied(p, Settlement::退款);
    r.registrationId = p.dj;
    r.preparer = r.claimant = d.userName;
    r.userCode = d.userCode;
    r.deptCode = kDept;
    r.deptName = QStringLiteral("东区管理处");
    r.deptCategoryCode = QStringLiteral("01");
    r.deptCategoryName = QStringLiteral("管理处");
    return RefundVoucher::Save(d.db, r).refused;
}

SettlementStepsStore::Outcome settlementClearing(const Desk& d, const PendingSettlement& p)
{
    SettlementStepsStore::Clearing c;
    c.plan = p.plan;
    c.registrationId = p.dj;
    c.receiptDate = c.settlementDate = c.today = today();
    c.adjustmentDate = today();
    c.method = QStringLiteral("现金");
    c.collector = d.userName;
    c.listed = listedAmounts(p);
    c.ticket = p.ticket;
    c.userCode = d.userCode;
    c.ticketCollector = d.userName;
    return SettlementStepsStore::clear(d.db, c);
}

RegistrationCommands::CancelResult::Kind cancel(const Desk& d, qint32 dj)
{
    RegistrationCommands::CancelInput in;
    in.id = dj;
    in.office = kOffice;
    in.dateText = today().toString(Qt::ISODate);
    in.userCode = d.userCode;
    in.now = now();
    return RegistrationStore::cancel(d.db, in).kind;
}

std::optional<PendingOwner> classifyOwner(const Desk& d, const Ownership& period)
{
    PendingOwner p;
    p.period = period;
    p.months = SpaceStore::ownerReceivables(d.db, period.id);
    p.plan = OwnerSettlement::Classify(p.months, period.start, today());
    if (p.plan.mustCollect())
        return std::nullopt;
    return p;
}

bool settleOwner(const Desk& d, const PendingOwner& p)
{
    return SpaceStore::settleOwner(d.db, p.period.id, p.months, p.plan, p.period.start, false, now());
}

} // namespace
} // namespace Act

// ---- the rules ----------------------------------------------------------------

namespace {

QString ticketKey(const QVariant& book, const QVariant& number)
{
    return Sql::code(Sql::textOf(book)).toUpper() + QLatin1Char('/') + Sql::textOf(number).trimmed();
}

bool hasText(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

struct MonthRow {
    qint64 id = 0;
    qint64 dj = 0, cw = 0;
    Decimal amount;
    bool collected = false, settled = false;
    QString ticket; // book/number, empty without
    QString method, order, voucher;
    QString month, item;  // ZJ_CNY, ZJ_LX
    bool difference = false; // a discount's difference row (ZJ_BDRQ)
    std::optional<Decimal> share; // 收入
};

} // namespace

QList<Violation> check(const QSqlDatabase& db)
{
    QList<Violation> out;
    const auto exact = [&](const QString& what, const QVariant& v) {
        const Decimal d = Decimal::fromSql(v);
        if (d.rounded(2) != d)
            out << Violation{Rule::InexactAmount, what, d.toPlain()};
    };

    QList<MonthRow> months;
    {
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ZJ_ID, DJ_ID, CW_ID, ZJ_JE, ZJ_SKRQ, ZJ_Jzrq, 票据入库单编号, 发票号码,"
                                                   " 收款方式, 交易订单号, 退款凭证编号, ZJ_CNY, ZJ_LX, ZJ_BDRQ, 收入 FROM WYZJ ORDER BY ZJ_ID"));
        while (q.next()) {
            MonthRow m;
            m.id = q.value(0).toLongLong();
            m.dj = q.value(1).toLongLong();
            m.cw = q.value(2).toLongLong();
            m.amount = Decimal::fromSql(q.value(3));
            exact(QStringLiteral("month %1").arg(m.id), q.value(3));
            m.collected = hasText(q.value(4));
            m.settled = hasText(q.value(5));
            if (hasText(q.value(7)))
                m.ticket = ticketKey(q.value(6), q.value(7));
            m.method = Sql::textOf(q.value(8)).trimmed();
            m.order = Sql::textOf(q.value(9)).trimmed();
            m.voucher = Sql::textOf(q.value(10)).trimmed();
            m.month = Sql::textOf(q.value(11)).trimmed();
            m.item = Sql::code(Sql::textOf(q.value(12))).toUpper();
            m.difference = hasText(q.value(13));
            if (!q.value(14).isNull())
                m.share = Decimal::fromSql(q.value(14));
            months << m;
        }
    }

    // The books: each number once, and the issued, unvoided tickets by key.
    struct Ticket {
        Decimal amount;
        bool preIssued = false;
    };
    QHash<QString, int> rowsOfKey;
    QMap<QString, Ticket> issued;
    {
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 入库单编号, 票据编号, 开票日期, 作废日期, 金额, 预开 FROM 票据 ORDER BY ID"));
        while (q.next()) {
            const QString key = ticketKey(q.value(0), q.value(1));
            if (++rowsOfKey[key] == 2)
                out << Violation{Rule::NumberTwice, key, QStringLiteral("two rows")};
            exact(QStringLiteral("ticket ") + key, q.value(4));
            if (hasText(q.value(2)) && !hasText(q.value(3)))
                issued.insert(key, Ticket{Decimal::fromSql(q.value(4)), q.value(5).toInt() != 0});
        }
    }

    QHash<QString, Decimal> monthsOfTicket;
    QHash<QString, Decimal> monthsOfVoucher;
    QSet<QString> ordersOnMonths;
    for (const MonthRow& m : months) {
        if (!m.ticket.isEmpty())
            monthsOfTicket[m.ticket] += m.amount;
        if (!m.voucher.isEmpty())
            monthsOfVoucher[m.voucher] += m.amount;
        if (!m.order.isEmpty())
            ordersOnMonths.insert(m.order);
        if (!m.collected)
            continue;
        const QString subject = QStringLiteral("month %1").arg(m.id);
        if (m.ticket.isEmpty() || !issued.contains(m.ticket))
            out << Violation{Rule::CollectedWithoutTicket, subject, m.ticket.isEmpty() ? QStringLiteral("no ticket") : m.ticket};
        if (m.method.isEmpty())
            out << Violation{Rule::CollectedWithoutMethod, subject, m.ticket};
        if (!m.order.isEmpty() && m.method != QStringLiteral("微信") && m.method != QStringLiteral("支付宝"))
            out << Violation{Rule::ScanCollectedOtherwise, subject, m.order + QStringLiteral(" collected as ") + m.method};
    }
    for (auto t = issued.cbegin(); t != issued.cend(); ++t) {
        const Decimal sum = monthsOfTicket.value(t.key());
        if (sum != t->amount)
            out << Violation{Rule::TicketAmount, t.key(), t->amount.toString(2) + QStringLiteral(" on the ticket, ") + sum.toString(2) +
                                                              QStringLiteral(" on its months")};
    }

    // Each issued ticket's lines add up to its amount, and each line is of
    // an item its months bill; the shares (收入) of its months of an item add
    // up to the lines of that item.
    {
        QHash<QString, Decimal> linesOfTicket;
        QHash<QString, QHash<QString, Decimal>> lineOfItem;
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 入库单编号, 票据编号, 金额, 收费项目代号 FROM 票据开票数据 ORDER BY ID"));
        while (q.next()) {
            const QString key = ticketKey(q.value(0), q.value(1));
            if (!issued.contains(key))
                continue;
            const Decimal amount = Decimal::fromSql(q.value(2));
            linesOfTicket[key] += amount;
            lineOfItem[key][Sql::code(Sql::textOf(q.value(3))).toUpper()] += amount;
        }
        QHash<QString, QSet<QString>> itemsOfTicket;
        QHash<QString, QHash<QString, Decimal>> sharesOfItem;
        QSet<QString> withoutShare;
        for (const MonthRow& m : months) {
            if (m.ticket.isEmpty())
                continue;
            itemsOfTicket[m.ticket].insert(m.item);
            if (m.share)
                sharesOfItem[m.ticket][m.item] += *m.share;
            else
                withoutShare.insert(m.ticket);
        }
        for (auto t = lineOfItem.cbegin(); t != lineOfItem.cend(); ++t) {
            const Decimal sum = linesOfTicket.value(t.key());
            if (sum != issued.value(t.key()).amount)
                out << Violation{Rule::TicketLines, t.key(), issued.value(t.key()).amount.toString(2) + QStringLiteral(" on the ticket, ") +
                                                                 sum.toString(2) + QStringLiteral(" on its lines")};
            QStringList items = t->keys();
            std::sort(items.begin(), items.end());
            for (const QString& item : items) {
                if (!itemsOfTicket.value(t.key()).contains(item)) {
                    out << Violation{Rule::TicketLineItem, t.key(), QStringLiteral("item ") + item};
                    continue;
                }
                if (withoutShare.contains(t.key()))
                    continue;
                const Decimal shares = sharesOfItem.value(t.key()).value(item);
                if (shares != t->value(item))
                    out << Violation{Rule::ShareLine, t.key() + QStringLiteral(" item ") + item,
                                     t->value(item).toString(2) + QStringLiteral(" on its lines, ") + shares.toString(2) +
                                         QStringLiteral(" in its months' shares")};
            }
        }
    }

    // Each payer is billed a month of an item once; a discount's differences
    // bring a paid month to the discounted fee, once.
    {
        QHash<QString, int> bills;
        QHash<QString, Decimal> billed;
        QSet<QString> withDifference;
        QStringList order;
        for (const MonthRow& m : months) {
            const QString key = (m.dj != 0 ? QStringLiteral("registration %1").arg(m.dj) : QStringLiteral("ownership %1").arg(m.cw)) +
                                QLatin1Char(' ') + m.month + QLatin1Char(' ') + m.item;
            if (!billed.contains(key))
                order << key;
            billed[key] += m.amount;
            if (m.difference) {
                if (m.dj != 0)
                    withDifference.insert(key);
            } else if (++bills[key] == 2) {
                out << Violation{Rule::BilledTwice, key, QStringLiteral("month %1").arg(m.id)};
            }
        }
        if (!withDifference.isEmpty()) {
            // The fee of a registration's item for a month: the latest fee
            // row of the item begun by the month's first day.
            QHash<QString, QList<std::pair<QDate, Decimal>>> fees;
            QSqlQuery f = Sql::exec(db, QStringLiteral("SELECT 车位收费项目表.登记ID, 车位收费项目表.项目代号, 车位收费项目表.开始日期,"
                                                       " 车位收费项目表.实收金额 FROM 车位收费项目表 INNER JOIN 车位申请登记表"
                                                       " ON 车位申请登记表.登记ID = 车位收费项目表.登记ID"
                                                       " WHERE 车位申请登记表.结账日期 IS NULL ORDER BY 车位收费项目表.ID"));
            while (f.next())
                fees[QStringLiteral("registration %1 ").arg(f.value(0).toLongLong()) + Sql::code(Sql::textOf(f.value(1))).toUpper()]
                    << std::pair{QDate::fromString(Sql::textOf(f.value(2)).left(10), Qt::ISODate), Decimal::fromSql(f.value(3))};
            for (const QString& key : order) {
                if (!withDifference.contains(key))
                    continue;
                const QStringList parts = key.split(QLatin1Char(' '));
                const QString feeKey = parts[0] + QLatin1Char(' ') + parts[1] + QLatin1Char(' ') + parts[3];
                if (!fees.contains(feeKey))
                    continue; // settled: its months are the settlement's
                const QDate first = Months::firstDay(parts[2].toInt());
                std::optional<Decimal> fee;
                for (const auto& [start, amount] : fees.value(feeKey))
                    if (start.isValid() && start <= first)
                        fee = amount;
                if (fee && *fee != billed.value(key))
                    out << Violation{Rule::DifferenceSum, key, billed.value(key).toString(2) + QStringLiteral(" billed, ") +
                                                               fee->toString(2) + QStringLiteral(" the fee")};
            }
        }
    }

    // Each scan payment is carried by the months it paid, unless the ledger
    // refused them after the payment (recorded unapplied); and each payment
    // the service made is recorded once.
    {
        QSet<QString> unapplied;
        QSqlQuery left = Sql::exec(db, QStringLiteral("SELECT 交易单号 FROM 外部请求日志 WHERE 未入账 = 1"));
        while (left.next())
            unapplied << Sql::textOf(left.value(0));
        QHash<QString, int> recorded;
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 交易单号, DJ_ID FROM 微信交易记录 ORDER BY ID"));
        while (q.next()) {
            const QString order = Sql::textOf(q.value(0)).trimmed();
            ++recorded[order];
            if (!ordersOnMonths.contains(order) && !unapplied.contains(order))
                out << Violation{Rule::ScanTwice, order, QStringLiteral("registration ") + Sql::textOf(q.value(1))};
        }
        QSqlQuery done = Sql::exec(db, QStringLiteral("SELECT 交易单号 FROM 外部请求日志 WHERE 对方 = ? AND 状态 = ?"),
                                   {OutsideRequests::partyText(OutsideRequests::Party::QrPayment),
                                    OutsideRequests::stateText(OutsideRequests::State::Done)});
        while (done.next()) {
            const QString order = Sql::textOf(done.value(0));
            if (recorded.value(order) != 1)
                out << Violation{Rule::PaymentRecordedTwice, order, QStringLiteral("%1 transaction rows").arg(recorded.value(order))};
        }
    }

    // Each refund voucher of a settlement refunds what its months were billed.
    {
        QHash<QString, Decimal> vouchers;
        QStringList order;
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 报销单表.报销单编号, 报销单明细.金额 FROM 报销单表 INNER JOIN 报销单明细"
                                                   " ON 报销单表.报销单ID = 报销单明细.报销单ID WHERE 报销单表.报销单类型 = ?"
                                                   " ORDER BY 报销单表.报销单ID, 报销单明细.ID"),
                                {RefundVoucher::Kind});
        while (q.next()) {
            const QString number = Sql::textOf(q.value(0)).trimmed();
            if (!vouchers.contains(number))
                order << number;
            vouchers[number] += Decimal::fromSql(q.value(1));
            exact(QStringLiteral("voucher ") + number, q.value(1));
        }
        for (const QString& number : order) {
            const Decimal sum = monthsOfVoucher.value(number);
            if (sum != vouchers.value(number))
                out << Violation{Rule::RefundTwice, number, vouchers.value(number).toString(2) + QStringLiteral(" on the voucher, ") +
                                                                sum.toString(2) + QStringLiteral(" on its months")};
        }
    }

    // A settled account has nothing left open.
    {
        QSet<qint64> settledDj, settledCw;
        QSqlQuery r = Sql::exec(db, QStringLiteral("SELECT 登记ID FROM 车位申请登记表 WHERE 结账日期 IS NOT NULL"));
        while (r.next())
            settledDj.insert(r.value(0).toLongLong());
        QSqlQuery c = Sql::exec(db, QStringLiteral("SELECT ID FROM 车位产权 WHERE 结账日期 IS NOT NULL"));
        while (c.next())
            settledCw.insert(c.value(0).toLongLong());
        for (const MonthRow& m : months) {
            if (m.collected || m.settled)
                continue;
            if (m.dj != 0 && settledDj.contains(m.dj))
                out << Violation{Rule::SettledOpenMonth, QStringLiteral("registration %1").arg(m.dj), QStringLiteral("month %1").arg(m.id)};
            if (m.cw != 0 && settledCw.contains(m.cw))
                out << Violation{Rule::SettledOpenMonth, QStringLiteral("ownership %1").arg(m.cw), QStringLiteral("month %1").arg(m.id)};
        }
    }

    // A month held by a request without its outcome stays as it was when
    // the request was journaled: no road and no desk took it meanwhile.
    {
        QHash<qint64, const MonthRow*> byId;
        for (const MonthRow& m : months)
            byId.insert(m.id, &m);
        QSqlQuery h = Sql::exec(db, QStringLiteral("SELECT H.对象ID, H.请求ID FROM 外部请求占用 H JOIN 外部请求日志 L ON L.ID = H.请求ID"
                                                   " WHERE H.类别 = '月份' AND L.入账中 = 0"));
        while (h.next()) {
            const MonthRow* m = byId.value(h.value(0).toLongLong());
            if (!m || m->collected || m->settled || !m->order.isEmpty() || !m->ticket.isEmpty())
                out << Violation{Rule::HeldMonthTaken, QStringLiteral("month %1").arg(h.value(0).toLongLong()),
                                 QStringLiteral("request %1").arg(h.value(1).toLongLong())};
        }
    }
    return out;
}

// ---- the year -----------------------------------------------------------------

QString Finding::text() const
{
    return QStringLiteral("seed %1, step %2 (%3, desk %4: %5): %6")
        .arg(seed)
        .arg(step)
        .arg(month, desk, action, violation.text());
}

Options scaled(quint32 seed, int scale)
{
    Options o;
    o.seed = seed;
    scale = std::max(1, scale);
    o.registrations *= scale;
    o.ownerships *= scale;
    o.stepsPerMonth *= scale;
    return o;
}

int scaleFromEnvironment()
{
    bool ok = false;
    const int n = qEnvironmentVariable("TOLVANE_SIM_SCALE").toInt(&ok);
    return ok && n > 0 ? n : 1;
}

bool traceFromEnvironment()
{
    const QString v = qEnvironmentVariable("TOLVANE_SIM_TRACE");
    return !v.isEmpty() && v != QStringLiteral("0");
}

QList<quint32> seedsFromEnvironment(quint32 byDefault)
{
    bool ok = false;
    const quint32 one = qEnvironmentVariable("TOLVANE_SIM_SEED").toUInt(&ok);
    if (ok)
        return {one};
    // n: the seeds 1 to n; a-b: the seeds a to b, so a sweep can be shared
    // between processes.
    const QString sweep = qEnvironmentVariable("TOLVANE_SIM_SEEDS");
    quint32 first = 1;
    quint32 last = sweep.toUInt(&ok);
    if (!ok && sweep.count(QLatin1Char('-')) == 1) {
        bool firstOk = false;
        first = sweep.section(QLatin1Char('-'), 0, 0).toUInt(&firstOk);
        last = sweep.section(QLatin1Char('-'), 1, 1).toUInt(&ok);
        ok = ok && firstOk && first > 0 && first <= last;
    }
    if (!ok || last == 0) {
        first = 1;
        last = byDefault;
    }
    QList<quint32> out;
    for (quint32 s = first; s <= last; ++s)
        out << s;
    return out;
}

namespace {

const int kBusyTimeoutMs = 30000;

// The actions that move money.
const QStringList kMoneyActions{QStringLiteral("collect"), QStringLiteral("pre-issue"), QStringLiteral("scan"),
                                QStringLiteral("record-scan"), QStringLiteral("prepaid"), QStringLiteral("settle-invoice"),
                                QStringLiteral("settle-voucher"), QStringLiteral("settle-clear")};

QSqlDatabase openDesk(const QString& connection, const QString& path, bool serverRoad)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    if (serverRoad) {
        // One cache for both desks, read uncommitted: a desk's open
        // transaction keeps no lock against the other desk until it writes,
        // and what the other desk commits meanwhile is what it reads next,
        // as on the server.
        db.setDatabaseName(QStringLiteral("file:") + path + QStringLiteral("?cache=shared"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(kBusyTimeoutMs));
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    if (!db.open())
        throw Sql::errorOf(db.lastError());
    Dialect::prepareEmbedded(db);
    if (serverRoad) {
        Sql::exec(db, QStringLiteral("PRAGMA read_uncommitted = 1"));
        Sql::takeWriteLockAtBegin(db, false);
    }
    return db;
}

// One year: the desks take turns at random, each from what it last listed.
class Year {
public:
    Year(const QString& path, const Options& o) : o_(o), rng_(o.seed)
    {
        // Whatever the stores keep in hashes, a seed runs the same year.
        QHashSeed::setDeterministicGlobalSeed();
        const QString tag = QStringLiteral("office-year-%1-").arg(quintptr(this));
        desks_[0].name = QStringLiteral("A");
        desks_[0].userCode = QStringLiteral("1001");
        desks_[0].userName = QStringLiteral("张丽");
        desks_[1].name = QStringLiteral("B");
        desks_[1].userCode = QStringLiteral("1002");
        desks_[1].userName = QStringLiteral("王强");
        for (int i = 0; i < 2; ++i) {
            names_[i] = tag + desks_[i].name;
            desks_[i].db = openDesk(names_[i], path, o_.serverRoad);
        }
        Schema::upgrade(desks_[0].db);
        office_ = seedOffice(desks_[0].db, o_, rng_);
        spaces_ = o_.registrations;
        for (Desk& d : desks_) {
            d.tree = Act::treeOf(d);
            d.free = Act::freeNumbers(d);
        }
        if (o_.serverRoad)
            Sql::setBeforeStatement([this](const QSqlDatabase& db, const QString& sql) { between(db, sql); });
    }
    ~Year()
    {
        QHashSeed::resetRandomGlobalSeed();
        Sql::setBeforeStatement({});
        for (Desk& d : desks_) {
            Sql::takeWriteLockAtBegin(d.db, true);
            d.db.close();
        }
        for (Desk& d : desks_)
            d = Desk{};
        for (const QString& n : names_)
            QSqlDatabase::removeDatabase(n);
    }

    Result run()
    {
        for (int i = 0; i < o_.months; ++i) {
            int month = o_.firstMonth;
            for (int k = 0; k < i; ++k)
                month = Months::next(month);
            month_ = Months::text(month);
            const QDate first = Months::firstDay(month);
            Clock::set(QDateTime(first, QTime(8, 0)));
            register_(first);
            act(desks_[0], QStringLiteral("generate"), [&] { return Act::generate(desks_[0], month) > 0 ? Outcome::Done : Outcome::Refused; });
            for (int s = 0; s < o_.stepsPerMonth; ++s) {
                const int day = 1 + s * (first.daysInMonth() - 1) / std::max(1, o_.stepsPerMonth);
                Clock::set(QDateTime(first.addDays(day - 1), QTime(9, 0).addSecs(s * 7)));
                step(desks_[rng_() % 2]);
                const bool planted = plant();
                if (planted || o_.checkEvery <= 1 || result_.steps % o_.checkEvery == 0 || s + 1 == o_.stepsPerMonth)
                    verify();
            }
        }
        Clock::reset();
        return result_;
    }

private:
    int pick(int n) { return n <= 0 ? 0 : int(rng_() % quint32(n)); }

    // Just before a desk's first update or delete inside its transaction, on
    // the server's road: now and then the other desk takes a step there.
    // Not after its first write: the other desk would read what is not
    // committed, which the server never shows it.
    void between(const QSqlDatabase& db, const QString& sql)
    {
        const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (verb == QStringLiteral("BEGIN")) {
            wrote_.remove(db.connectionName());
            return;
        }
        const bool write = verb == QStringLiteral("UPDATE") || verb == QStringLiteral("DELETE") || verb == QStringLiteral("INSERT");
        if (!write || Sql::Transaction::depth(db.connectionName()) == 0 || wrote_.contains(db.connectionName()))
            return;
        wrote_.insert(db.connectionName());
        if (quiet_ || waiting_ || verb == QStringLiteral("INSERT"))
            return;
        Desk* self = nullptr;
        for (Desk& d : desks_)
            if (d.db.connectionName() == db.connectionName())
                self = &d;
        if (!self || !chance(o_.interleavePercent))
            return;
        ++result_.interleaved;
        const QString desk = lastDesk_, action = lastAction_;
        // Mostly on the payer the desk is writing for.
        const qint64 payer = action.section(QStringLiteral("registration "), 1, 1).section(QLatin1Char(' '), 0, 0).toLongLong();
        waiting_ = true;
        focus_ = payer;
        const auto back = qScopeGuard([&] {
            waiting_ = false;
            focus_ = 0;
            lastDesk_ = desk;
            lastAction_ = action;
        });
        step(other(*self));
    }

    // The damage of a test, once, after the step it first finds its target.
    bool plant()
    {
        if (!o_.plant || result_.planted != 0 || result_.steps < o_.plantFrom)
            return false;
        quiet_ = true;
        const auto back = qScopeGuard([&] { quiet_ = false; });
        Sql::Transaction tx(desks_[0].db, Sql::Transaction::Write);
        if (!o_.plant(desks_[0].db))
            return false;
        tx.commit();
        result_.planted = result_.steps;
        return true;
    }

    // New parkers on new spaces while the office has fewer than it began
    // with, so that it keeps its money actions through the year.
    void register_(const QDate& on)
    {
        const int open = Sql::scalar(desks_[0].db, QStringLiteral("SELECT COUNT(*) FROM 车位申请登记表"
                                                                  " WHERE 注销日期 IS NULL AND 结账日期 IS NULL")).toInt();
        for (int n = open; n < o_.registrations; ++n)
            act(desks_[0], QStringLiteral("register space %1").arg(spaces_ + 1), [&] {
                quiet_ = true;
                const auto back = qScopeGuard([&] { quiet_ = false; });
                Sql::Transaction tx(desks_[0].db, Sql::Transaction::Write);
                addParker(desks_[0].db, ++spaces_, on, rng_);
                tx.commit();
                return Outcome::Done;
            });
    }
    bool chance(int percent) { return pick(100) < percent; }

    // Runs one action; an AppError from a store is a refusal (it writes nothing).
    template <class F>
    void act(Desk& d, const QString& action, F&& f)
    {
        ++result_.steps;
        lastDesk_ = d.name;
        lastAction_ = action;
        const QString kind = action.section(QLatin1Char(' '), 0, 0);
        QString outcome;
        const auto mine = qScopeGuard([&] {
            lastDesk_ = d.name;
            lastAction_ = action;
        });
        try {
            if (f() == Outcome::Done) {
                ++result_.done[kind];
                if (kMoneyActions.contains(kind))
                    ++result_.moneyByMonth[month_];
                outcome = QStringLiteral("done");
            } else {
                ++result_.refused[kind];
                outcome = QStringLiteral("refused");
            }
        } catch (const AppError& e) {
            ++result_.refused[kind];
            outcome = QStringLiteral("refused: ") + e.description();
        }
        if (o_.trace)
            qInfo().noquote() << QStringLiteral("step %1 %2 %3 desk %4: %5 -> %6")
                                     .arg(result_.steps)
                                     .arg(month_, today().toString(Qt::ISODate), d.name, action, outcome);
    }

    void verify()
    {
        QList<Violation> now = check(desks_[0].db);
        now << pendingViolations_;
        pendingViolations_.clear();
        // A settlement between its ticket and its clearing has a ticket its
        // months do not carry yet: only one dropped on the way counts.
        QSet<QString> inFlight;
        for (const Desk& d : desks_)
            if (d.settlement && !d.settlement->ticket.number.isEmpty())
                inFlight.insert(d.settlement->ticket.book + QLatin1Char('/') + d.settlement->ticket.number);
        for (const Violation& v : now) {
            const bool ofTicket = v.rule == Rule::TicketAmount || v.rule == Rule::TicketLines || v.rule == Rule::TicketLineItem ||
                                  v.rule == Rule::ShareLine;
            if (ofTicket && inFlight.contains(v.subject.section(QStringLiteral(" item "), 0, 0)))
                continue;
            const QString key = v.rule + QLatin1Char('|') + v.subject;
            if (seen_.contains(key))
                continue;
            seen_.insert(key);
            result_.findings << Finding{o_.seed, result_.steps, month_, lastDesk_, lastAction_, v};
        }
    }

    qint64 anyRegistration(const Desk& d)
    {
        if (focus_ != 0 && chance(80))
            return focus_;
        return d.tree.isEmpty() ? 0 : d.tree[pick(int(d.tree.size()))];
    }

    // The unpaid months of the desk's listing, oldest first: 1 to 3 of them.
    QList<Cashier::Receivable> tickable(const Desk& d, qint64 dj)
    {
        QList<Cashier::Receivable> unpaid;
        for (const Cashier::Receivable& r : d.listings.value(dj))
            if (r.paidDate.isEmpty() && r.scanOrder.isEmpty())
                unpaid << r;
        std::sort(unpaid.begin(), unpaid.end(), [](const auto& a, const auto& b) { return a.month < b.month; });
        return unpaid.mid(0, 1 + pick(3));
    }

    std::optional<TicketStock::FreeNumber> takeNumber(Desk& d)
    {
        if (d.free.isEmpty())
            d.free = Act::freeNumbers(d);
        if (d.free.isEmpty())
            return std::nullopt;
        return d.free.takeFirst();
    }

    void collectAt(Desk& d, bool preIssue)
    {
        const qint64 dj = anyRegistration(d);
        const QList<Cashier::Receivable> months = tickable(d, dj);
        if (months.isEmpty())
            return list(d, dj);
        const std::optional<TicketStock::FreeNumber> number = takeNumber(d);
        if (!number)
            return;
        act(d, QStringLiteral("%1 registration %2").arg(preIssue ? "pre-issue" : "collect").arg(dj),
            [&] { return Act::collect(d, dj, months, *number, QStringLiteral("现金"), preIssue); });
        d.listings.remove(dj);
    }

    void list(Desk& d, qint64 dj)
    {
        if (dj == 0)
            return;
        act(d, QStringLiteral("list registration %1").arg(dj), [&] {
            d.listings[dj] = Act::listing(d, dj);
            d.feeRows[dj] = Act::feeRows(d, dj);
            // A scan paid and not recorded is taken up, as the screen does:
            // its months ticked, to be recorded as that scan's collection.
            if (!d.scan)
                for (const Cashier::Receivable& r : d.listings[dj])
                    if (r.paidDate.isEmpty() && !r.scanOrder.isEmpty()) {
                        PendingScan p{dj, r.scanOrder, {}};
                        for (const Cashier::Receivable& m : d.listings[dj])
                            if (m.paidDate.isEmpty() && m.scanOrder == r.scanOrder)
                                p.months << m;
                        d.scan = p;
                        break;
                    }
            return Outcome::Done;
        });
    }

    void step(Desk& d)
    {
        // A desk with work under way goes on with it now and then.
        if (d.settlement && chance(40))
            return settlementStep(d);
        if (d.scan && chance(50))
            return recordScan(d);
        if (d.owner && chance(50))
            return ownerSettle(d);
        if (d.generation && chance(50))
            return writeGeneration(d);
        if (!orphans_.isEmpty() && chance(20))
            return settleOrphan(d);
        switch (pick(20)) {
        case 0:
            act(d, QStringLiteral("refresh garage"), [&] {
                d.tree = Act::treeOf(d);
                return Outcome::Done;
            });
            return;
        case 1:
        case 2:
        case 3: return list(d, anyRegistration(d));
        case 4:
        case 5:
        case 6: return collectAt(d, false);
        case 7: return collectAt(d, true);
        case 8: return startScan(d);
        case 9: return prepay(d);
        case 10: return discount(d);
        case 11: return endFeeRow(d);
        case 12: return startSettlement(d);
        case 13: return startOwner(d);
        case 14: return voidNumber(d);
        case 15: return whitelist(d);
        case 16: return listGeneration(d);
        case 17: return redLetter(d);
        case 18: return busy(d);
        default:
            act(d, QStringLiteral("refresh numbers"), [&] {
                d.free = Act::freeNumbers(d);
                return Outcome::Done;
            });
        }
    }

    Desk& other(const Desk& d) { return &d == &desks_[0] ? desks_[1] : desks_[0]; }

    // A scan: the operator lists the parker afresh, ticks and scans; the
    // cashier checks the months before the payer is charged, then the
    // payment is taken and recorded. Its money is taken by then: a recording
    // refused leaves a payment nobody can see.
    void startScan(Desk& d)
    {
        if (d.scan)
            return;
        const qint64 dj = anyRegistration(d);
        if (dj == 0)
            return;
        list(d, dj);
        if (d.scan)
            return; // a scan paid and not recorded was taken up
        const QList<Cashier::Receivable> months = tickable(d, dj);
        if (months.isEmpty())
            return;
        const QString order = QStringLiteral("JY%1%2").arg(d.name).arg(++orders_, 6, 10, QLatin1Char('0'));
        if (orders_ % 7 == 0)
            return killedScan(d, dj, months, order);
        act(d, QStringLiteral("scan registration %1").arg(dj), [&] {
            if (Act::scanCheck(d, dj, months, order) != Outcome::Done)
                return Outcome::Refused; // not charged
            // The other desk may act while the payer pays; only then may
            // the ledger refuse the months, and the payment is still kept
            // (recorded unapplied).
            const int interleaved = result_.interleaved;
            WebStore::ScanRecorded::Kind kind = WebStore::ScanRecorded::Ended;
            bool sent = true;
            try {
                // The desks' clocks stand at the simulated day, the
                // database's at today: a wait decided on a desk's clock
                // lists a request still in its wait at the other desk.
                Desk& other = &d == &desks_[0] ? desks_[1] : desks_[0];
                const auto inWait = [&](qint64 id) {
                    for (const OutsideRequests::Entry& e : OutsideRequests::pending(other.db, kOffice))
                        if (e.id == id)
                            pendingViolations_ << Violation{Rule::ListedInItsWait, order, QStringLiteral("request %1").arg(id)};
                };
                kind = Act::scan(d, dj, months, order, Act::Pace(orders_ % 4), &sent, inWait);
            } catch (const AppError& e) {
                pendingViolations_ << Violation{Rule::ScanChargedRefused, order, e.description()};
                throw;
            }
            if (!sent)
                return Outcome::Refused; // not charged
            const Outcome out = kind == WebStore::ScanRecorded::Applied ? Outcome::Done : Outcome::Refused;
            if (out == Outcome::Done)
                d.scan = PendingScan{dj, order, months};
            else if (kind != WebStore::ScanRecorded::Unapplied || result_.interleaved == interleaved)
                pendingViolations_ << Violation{Rule::ScanChargedRefused, order, QStringLiteral("registration %1, months %2").arg(dj).arg(statesOf(months))};
            return out;
        });
        d.listings.remove(dj);
    }

    // A scan journaled by a desk whose program is then killed during the
    // wait: its request stays sent, its months held, until a desk settles it.
    struct Orphan {
        qint64 id = 0;
        qint64 dj = 0;
        QList<Cashier::Receivable> months;
        QString order;
    };
    void killedScan(Desk& d, qint64 dj, const QList<Cashier::Receivable>& months, const QString& order)
    {
        act(d, QStringLiteral("scan-killed registration %1").arg(dj), [&] {
            const WebStore::QrRecord r = Act::qrRecord(dj, months, order);
            const qint64 id = OutsideRequests::record(d.db, WebStore::scanRequest(r, QStringLiteral("28"), {}, d.userCode), now(),
                                                      [&] { return WebStore::checkScanMonths(d.db, r); })
                                  .id;
            if (id == 0)
                return Outcome::Refused;
            // The program that sent it is gone.
            Sql::exec(d.db, QStringLiteral("UPDATE 外部请求日志 SET 进程标识 = 'killed' WHERE ID = ?"), {id});
            orphans_ << Orphan{id, dj, months, order};
            return Outcome::Done;
        });
        d.listings.remove(dj);
    }

    // The operator settles the first request of a killed program: listed at
    // once, it is recorded as paid (its order on the months) or not paid.
    void settleOrphan(Desk& d)
    {
        const Orphan o = orphans_.takeFirst();
        act(d, QStringLiteral("settle-killed registration %1").arg(o.dj), [&] {
            bool listed = false;
            for (const OutsideRequests::Entry& e : OutsideRequests::pending(d.db, kOffice))
                listed = listed || e.id == o.id;
            if (!listed)
                pendingViolations_ << Violation{Rule::OrphanNotListed, o.order, QStringLiteral("request %1").arg(o.id)};
            if (o.id % 2 == 0) {
                HostFindings::found(d.db, OutsideRequests::read(d.db, o.id), OutsideRequests::Said::NotMade, {}, now());
                return Outcome::Refused;
            }
            const WebStore::ScanRecorded::Kind kind =
                ScanAnswers::found(d.db, o.id, Act::qrRecord(o.dj, o.months, o.order).payment, now()).kind;
            return kind == WebStore::ScanRecorded::Applied ? Outcome::Done : Outcome::Refused;
        });
        d.listings.remove(o.dj);
    }

    // The months as they are now, for a finding's detail.
    QString statesOf(const QList<Cashier::Receivable>& months)
    {
        QStringList out;
        for (const Cashier::Receivable& m : months) {
            const Ledger::Month now = Ledger::read(desks_[0].db, m.zjId);
            out << QStringLiteral("%1 %2 %3").arg(m.month).arg(int(now.state)).arg(now.amount == m.amount ? "as listed" : "repriced");
        }
        return out.join(QStringLiteral(", "));
    }

    // The generation window lists its payers for this month or the next;
    // 生成 comes later, after whatever the desks did meanwhile.
    void listGeneration(Desk& d)
    {
        if (d.generation)
            return;
        const int month = chance(50) ? Months::number(month_) : Months::next(Months::number(month_));
        act(d, QStringLiteral("generation-list %1").arg(month), [&] {
            d.generation = PendingGeneration{month, Act::generationList(d, month)};
            return Outcome::Done;
        });
    }

    void writeGeneration(Desk& d)
    {
        const PendingGeneration g = *d.generation;
        d.generation.reset();
        act(d, QStringLiteral("generation-write %1").arg(g.month),
            [&] { return Act::generateListed(d, g.month, g.payers) > 0 ? Outcome::Done : Outcome::Refused; });
    }

    // A tax-control invoice printed on the first number the desk lists free
    // and refunded in red letters on its last one.
    void redLetter(Desk& d)
    {
        if (d.free.size() < 3)
            return;
        const TicketStock::FreeNumber printed = d.free.takeFirst();
        const TicketStock::FreeNumber negative = d.free.takeLast();
        act(d, QStringLiteral("red-letter %1 on %2").arg(printed.number, negative.number),
            [&] { return Act::redLetter(d, printed, negative); });
    }

    // The desk holds the database's write lock while the other desk takes a
    // step, which finds the database busy at its first write (no wait) and
    // must write nothing.
    void busy(Desk& d)
    {
        if (waiting_ || Sql::Transaction::depth(d.db.connectionName()) > 0)
            return;
        Desk& o = other(d);
        act(d, QStringLiteral("busy"), [&] {
            Sql::exec(d.db, QStringLiteral("BEGIN IMMEDIATE"));
            return Outcome::Done;
        });
        Sql::exec(o.db, QStringLiteral("PRAGMA busy_timeout = 0"));
        waiting_ = true;
        step(o);
        waiting_ = false;
        Sql::exec(o.db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
        Sql::exec(d.db, QStringLiteral("ROLLBACK"));
    }

    // 确定 after a paid scan: the scanned months recorded as a wallet collection.
    void recordScan(Desk& d)
    {
        const PendingScan p = *d.scan;
        d.scan.reset();
        const std::optional<TicketStock::FreeNumber> number = takeNumber(d);
        if (!number)
            return;
        act(d, QStringLiteral("record-scan registration %1").arg(p.dj),
            [&] { return Act::collect(d, p.dj, p.months, *number, QStringLiteral("微信"), false, p.order); });
        d.listings.remove(p.dj);
    }

    void prepay(Desk& d)
    {
        const qint64 dj = anyRegistration(d);
        if (dj == 0)
            return;
        const int months = QList<int>{3, 6, 12}[pick(3)];
        act(d, QStringLiteral("prepaid registration %1").arg(dj), [&] { return Act::prepaid(d, dj, months); });
        d.listings.remove(dj);
    }

    void discount(Desk& d)
    {
        const qint64 dj = anyRegistration(d);
        const QList<RegistrationFees::LoadedItem> rows = d.feeRows.value(dj);
        if (rows.isEmpty())
            return list(d, dj);
        const RegistrationFees::LoadedItem item = rows[pick(int(rows.size()))];
        act(d, QStringLiteral("discount registration %1 item %2").arg(dj).arg(item.code), [&] { return Act::discount(d, dj, item); });
    }

    // 终止 on a row of the fee rows the desk shows (the garage's own item
    // cannot be ended there).
    void endFeeRow(Desk& d)
    {
        QList<qint64> shown;
        for (auto i = d.feeRows.cbegin(); i != d.feeRows.cend(); ++i)
            for (const RegistrationFees::LoadedItem& r : i.value())
                if (r.code.trimmed() != kGarageItem && !shown.contains(i.key()))
                    shown << i.key();
        if (shown.isEmpty())
            return;
        std::sort(shown.begin(), shown.end());
        const qint64 dj = shown[pick(int(shown.size()))];
        QList<RegistrationFees::LoadedItem> rows;
        for (const RegistrationFees::LoadedItem& r : d.feeRows.value(dj))
            if (r.code.trimmed() != kGarageItem)
                rows << r;
        const RegistrationFees::LoadedItem row = rows[pick(int(rows.size()))];
        // What the row is now, read to check the answer against.
        const bool open = Sql::exists(desks_[0].db, QStringLiteral("SELECT 1 FROM 车位收费项目表 WHERE ID = ? AND 终止日期 IS NULL"), {row.id});
        act(d, QStringLiteral("end-fee-row registration %1 row %2").arg(dj).arg(row.id), [&] {
            const Outcome out = Act::endFeeRow(d, dj, row.id);
            if (out == Outcome::Done && !open)
                pendingViolations_ << Violation{Rule::FeeRowEndedTwice, QStringLiteral("fee row %1").arg(row.id),
                                                QStringLiteral("registration %1").arg(dj)};
            return out;
        });
        d.feeRows.remove(dj);
    }

    // The whitelist panel after a look at the registration: its end date
    // against the latest month of the garage's item paid (or costing nothing).
    void whitelist(Desk& d)
    {
        const qint64 dj = anyRegistration(d);
        if (dj == 0)
            return;
        act(d, QStringLiteral("whitelist registration %1").arg(dj), [&] {
            const QString offered = Act::whitelistEnd(d, dj);
            int latest = 0;
            QSqlQuery q = Sql::exec(desks_[0].db, QStringLiteral("SELECT ZJ_CNY, ZJ_JE, ZJ_SKRQ FROM WYZJ WHERE DJ_ID = ? AND ZJ_LX = ?"),
                                    {dj, kGarageItem});
            while (q.next())
                if (hasText(q.value(2)) || Decimal::fromSql(q.value(1)).isZero())
                    latest = std::max(latest, Months::number(Sql::text(q, 0).trimmed()));
            const QDate first = latest ? Months::firstDay(latest) : QDate();
            const QString expected = latest ? first.addDays(first.daysInMonth() - 1).toString(QStringLiteral("yyyy-MM-dd")) +
                                                  QStringLiteral(" 23:59:59")
                                            : QString();
            if (offered != expected)
                pendingViolations_ << Violation{Rule::WhitelistEnd, QStringLiteral("registration %1").arg(dj),
                                                QStringLiteral("offered \"%1\", paid through \"%2\"").arg(offered, expected)};
            return Outcome::Done;
        });
    }

    void voidNumber(Desk& d)
    {
        if (d.free.size() < 2)
            return;
        // A spoiled number from the far end of the list as the desk last saw it.
        const TicketStock::FreeNumber n = d.free.takeLast();
        act(d, QStringLiteral("void %1").arg(n.number), [&] { return Act::voidNumber(d, n.id) ? Outcome::Done : Outcome::Refused; });
    }

    void startSettlement(Desk& d)
    {
        if (d.settlement)
            return;
        const qint64 dj = anyRegistration(d);
        if (dj == 0)
            return;
        act(d, QStringLiteral("classify registration %1").arg(dj), [&] {
            d.settlement = Act::classify(d, qint32(dj));
            return d.settlement ? Outcome::Done : Outcome::Refused;
        });
    }

    // The next step of the settlement under way. A refused step is settled
    // again as the operator is told: classified afresh, from the first step.
    void settlementStep(Desk& d)
    {
        PendingSettlement& p = *d.settlement;
        const qint32 dj = p.dj;
        const auto again = [&] { d.settlement = Act::classify(d, dj); };
        switch (p.next) {
        case Settlement::PrintInvoice: {
            const std::optional<TicketStock::FreeNumber> number = takeNumber(d);
            if (!number)
                return;
            act(d, QStringLiteral("settle-invoice registration %1").arg(dj), [&] {
                SettlementStepsStore::Outcome out;
                try {
                    out = Act::settlementInvoice(d, p, *number);
                } catch (const AppError&) {
                    again();
                    throw;
                }
                if (out != SettlementStepsStore::Outcome::Done) {
                    d.free = Act::freeNumbers(d);
                    again();
                    return Outcome::Refused;
                }
                p.next = Settlement::NextStep(Settlement::PrintInvoice, !p.classification.refunds.isEmpty());
                return Outcome::Done;
            });
            return;
        }
        case Settlement::RefundVoucher:
            act(d, QStringLiteral("settle-voucher registration %1").arg(dj), [&] {
                std::optional<Ledger::Refusal> refused;
                try {
                    refused = Act::settlementVoucher(d, p);
                } catch (const AppError&) {
                    again();
                    throw;
                }
                if (refused) {
                    again();
                    return Outcome::Refused;
                }
                p.next = Settlement::NextStep(Settlement::RefundVoucher, true);
                return Outcome::Done;
            });
            return;
        case Settlement::ClearLedger:
        case Settlement::Finish:
            act(d, QStringLiteral("settle-clear registration %1").arg(dj), [&] {
                // Settled at the other desk already: a clearing reported
                // done now would settle it twice.
                const QVariant settled = Sql::scalar(desks_[0].db, QStringLiteral("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?"), {dj});
                SettlementStepsStore::Outcome out;
                try {
                    out = Act::settlementClearing(d, p);
                } catch (const AppError&) {
                    again();
                    throw;
                }
                if (out == SettlementStepsStore::Outcome::AccountSettled) {
                    // Settled at the other desk: the operator, told so, leaves it.
                    d.settlement.reset();
                    d.tree.removeAll(dj);
                    return Outcome::Refused;
                }
                if (out != SettlementStepsStore::Outcome::Done) {
                    again();
                    return Outcome::Refused;
                }
                if (hasText(settled))
                    pendingViolations_ << Violation{Rule::SettledTwice, QStringLiteral("registration %1").arg(dj),
                                                    QStringLiteral("settled on ") + Sql::textOf(settled)};
                d.settlement.reset();
                Act::cancel(d, dj);
                d.tree.removeAll(dj);
                return Outcome::Done;
            });
            return;
        }
    }

    void startOwner(Desk& d)
    {
        if (d.owner || office_.ownerships.isEmpty())
            return;
        const Ownership period = office_.ownerships[pick(int(office_.ownerships.size()))];
        if (period.start > today())
            return;
        act(d, QStringLiteral("owner-classify ownership %1").arg(period.id), [&] {
            d.owner = Act::classifyOwner(d, period);
            return d.owner ? Outcome::Done : Outcome::Refused;
        });
    }

    void ownerSettle(Desk& d)
    {
        const PendingOwner p = *d.owner;
        d.owner.reset();
        act(d, QStringLiteral("owner-settle ownership %1").arg(p.period.id),
            [&] { return Act::settleOwner(d, p) ? Outcome::Done : Outcome::Refused; });
    }

    Options o_;
    std::mt19937 rng_;
    Desk desks_[2];
    QString names_[2];
    Office office_;
    Result result_;
    QSet<QString> seen_;
    QList<Violation> pendingViolations_;
    QString month_, lastDesk_, lastAction_;
    int orders_ = 0;
    QList<Orphan> orphans_; // requests of killed programs, not yet settled
    int spaces_ = 0; // the parkers' spaces so far
    bool waiting_ = false; // a desk waits (a lock held, a write to come) while the other takes a step
    bool quiet_ = false;   // the office's own writes (a damage, a new parker): no step between
    qint64 focus_ = 0;     // the registration a desk writes for while the other steps in between
    QSet<QString> wrote_;  // connections that wrote in their open transaction
};

} // namespace

Result run(const QString& path, const Options& o)
{
    Year year(path, o);
    return year.run();
}

} // namespace OfficeYear
