// The cashier on a large office: 5,000 active registrations in one garage,
// each with 20 months of receivables (100,000 rows), and one registration
// with ten years of months. Times the garage's registration list, the
// listing of the long registration (both selections and the ticks onto the
// invoice lines), and the window itself: opening it on the office as the
// menu opens it (MDIForm1::OpenScreen and the events it leaves: the child
// window shown and painted, the tree filled) and clicking the long
// registration. Each is set beside its bare reads (the same statements,
// every value of every row read) in the same run, and checks what it
// listed; the opening is paired with its bare reads iteration by iteration
// and reports the medians and their ratio.
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "Drain.h"
#include "cashier/Cashier.h"
#include "cashier/CashierStore.h"
#include "cashier/CollectionSheet.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"

namespace {

constexpr int kPayers = 5000;
constexpr int kLong = kPayers + 1;

struct Seeded {
    QTemporaryDir dir;
    QSqlDatabase db;
    Seeded()
    {
        db = QSqlDatabase::addDatabase("QSQLITE", "cashier_bench");
        db.setDatabaseName(dir.path() + "/bench.db");
        db.open();
        Dialect::registerFunctions(db);
        Schema::upgrade(db);
        Sql::Transaction tx(db);
        Sql::exec(db, "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('01', '东区管理处', 'D01')");
        Sql::exec(db, "INSERT INTO 车库名 (管理处, 车库编号, 车库名, 收费项目) VALUES ('01', '1', '一号车库', '0501')");
        Sql::exec(db, "INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('0501', '月租停车费', '停车收费')");
        Sql::exec(db, "INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率) VALUES ('01', '0501', '304', '停车服务费', 6)");
        QSqlQuery reg(db), zj(db);
        reg.prepare("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 牌照号, 车主姓名, 登记日期) "
                    "VALUES (?, '01', '1', ?, ?, '车主', '2023-06-01')");
        zj.prepare("INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ) VALUES (?, ?, '0501', 300, ?)");
        const auto month = [&](qint64 dj, int m, bool paid) {
            zj.addBindValue(dj);
            zj.addBindValue(Months::text(m));
            zj.addBindValue(paid ? QVariant(Months::firstDay(m)) : QVariant());
            zj.exec();
        };
        for (int id = 1; id <= kLong; ++id) {
            reg.addBindValue(id);
            reg.addBindValue(id % 7 == 0 ? QVariant() : QVariant(QString::number(id)));
            reg.addBindValue(QStringLiteral("粤A%1").arg(id));
            reg.exec();
        }
        for (int id = 1; id <= kPayers; ++id)
            for (int m : Months::range(202301, 202408))
                month(id, m, m < 202406);
        for (int m : Months::range(201501, 202412))
            month(kLong, m, m < 202001);
        tx.commit();
    }
    ~Seeded()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("cashier_bench");
    }
};

Seeded& seeded()
{
    static Seeded s;
    return s;
}

int bareRegistrations(const QSqlDatabase& db)
{
    return drain(db,
                 "SELECT 登记ID, 管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址,"
                 " 登记日期, 备注, ZH_ID, 客户编号, ZL_ID FROM 车位申请登记表"
                 " WHERE 车库编号 = ? AND 管理处 = ? AND 注销日期 IS NULL ORDER BY LEN(车位编号), 车位编号, 登记ID",
                 {"1", "01"});
}

