// The receivable and collection status report over a large office: 5,000
// payers (4,000 registrations on a space, 500 without one, 500 space
// owners), two fee items each, every month of eight years (960,000 ledger
// rows), half of them collected. The report of one item over a whole year
// reads 60,000 rows; its time to a filled and painted grid is set beside
// the report's bare queries (the three passes read row by row, every value
// taken), the two paired in every iteration of the same run; the medians of
// five and their ratio are reported.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QComboBox>
#include <QDateEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "common/Sql.h"
#include "platform/FlexGrid.h"
#include "reports/ReportStore.h"
#include "reports/StatusReport.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

constexpr int kFixed = 4000, kNoSpace = 500, kOwners = 500;

// The shared connection on a seeded database, built once for the run.
void seedOnce()
{
    static QTemporaryDir dir;
    static bool done = false;
    if (done)
        return;
    done = true;
    OpenDatabase(QString(), QString(), dir.path() + "/reports.db", QString());
    const QSqlDatabase db = DbConnection();
    Sql::Transaction tx(db);
    Sql::exec(db, "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('01', '东区管理处', 'D01')");
    Sql::exec(db, "INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('0501', '月租停车费', '停车收费'), ('0503', '非机动车停车费', '停车收费')");
    Sql::exec(db, "INSERT INTO 车库名 (ID, 管理处, 车库编号, 车库名) VALUES (1, '01', '1', '一号车库'), (2, '01', '2', '二号车库')");
    QSqlQuery space(db), reg(db), owner(db), row(db);
    space.prepare("INSERT INTO 车位说明表 (ID, 管理处, 车库编号, 车位编号, 车位名称) VALUES (?, '01', ?, ?, ?)");
    reg.prepare("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 地址, 车主姓名, 牌照号) VALUES (?, '01', ?, ?, ?, ?, ?)");
    owner.prepare("INSERT INTO 车位产权 (ID, 车位ID, 产权人, 车牌号) VALUES (?, ?, ?, ?)");
    row.prepare("INSERT INTO WYZJ (DJ_ID, CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const auto exec = [](QSqlQuery& q) {
        if (!q.exec())
            throw Sql::errorOf(q.lastError());
    };
    const auto ledger = [&](const QVariant& registration, const QVariant& ownership, int payer) {
        for (int year = 2017; year <= 2024; ++year)
            for (int month = 1; month <= 12; ++month)
                for (const char* item : {"0501", "0503"}) {
                    const bool paid = (payer + month) % 2 == 0;
                    row.addBindValue(registration);
                    row.addBindValue(ownership);
                    row.addBindValue(QString::asprintf("%04d%02d", year, month));
                    row.addBindValue(QString::fromLatin1(item));
                    row.addBindValue(QString::fromLatin1(item[3] == '1' ? "250" : "30.5"));
                    row.addBindValue(paid ? QVariant(QDate(year, month, 5).toString(Qt::ISODate) + " 10:00:00") : QVariant());
                    row.addBindValue(paid ? QVariant(QStringLiteral("现金")) : QVariant());
                    exec(row);
                }
    };
    for (int id = 1; id <= kFixed + kOwners; ++id) {
        space.addBindValue(id);
        space.addBindValue(id % 2 ? "1" : "2");
        space.addBindValue(QString::asprintf("%04d", id));
        space.addBindValue(QString::asprintf("车位%04d", id));
        exec(space);
    }
    for (int id = 1; id <= kFixed + kNoSpace; ++id) {
        reg.addBindValue(id);
        reg.addBindValue(id % 2 ? "1" : "2");
        reg.addBindValue(id <= kFixed ? QVariant(QString::asprintf("%04d", id)) : QVariant());
        reg.addBindValue(QString::asprintf("%d栋%d室", id % 30, id));
        reg.addBindValue(QString::asprintf("车主%d", id));
        reg.addBindValue(QString::asprintf("粤A%05d", id));
        exec(reg);
        ledger(id, QVariant(), id);
    }
    for (int id = 1; id <= kOwners; ++id) {
        owner.addBindValue(id);
        owner.addBindValue(kFixed + id);
        owner.addBindValue(QString::asprintf("产权人%d", id));
        owner.addBindValue(QString::asprintf("粤B%05d", id));
        exec(owner);
        ledger(QVariant(), id, id);
    }
    tx.commit();
    SpecialAuditRight = true;
}

ReportStore::StatusCriteria criteria()
{
    return {"01", {"1", "2"}, "0501", "202401", "202412"};
}


// The three passes' queries alone, every value of every row read; the
// ledger rows read.
qint64 bareQueries()
{
    qint64 rows = 0;
    for (const auto pass : {ReportStore::StatusPass::FixedSpaces, ReportStore::StatusPass::NoFixedSpace,
                            ReportStore::StatusPass::Ownerships}) {
        const ReportStore::StatusCriteria c = criteria();
        QVariantList params{c.office, c.garages[0], c.garages[1], c.item, c.firstMonth, c.lastMonth};
        QSqlQuery q = Sql::exec(DbConnection(), ReportStore::statusPassSql(pass, 2), params);
        const int cols = pass == ReportStore::StatusPass::Ownerships ? 8 : 9;
        while (q.next()) {
            for (int i = 0; i < cols; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
    }
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

static void StatusReportBareQueries(benchmark::State& state)
{
    seedOnce();
    qint64 rows = 0;
    for (auto _ : state)
        rows += bareQueries();
    state.counters["ledger rows"] = double(rows) / double(state.iterations());
}
BENCHMARK(StatusReportBareQueries)->Iterations(5)->Unit(benchmark::kMillisecond);

// The screen's run: the three passes, the report worked out, the grid
// filled and painted (the events the run leaves), then the bare queries,
// in every iteration.
static void StatusReportToFilledGrid(benchmark::State& state)
{
    seedOnce();
    frm车位应收帐款收款情况 w;
    w.resize(1400, 900);
    w.show();
    w.Form_Load();
    w.Combo1->setCurrentIndex(0);
    for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i)
        w.TreeView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
    w.DTPicker1->setDate(QDate(2024, 1, 1));
    w.Combo3->setCurrentIndex(2); // 全年
    w.Combo4->setCurrentIndex(0);
    QApplication::processEvents();
    std::vector<double> steps, bares, ratios;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.车位收费();
        QApplication::processEvents();
        steps.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        bareQueries();
        bares.push_back(double(t.nsecsElapsed()) / 1e6);
        ratios.push_back(steps.back() / bares.back());
        state.SetIterationTime(steps.back() / 1000.0);
    }
    state.counters["median_ms"] = median(steps);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(ratios);
    // The heading, a row for every payer the passes read (each has months
    // of the year) and the four summary rows.
    const int payers = kFixed + kNoSpace + kOwners;
    state.counters["grid rows"] = w.Grid1->Rows();
    if (w.Grid1->Rows() != 1 + payers + 4 || w.Grid1->TextMatrix(payers + 1, 1) != QStringLiteral("按金额统计："))
        state.SkipWithError(qPrintable(QStringLiteral("the grid holds %1 rows for %2 payers").arg(w.Grid1->Rows()).arg(payers)));
}
BENCHMARK(StatusReportToFilledGrid)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
