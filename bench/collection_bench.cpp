// Recording a collection on a large ledger: 5,000 registrations with 20
// months each (100,000 receivable rows) and one registration whose twelve
// coming months are collected on one ticket. Times the cashier's recording
// (the ticket looked up while free, each month marked only while unpaid and
// unsettled with its row count checked, the line, the ticket) against the
// same bare statements in one transaction, in the same run. The file is
// kept with a write-ahead journal and opened through the program's own
// connection (its pragmas, its synchronous setting), as a desk opens it;
// both sides write through that connection. Each pass puts the months and
// the ticket back untimed.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

#include "cashier/CashierStore.h"
#include "cashier/InvoiceLines.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "shell/Connection.h"

namespace {

constexpr int kPayers = 5000;
constexpr int kPayer = 4321;

struct Ledger {
    QTemporaryDir dir;
    QList<qint64> ids; // the twelve months collected
    Ledger()
    {
        const QString path = dir.path() + "/bench.db";
        {
            // Created as a new office's file is: write-ahead journal.
            QSqlDatabase made = QSqlDatabase::addDatabase("QSQLITE", "collection_bench_made");
            made.setDatabaseName(path);
            made.open();
            Dialect::prepareEmbedded(made);
            made.close();
        }
        QSqlDatabase::removeDatabase("collection_bench_made");
        if (!OpenDatabase({}, {}, path, {}))
            qFatal("cannot open %s", qPrintable(path));
        const QSqlDatabase db = DbConnection();
        if (Sql::scalar(db, "PRAGMA journal_mode").toString() != "wal")
            qFatal("the ledger is not kept with a write-ahead journal");
        Sql::Transaction tx(db);
        Sql::exec(db, "INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B01', '01')");
        Sql::exec(db, "INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('B01', '00000001')");
        // The payer's registration, still open: a collection is taken only then.
        Sql::exec(db, "INSERT INTO 车位申请登记表 (登记ID) VALUES (?)", {kPayer});
        QSqlQuery zj(db);
        zj.prepare("INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ) VALUES (?, ?, '0501', 300, ?)");
        for (int id = 1; id <= kPayers; ++id)
            for (int m : Months::range(202401, 202508)) {
                zj.addBindValue(id);
                zj.addBindValue(Months::text(m));
                zj.addBindValue(m < 202409 ? QVariant(Months::firstDay(m)) : QVariant());
                zj.exec();
            }
        tx.commit();
        QSqlQuery q = Sql::exec(db, "SELECT ZJ_ID FROM WYZJ WHERE DJ_ID = ? AND ZJ_SKRQ IS NULL ORDER BY ZJ_CNY", {kPayer});
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    void reset()
    {
        const QSqlDatabase db = DbConnection();
        Sql::Transaction tx(db);
        Sql::exec(db, "UPDATE WYZJ SET ZJ_SKRQ = NULL, 收款方式 = NULL, 收款人 = NULL, 发票号码 = NULL, 票据入库单编号 = NULL,"
                      " updatedate = NULL, 收入 = NULL WHERE DJ_ID = ? AND ZJ_CNY >= '202409'", {kPayer});
        Sql::exec(db, "UPDATE 票据 SET 开票日期 = NULL, 收款日期 = NULL WHERE 入库单编号 = 'B01'");
        Sql::exec(db, "DELETE FROM 票据开票数据");
        tx.commit();
    }
};

Ledger& ledger()
{
    static Ledger l;
    return l;
}

CashierStore::Collection collection()
{
    CashierStore::Collection c;
    c.book = "B01";
    c.number = "00000001";
    c.deptCode = "D01";
    c.officeCode = "01";
    c.djId = kPayer;
    c.receiptDate = c.issueDate = c.today = QDate(2024, 9, 2);
    c.payer = "车主";
    c.issuer = c.collector = c.userName = "张丽";
    c.method = "现金";
    c.total = Decimal::fromInt(3600);
    c.tax = Decimal::val("203.77");
    Cashier::InvoiceLine line;
    line.项目 = "月租停车费";
    line.摘要 = "202409-202508";
    line.数量 = 12;
    line.单价 = Decimal::fromInt(300);
    line.金额 = Decimal::fromInt(3600);
    line.税率 = Decimal::val("0.06");
    line.税额 = Decimal::val("203.77");
    line.收费项目代号 = "0501";
    c.lines = {line};
    for (qint64 id : ledger().ids)
        c.months << std::make_pair(id, Decimal::fromInt(300));
    return c;
}

} // namespace

namespace {

// The cashier's recording of the collection; false when it was refused.
bool Record(const CashierStore::Collection& c)
{
    return CashierStore::recordCollection(DbConnection(), c).outcome == CashierStore::Recorded::Done;
}

// The same writes as plain statements in one transaction, without the
// ticket lookup, the state guards and the row-count checks; the rows written.
int BareStatements(const CashierStore::Collection& c)
{
    const QSqlDatabase db = DbConnection();
    Sql::Transaction tx(db, Sql::Transaction::Write);
    QSqlQuery month(db);
    month.prepare("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = ?, 收款人 = ?, 发票号码 = ?, 票据入库单编号 = ?, updatedate = ?,"
                  " 收入 = ? WHERE ZJ_ID = ?");
    int written = 0;
    for (const auto& [id, share] : c.months) {
        month.addBindValue(c.receiptDate);
        month.addBindValue(c.method);
        month.addBindValue(c.userName);
        month.addBindValue(c.number);
        month.addBindValue(c.book);
        month.addBindValue(c.today);
        month.addBindValue(share.toString(2));
        month.addBindValue(id);
        if (month.exec())
            written += month.numRowsAffected();
    }
    const Cashier::InvoiceLine& line = c.lines[0];
    QSqlQuery ins(db);
    ins.prepare("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额,"
                " 科目代号, 收费项目代号, 应税科目, 非日常) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, NULL, 0)");
    for (const QVariant& v : QVariantList{c.number, c.book, line.项目, line.摘要, line.单位, line.数量, line.单价Text(),
                                          line.金额Text(), line.税率Text(), line.税额Text(), line.收费项目代号})
        ins.addBindValue(v);
    if (ins.exec())
        written += ins.numRowsAffected();
    QSqlQuery ticket(db);
    ticket.prepare("UPDATE 票据 SET 开票部门编号 = ?, 开票日期 = ?, 付款人 = ?, 开票人 = ?, 管理处 = ?, DJ_ID = ?,"
                   " 无需打印票据 = 1, 金额 = ?, 税额 = ?, 收款日期 = ?, 预开 = 0, 收款人 = ?, 收款方式 = ?"
                   " WHERE 入库单编号 = ? AND 票据编号 = ?");
    for (const QVariant& v : QVariantList{c.deptCode, c.issueDate, c.payer, c.issuer, c.officeCode, c.djId,
                                          c.total.toString(2), c.tax.toString(2), c.receiptDate, c.collector, c.method,
                                          c.book, c.number})
        ticket.addBindValue(v);
    if (ticket.exec())
        written += ticket.numRowsAffected();
    tx.commit();
    return written;
}

} // namespace

static void CollectionRecordTwelveMonths(benchmark::State& state)
{
    auto& l = ledger();
    const CashierStore::Collection c = collection();
    for (auto _ : state) {
        if (!Record(c)) {
            state.SkipWithError("not recorded");
            break;
        }
        state.PauseTiming();
        l.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(CollectionRecordTwelveMonths)->Unit(benchmark::kMillisecond);

static void CollectionBareStatementsTwelveMonths(benchmark::State& state)
{
    auto& l = ledger();
    const CashierStore::Collection c = collection();
    for (auto _ : state) {
        // Every month, the line and the ticket.
        if (const int written = BareStatements(c); written != c.months.size() + 2) {
            state.SkipWithError(qPrintable(QStringLiteral("the bare statements wrote %1 rows").arg(written)));
            break;
        }
        state.PauseTiming();
        l.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(CollectionBareStatementsTwelveMonths)->Unit(benchmark::kMillisecond);

// The recording against its bare statements, a pass of each in turn so that
// both meet the machine as it is: the time is the recording's, the counter
// "ratio" the recording's time over the bare statements'. Run with
// --benchmark_repetitions=5 for the ratio of five runs.
static void CollectionRecordToBareRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    auto& l = ledger();
    const CashierStore::Collection c = collection();
    Clock::duration record{}, bare{};
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool recorded = Record(c);
        const auto recordedAt = Clock::now();
        l.reset();
        const auto bareStart = Clock::now();
        const int written = BareStatements(c);
        const auto bareEnd = Clock::now();
        l.reset();
        if (!recorded || written != c.months.size() + 2) {
            state.SkipWithError("a pass wrote other than the collection");
            break;
        }
        record += recordedAt - start;
        bare += bareEnd - bareStart;
        state.SetIterationTime(std::chrono::duration<double>(recordedAt - start).count());
    }
    if (bare.count() > 0)
        state.counters["ratio"] = std::chrono::duration<double>(record).count() / std::chrono::duration<double>(bare).count();
}
BENCHMARK(CollectionRecordToBareRatio)->UseManualTime()->Unit(benchmark::kMillisecond);
