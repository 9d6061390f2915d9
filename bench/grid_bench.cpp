// Filling grids the way the list screens do: rows appended with the grid
// hidden, and a garage list read from the database.
#include <QApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "common/Dialect.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "platform/FlexGrid.h"

static void FillGridByAddItem(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FlexGrid grid;
        grid.setFormatString("<序 |<车库编号    |<车库                |>车位数 |<编号字    |<收费项目          |>无固定标准|^主管审批|<说明        ");
        grid.setRedraw(false);
        for (int r = 1; r <= rows; ++r)
            grid.AddItem(QString::number(r) + "\t" + QString::number(r) + "\t车库\t40\tA\t0501 月租停车费\t300\t是\t说明");
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(FillGridByAddItem)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

static void FillGridByTextMatrix(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FlexGrid grid;
        grid.setCols(9);
        grid.setRedraw(false);
        grid.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < 9; ++c)
                grid.setTextMatrix(r, c, QString::number(r * 10 + c));
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(FillGridByTextMatrix)->Arg(5000)->Unit(benchmark::kMillisecond);

static void InsertGaragesInOneTransaction(benchmark::State& state)
{
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        db.setDatabaseName(dir.path() + "/bench.db");
        db.open();
        Dialect::registerFunctions(db);
        Schema::upgrade(db);
        for (auto _ : state) {
            Sql::Transaction tx(db);
            for (int i = 0; i < state.range(0); ++i)
                Sql::exec(db, "INSERT INTO 车库名 (管理处, 车库编号, 车库名, 容量, Sc) VALUES (?, ?, ?, ?, 0)",
                          {"01", QString::number(i), "车库", 40});
            tx.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
}
BENCHMARK(InsertGaragesInOneTransaction)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
