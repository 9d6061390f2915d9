// The cashier on a large office: 5,000 active registrations in one garage,
// each with 20 months of receivables (100,000 rows), and one registration
// with ten years of months. Times the garage's registration list, the
// listing of the long registration (both selections and the ticks onto the
// invoice lines), and the window itself: opening it on the office (the
// tree filled) and clicking the long registration.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "cashier/Cashier.h"
#include "cashier/CashierStore.h"
#include "cashier/CollectionSheet.h"
#include "common/Dialect.h"
#include "common/Months.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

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

} // namespace

static void CashierGarageOf5000Registrations(benchmark::State& state)
{
    const QSqlDatabase db = seeded().db;
    for (auto _ : state) {
        const auto list = CashierStore::registrations(db, "01", "1");
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(CashierGarageOf5000Registrations)->Unit(benchmark::kMillisecond);

static void CashierListTenYearsOfMonths(benchmark::State& state)
{
    const QSqlDatabase db = seeded().db;
    for (auto _ : state) {
        Cashier::CollectionSheet sheet;
        sheet.lines.limit = 200;
        sheet.taxes = CashierStore::feeItemTaxes(db, "01");
        sheet.list(CashierStore::latestPaidMonth(db, kLong), CashierStore::openMonths(db, kLong, "202406"), 202406);
        benchmark::DoNotOptimize(sheet.rows.size());
    }
}
BENCHMARK(CashierListTenYearsOfMonths)->Unit(benchmark::kMillisecond);

static void CashierWindowOpensOnTheOffice(benchmark::State& state)
{
    const QString path = seeded().db.databaseName();
    OpenDatabase({}, {}, path, {});
    LoginState.DeptCode = "D01";
    for (auto _ : state) {
        frm停车费收费 form;
        form.Form_Load();
        benchmark::DoNotOptimize(form.LoadedRegistrations.size());
    }
    CloseDbConnection();
}
BENCHMARK(CashierWindowOpensOnTheOffice)->Unit(benchmark::kMillisecond);

static void CashierWindowListsTenYearsOfMonths(benchmark::State& state)
{
    const QString path = seeded().db.databaseName();
    OpenDatabase({}, {}, path, {});
    LoginState.DeptCode = "D01";
    frm停车费收费 form;
    form.Form_Load();
    QTreeWidgetItem* node = form.nodeOf(int(form.LoadedRegistrations.size()));
    for (auto _ : state) {
        emit form.TreeView1->itemClicked(node, 0);
        benchmark::DoNotOptimize(form.sheet().rows.size());
    }
    CloseDbConnection();
}
BENCHMARK(CashierWindowListsTenYearsOfMonths)->Unit(benchmark::kMillisecond);