// The fee items with their taxes, the latest paid month and the open
// months of the long registration; the open months read.
int bareTenYears(const QSqlDatabase& db)
{
    const QString columns = "SELECT WYZJ.ZJ_ID, WYZJ.ZJ_CNY, WYZJ.ZJ_JE, WYZJ.ZJ_SKRQ, WYZJ.ZJ_LX, SETUPSFXM.XM, SETUPSFXM.对应科目"
                            " FROM WYZJ LEFT JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.DH";
    drain(db,
          "SELECT SETUPSFXM.DH, SETUPSFXM.XM, SETUPSFXM.对应科目, SETUPSFXM.收费类别, t.税率, t.应税科目, t.SKDH, t.SKXM"
          " FROM SETUPSFXM LEFT JOIN (SELECT DH, SKDH, SKXM, 税率, 应税科目 FROM 税控盘收费项目设置 WHERE 管理处 = ?) AS t"
          " ON SETUPSFXM.DH = t.DH WHERE SETUPSFXM.终止日期 IS NULL ORDER BY SETUPSFXM.收费类别, SETUPSFXM.DH",
          {"01"});
    drain(db,
          columns + " WHERE WYZJ.DJ_ID = ? AND WYZJ.ZJ_CNY IN (SELECT MAX(ZJ_CNY) FROM WYZJ WHERE DJ_ID = ? AND ZJ_SKRQ IS NOT NULL)"
                    " ORDER BY WYZJ.ZJ_ID",
          {kLong, kLong});
    return drain(db, columns + " WHERE WYZJ.DJ_ID = ? AND (WYZJ.ZJ_SKRQ IS NULL OR WYZJ.ZJ_CNY >= ?) ORDER BY WYZJ.ZJ_CNY, WYZJ.ZJ_ID",
                 {kLong, "202406"});
}

// The months listed: the latest paid one and every open one.
constexpr int kListedMonths = 1 + (202412 / 100 - 2020 + 1) * 12;

void expect(benchmark::State& state, qsizetype listed, qsizetype expected, const char* what)
{
    state.counters[what] = double(listed);
    if (listed != expected)
        state.SkipWithError(qPrintable(QStringLiteral("%1 %2 listed, %3 expected").arg(what).arg(listed).arg(expected)));
}

} // namespace

static void CashierGarageOf5000Registrations(benchmark::State& state)
{
    const QSqlDatabase db = seeded().db;
    qsizetype listed = 0;
    for (auto _ : state)
        listed = CashierStore::registrations(db, "01", "1").size();
    expect(state, listed, kLong, "registrations");
}
BENCHMARK(CashierGarageOf5000Registrations)->Unit(benchmark::kMillisecond);

static void CashierGarageOf5000Registrations_Bare(benchmark::State& state)
{
    const QSqlDatabase db = seeded().db;
    int rows = 0;
    for (auto _ : state)
        rows = bareRegistrations(db);
    expect(state, rows, kLong, "registrations");
}
BENCHMARK(CashierGarageOf5000Registrations_Bare)->Unit(benchmark::kMillisecond);

static void CashierListTenYearsOfMonths(benchmark::State& state)
{
    const QSqlDatabase db = seeded().db;
    qsizetype listed = 0;
    for (auto _ : state) {
        Cashier::CollectionSheet sheet;
        sheet.lines.limit = 200;
        sheet.taxes = CashierStore::feeItemTaxes(db, "01");
        sheet.list(CashierStore::latestPaidMonth(db, kLong), CashierStore::openMonths(db, kLong, "202406"), 202406);
        listed = sheet.rows.size();
    }
    expect(state, listed, kListedMonths, "months");
}
BENCHMARK(CashierListTenYearsOfMonths)->Unit(benchmark::kMillisecond);

static void CashierListTenYearsOfMonths_Bare(benchmark::State& state)
{
    const QSqlDatabase db = seeded().db;
    int open = 0;
    for (auto _ : state)
        open = bareTenYears(db);
    expect(state, open + 1, kListedMonths, "months");
}
BENCHMARK(CashierListTenYearsOfMonths_Bare)->Unit(benchmark::kMillisecond);

