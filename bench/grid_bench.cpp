// Filling grids the way the list screens do: rows appended with the grid
// hidden, and a garage list read from the database. The grid's fills run
// beside the same cells put into a bare QStandardItemModel and into a
// minimal table model of our own, as the yardsticks for its storage.
#include <QAbstractTableModel>
#include <QApplication>
#include <QSqlDatabase>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

#include "app/Start.h"
#include "platform/Application.h"
#include "common/Dialect.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "platform/FlexGrid.h"
#include "platform/ScreenRoutines.h"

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
BENCHMARK(FillGridByAddItem)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace {

constexpr int FillCols = 9;

QString cellText(int r, int c) { return QString::number(r * 10 + c); }

// The least a table model can be: one flat array of texts, filled between
// a begin and an end of a reset.
class PlainTableModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : FillCols;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return text_[size_t(index.row()) * FillCols + size_t(index.column())];
    }
    void fill(int rows)
    {
        beginResetModel();
        rows_ = rows;
        text_.assign(size_t(rows) * FillCols, QString());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < FillCols; ++c)
                text_[size_t(r) * FillCols + size_t(c)] = cellText(r + 1, c);
        endResetModel();
    }

private:
    int rows_ = 0;
    std::vector<QString> text_;
};

} // namespace

// Rows data rows of nine columns under one title row, through TextMatrix
// with drawing off: the way a report fills its list.
static void Fill9ColsFlexGrid(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FlexGrid grid;
        grid.setCols(FillCols);
        grid.setRedraw(false);
        grid.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < FillCols; ++c)
                grid.setTextMatrix(r, c, cellText(r, c));
        grid.setRedraw(true);
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(Fill9ColsFlexGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same, on a grid that is shown and drawn once the fill is over.
static void Fill9ColsShownFlexGrid(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FlexGrid grid;
        grid.resize(800, 600);
        grid.show();
        grid.setCols(FillCols);
        grid.setRedraw(false);
        grid.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < FillCols; ++c)
                grid.setTextMatrix(r, c, cellText(r, c));
        grid.setRedraw(true);
        grid.repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(grid.Rows());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(Fill9ColsShownFlexGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void Fill9ColsStandardItemModel(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        QStandardItemModel model(rows + 1, FillCols);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < FillCols; ++c)
                model.setItem(r, c, new QStandardItem(cellText(r, c)));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(Fill9ColsStandardItemModel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void Fill9ColsPlainTableModel(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        PlainTableModel model;
        model.fill(rows);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(Fill9ColsPlainTableModel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

// A report's columns widened to their widest texts: 5,000 rows of nine
// columns of names, addresses, dates and amounts. Arg 0 measures every text
// whole, one cell after another; arg 1 is the kit's widening, which measures
// whole only the texts whose characters could make the widest.
static void WidenNineColumnsOf5000Rows(benchmark::State& state)
{
    FlexGrid grid;
    grid.setFormatString("<序|<车库|<车位|<车主|<地址|<起始日期|<终止日期|>金额|<收款方式");
    grid.setRows(5001);
    for (int r = 1; r <= 5000; ++r) {
        const QString cells[] = {QString::number(r), QStringLiteral("%1号车库").arg(r % 7), QString::asprintf("%04d", r),
                                 QStringLiteral("车主%1").arg(r), QStringLiteral("%1栋%2室").arg(r % 30).arg(r),
                                 QString::asprintf("2024-%02d-01", r % 12 + 1), QString::asprintf("2024-%02d-28", r % 12 + 1),
                                 QString::asprintf("%d.%02d", r * 7 % 3000, r % 100), QStringLiteral("现金")};
        for (int c = 0; c < 9; ++c)
            grid.setTextMatrix(r, c, cells[c]);
    }
    const QFontMetrics fm(grid.font());
    const QList<int> columns{0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        for (const int c : columns)
            grid.setColWidth(c, 300);
        if (state.range(0) == 0) {
            for (int r = 0; r < grid.Rows(); ++r)
                for (const int c : columns)
                    WidenColumnToText(&grid, c, grid.TextMatrix(r, c), fm);
        } else {
            WidenColumnsToText(&grid, fm, columns);
        }
        benchmark::DoNotOptimize(grid.ColWidth(4));
    }
    state.SetItemsProcessed(state.iterations() * 5000 * 9);
}
BENCHMARK(WidenNineColumnsOf5000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object (its font, locale and style),
    // its parts started as the program starts them.
    Application app(argc, argv);
    StartProgram();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
