// Receivable generation for 5,000 registrations with two fee items each over
// twelve months (120,000 rows), beside plain inserts of the same rows
// through the same connection in one transaction: the yardstick for what
// the guards, the per-payer savepoints, the batches' commits and the
// fee-item reads cost. The lean plain insert binds as the writer binds: a
// value once it changes (the payer's once, an item's at its first row, the
// month at every row), the time stamp made once in the database's form; the
// rebinding one binds all ten values at every row. All run on a database
// readied as the program readies it (write-ahead journal, synchronous =
// NORMAL); "vs_lean" is the lean insert's time over generation's, measured
// side by side in the same run ("vs_lean_cpu" the same of processor time).
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <vector>

#include "common/Capitals.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "platform/ProgressPace.h"
#include "registration/Receivables.h"

namespace {

constexpr int kPayers = 5000;
constexpr int kFirst = 202401, kLast = 202412;

// A fresh database with the registrations and their fee items.
QSqlDatabase seeded(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "receivables_bench");
    db.setDatabaseName(path);
    db.open();
    // As the program opens the embedded database.
    Dialect::prepareEmbedded(db);
    Schema::upgrade(db);
    Sql::Transaction tx(db);
    QSqlQuery reg(db), item(db);
    reg.prepare("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 用户类型, 车主姓名, 登记日期, 客户编号, ZL_ID, ZH_ID) "
                "VALUES (?, '01', '1', ?, '本小区业户', '车主', '2023-06-01', NULL, ?, ?)");
    item.prepare("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (?, ?, ?, '2023-06-01')");
    for (int id = 1; id <= kPayers; ++id) {
        reg.addBindValue(id);
        reg.addBindValue(QString::number(id));
        reg.addBindValue(id);
        reg.addBindValue(10000 + id);
        reg.exec();
        for (const auto& [code, amount] : {std::pair{"0501", "250"}, std::pair{"0503", "50.5"}}) {
            item.addBindValue(id);
            item.addBindValue(QString::fromUtf8(code));
            item.addBindValue(QString::fromUtf8(amount));
            item.exec();
        }
    }
    tx.commit();
    return db;
}

void finish(QSqlDatabase& db)
{
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("receivables_bench");
}

// As the window runs it: per payer its active fee items, its existing rows
// for the range in one read, and its missing months under a savepoint of
// their own; the payers are committed in batches, at every showing of the
// progress (ten times a second), and once at the end. Returns the rows
// written.
qint64 generateAll(const QSqlDatabase& db)
{
    qint64 rows = 0;
    Receivables::ReceivableWriter writer(db, "1001", QDateTime::currentDateTime());
    ProgressPace pace(100);
    for (int id = 1; id <= kPayers; ++id) {
        if (pace.due())
            writer.commitBatch();
        writer.beginBatch();
        Receivables::Payer p;
        p.id = id;
        p.start = QDate(2023, 6, 1);
        p.ZL_ID = id;
        p.ZH_ID = 10000 + id;
        p.items = writer.activeFeeItems(id);
        rows += writer.generate(p, kFirst, kLast);
    }
    writer.commitBatch();
    return rows;
}