// The window's reads on opening: its department's office, the garage and
// the garage's registrations.
int bareOpening(const QSqlDatabase& db)
{
    drain(db, "SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_dh", {"D01"});
    drain(db,
          "SELECT 车库名.车库编号, 车库名.车库名, 车库名.ID, 车库名.收费项目, 车库接口设置.服务器, 车库接口设置.数据库"
          " FROM 车库名 LEFT JOIN 车库接口设置 ON 车库名.ID = 车库接口设置.车库ID WHERE 车库名.管理处 = ?"
          " ORDER BY 车库名.车库编号, 车库接口设置.ID",
          {"01"});
    return bareRegistrations(db);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// As the menu opens it: MDIForm1::OpenScreen and the events it leaves (the
// child window shown and painted), beside the bare reads in each
// iteration; the window closed again between iterations.
static void CashierWindowOpensOnTheOffice(benchmark::State& state)
{
    const QString path = seeded().db.databaseName();
    OpenDatabase({}, {}, path, {});
    LoginState.DeptCode = "D01";
    MDIForm1::RegisterScreen("停车费收费", [] { return new frm停车费收费; });
    auto* main = new MDIForm1;
    main->resize(1600, 1000);
    main->show();
    QApplication::processEvents();
    const QSqlDatabase db = DbConnection();
    std::vector<double> steps, bares;
    qsizetype listed = 0;
    int rows = 0;
    for (auto _ : state) {
        main->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        auto* form = dynamic_cast<frm停车费收费*>(main->OpenScreen("停车费收费"));
        QApplication::processEvents();
        steps.push_back(double(t.nsecsElapsed()) / 1e6);
        listed = form ? form->registrationTree()->LoadedRegistrations.size() : 0;
        t.restart();
        rows = bareOpening(db);
        bares.push_back(double(t.nsecsElapsed()) / 1e6);
        state.SetIterationTime(steps.back() / 1000.0);
    }
    delete main;
    QApplication::processEvents();
    CloseDbConnection();
    const double s = median(steps), b = median(bares);
    state.counters["median_ms"] = s;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? s / b : 0;
    expect(state, listed, kLong, "registrations");
    if (rows != kLong)
        state.SkipWithError("the bare reads listed another number of registrations");
}
BENCHMARK(CashierWindowOpensOnTheOffice)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Form_Load alone, without the child window, showing and painting.
static void CashierWindowFormLoadAlone(benchmark::State& state)
{
    const QString path = seeded().db.databaseName();
    OpenDatabase({}, {}, path, {});
    LoginState.DeptCode = "D01";
    qsizetype listed = 0;
    for (auto _ : state) {
        frm停车费收费 form;
        form.Form_Load();
        listed = form.registrationTree()->LoadedRegistrations.size();
    }
    CloseDbConnection();
    expect(state, listed, kLong, "registrations");
}
BENCHMARK(CashierWindowFormLoadAlone)->Unit(benchmark::kMillisecond);

static void CashierWindowOpensOnTheOffice_Bare(benchmark::State& state)
{
    const QSqlDatabase db = seeded().db;
    int rows = 0;
    for (auto _ : state)
        rows = bareOpening(db);
    expect(state, rows, kLong, "registrations");
}
BENCHMARK(CashierWindowOpensOnTheOffice_Bare)->Unit(benchmark::kMillisecond);

static void CashierWindowListsTenYearsOfMonths(benchmark::State& state)
{
    const QString path = seeded().db.databaseName();
    OpenDatabase({}, {}, path, {});
    LoginState.DeptCode = "D01";
    frm停车费收费 form;
    form.Form_Load();
    QTreeWidgetItem* node = form.registrationTree()->nodeOf(int(form.registrationTree()->LoadedRegistrations.size()));
    qsizetype listed = 0;
    for (auto _ : state) {
        emit form.registrationTree()->TreeView1->itemClicked(node, 0);
        listed = form.sheet().rows.size();
    }
    CloseDbConnection();
    expect(state, listed, kListedMonths, "months");
}
BENCHMARK(CashierWindowListsTenYearsOfMonths)->Unit(benchmark::kMillisecond);