// The rebinding plain insert: the same 120,000 rows, one prepared insert,
// one transaction, all ten values bound at every row (the time stamp
// converted, the literals made strings each time). Returns the rows
// written, or -1 on an error.
qint64 plainInsertAll(const QSqlDatabase& db)
{
    qint64 rows = 0;
    const QDateTime now = QDateTime::currentDateTime();
    Sql::Transaction tx(db);
    QSqlQuery q(db);
    q.prepare("INSERT INTO WYZJ (客户编号, ZL_ID, ZH_ID, DJ_ID, ZJ_JE, ZJ_DX, ZJ_CNY, ZJ_LX, updatedate, CZY_ID) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString capitals[2] = {AmountToCapitals("250"), AmountToCapitals("50.5")};
    for (int id = 1; id <= kPayers; ++id)
        for (int i = 0; i < 2; ++i)
            for (int m : Months::range(kFirst, kLast)) {
                q.bindValue(0, Sql::null());
                q.bindValue(1, id);
                q.bindValue(2, 10000 + id);
                q.bindValue(3, id);
                q.bindValue(4, i == 0 ? "250" : "50.5");
                q.bindValue(5, capitals[i]);
                q.bindValue(6, Months::text(m));
                q.bindValue(7, i == 0 ? "0501" : "0503");
                q.bindValue(8, now);
                q.bindValue(9, "1001");
                if (!q.exec())
                    return -1;
                ++rows;
            }
    tx.commit();
    return rows;
}

// The lean plain insert: the same statement and rows in one transaction,
// each value bound only when it changes, as the writer binds. Returns the
// rows written, or -1 on an error.
qint64 leanInsertAll(const QSqlDatabase& db)
{
    qint64 rows = 0;
    Sql::Transaction tx(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare("INSERT INTO WYZJ (客户编号, ZL_ID, ZH_ID, DJ_ID, ZJ_JE, ZJ_DX, ZJ_CNY, ZJ_LX, updatedate, CZY_ID) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString amounts[2] = {QStringLiteral("250"), QStringLiteral("50.5")};
    const QString capitals[2] = {AmountToCapitals(amounts[0]), AmountToCapitals(amounts[1])};
    const QString codes[2] = {QStringLiteral("0501"), QStringLiteral("0503")};
    QStringList months;
    for (int m : Months::range(kFirst, kLast))
        months << Months::text(m);
    q.bindValue(0, Sql::null());
    q.bindValue(8, Sql::bindable(db, QDateTime::currentDateTime()));
    q.bindValue(9, QStringLiteral("1001"));
    for (int id = 1; id <= kPayers; ++id) {
        q.bindValue(1, id);
        q.bindValue(2, 10000 + id);
        q.bindValue(3, id);
        for (int i = 0; i < 2; ++i) {
            q.bindValue(4, amounts[i]);
            q.bindValue(5, capitals[i]);
            q.bindValue(7, codes[i]);
            for (const QString& m : months) {
                q.bindValue(6, m);
                if (!q.exec())
                    return -1;
                ++rows;
            }
        }
    }
    tx.commit();
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

static void GenerateReceivables12Months(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QSqlDatabase db = seeded(dir.path() + "/bench.db");
        state.ResumeTiming();
        rows += generateAll(db);
        state.PauseTiming();
        if (Sql::scalar(db, "SELECT COUNT(*) FROM WYZJ").toInt() != kPayers * 24)
            state.SkipWithError("wrong number of rows");
        finish(db);
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(GenerateReceivables12Months)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A rerun over months already generated: only the reads.
static void RegenerateReceivablesNothingMissing(benchmark::State& state)
{
    QTemporaryDir dir;
    QSqlDatabase db = seeded(dir.path() + "/bench.db");
    generateAll(db);
    for (auto _ : state)
        if (generateAll(db) != 0)
            state.SkipWithError("a rerun wrote rows");
    state.counters["payers/s"] = benchmark::Counter(double(kPayers) * double(state.iterations()), benchmark::Counter::kIsRate);
    finish(db);
}
BENCHMARK(RegenerateReceivablesNothingMissing)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

static void PlainInsertOfTheSameRows(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QSqlDatabase db = seeded(dir.path() + "/bench.db");
        state.ResumeTiming();
        const qint64 n = state.range(0) ? leanInsertAll(db) : plainInsertAll(db);
        if (n < 0)
            state.SkipWithError("an insert failed");
        rows += n;
        state.PauseTiming();
        finish(db);
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
// 0: rebinding every value each row; 1: lean.
BENCHMARK(PlainInsertOfTheSameRows)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three side by side in each iteration, each on a fresh database, in
// turn; the medians of five iterations. "vs_lean" is the lean insert's
// time over generation's (1.0: generation as fast as the lean insert of
// its rows; the aim is 1.0 or better), "vs_rebinding" the same against the
// rebinding insert.
static void GenerationVsPlainInsert(benchmark::State& state)
{
    std::vector<double> generation, lean, rebinding, leanRatio, rebindingRatio, leanCpuRatio;
    for (auto _ : state) {
        double ms[3] = {}, cpu[3] = {};
        for (int pass = 0; pass < 3; ++pass) {
            QTemporaryDir dir;
            QSqlDatabase db = seeded(dir.path() + "/bench.db");
            QElapsedTimer clock;
            clock.start();
            const std::clock_t cpuStart = std::clock();
            const qint64 n = pass == 0 ? generateAll(db) : pass == 1 ? leanInsertAll(db) : plainInsertAll(db);
            ms[pass] = double(clock.nsecsElapsed()) / 1e6;
            cpu[pass] = double(std::clock() - cpuStart);
            if (n != kPayers * 24)
                state.SkipWithError("wrong number of rows");
            finish(db);
        }
        generation.push_back(ms[0]);
        lean.push_back(ms[1]);
        rebinding.push_back(ms[2]);
        leanRatio.push_back(ms[1] / ms[0]);
        rebindingRatio.push_back(ms[2] / ms[0]);
        leanCpuRatio.push_back(cpu[0] > 0 ? cpu[1] / cpu[0] : 0);
        state.SetIterationTime(ms[0] / 1000.0);
    }
    state.counters["generation_ms"] = median(generation);
    state.counters["lean_ms"] = median(lean);
    state.counters["rebinding_ms"] = median(rebinding);
    state.counters["vs_lean"] = median(leanRatio);
    state.counters["vs_rebinding"] = median(rebindingRatio);
    // The same ratio of the process's processor time: on a loaded machine
    // the wall clock also counts the time the run waited for a processor.
    state.counters["vs_lean_cpu"] = median(leanCpuRatio);
}
BENCHMARK(GenerationVsPlainInsert)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
