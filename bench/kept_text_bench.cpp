// What kept text earns a repaint: a grid of plain cells painted whole, its
// cells drawn by the style (QStyledItemDelegate) and from kept text
// (KeptTextDelegate), with the cache warm and with it too small for the
// grid (every line laid out again, the least recently used let go). The
// captions of a form painted under the platform's style and the kept one.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "platform/ItemText.h"
#include "platform/KeptLine.h"
#include "platform/KeptTextStyle.h"

namespace {

enum Drawn { ByStyle, Kept, KeptColdCache };

void fill(QTableWidget& t, int rows)
{
    t.setRowCount(rows);
    t.setColumnCount(6);
    for (int r = 0; r < rows; ++r) {
        t.setItem(r, 0, new QTableWidgetItem(QString::number(202401 + r % 12)));
        t.setItem(r, 1, new QTableWidgetItem(QStringLiteral("A-%1 车主%2").arg(100 + r).arg(r % 7)));
        t.setItem(r, 2, new QTableWidgetItem(QStringLiteral("月租停车费")));
        auto* amount = new QTableWidgetItem(QStringLiteral("%1.00").arg(200 + r % 5 * 50));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t.setItem(r, 3, amount);
        t.setItem(r, 4, new QTableWidgetItem(r % 3 ? QStringLiteral("已收") : QStringLiteral("未收")));
        t.setItem(r, 5, new QTableWidgetItem(QStringLiteral("2026-12-%1").arg(1 + r % 28, 2, 10, QLatin1Char('0'))));
    }
    t.resize(640, 22 * rows + 30);
}

} // namespace

static void PaintGrid(benchmark::State& state)
{
    const auto drawn = Drawn(state.range(0));
    const int rows = 40;
    QTableWidget grid;
    fill(grid, rows);
    if (drawn == ByStyle)
        grid.setItemDelegate(new QStyledItemDelegate(&grid));
    else
        drawFromKeptText(&grid);
    const qsizetype before = KeptLines::limit();
    KeptLines::clear();
    // Too small for the grid's texts: every paint lays them out again.
    if (drawn == KeptColdCache)
        KeptLines::setLimit(KeptLines::bytesOf(QStringLiteral("A-100 车主0")));
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&image); // laid out once before timing
    for (auto _ : state) {
        grid.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    KeptLines::clear();
    KeptLines::setLimit(before);
    state.SetItemsProcessed(state.iterations() * rows * 6);
    state.SetLabel(drawn == ByStyle ? "style" : drawn == Kept ? "kept" : "kept, cache too small");
}
BENCHMARK(PaintGrid)->Arg(ByStyle)->Arg(Kept)->Arg(KeptColdCache)->Unit(benchmark::kMicrosecond);

static void PaintCaptions(benchmark::State& state)
{
    const bool kept = state.range(0) != 0;
    std::unique_ptr<QStyle> style(kept ? new KeptTextStyle(QStyleFactory::create(QStringLiteral("Fusion")))
                                       : QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget form;
    for (int i = 0; i < 40; ++i) {
        auto* l = new QLabel(QStringLiteral("应收金额%1：300.00").arg(i), &form);
        l->setGeometry(10 + i % 4 * 160, 10 + i / 4 * 24, 150, 22);
    }
    auto* frame = new QGroupBox(QStringLiteral("收款方式及票据"), &form);
    frame->setGeometry(10, 260, 300, 80);
    form.resize(660, 350);
    form.setStyle(style.get());
    for (QWidget* w : form.findChildren<QWidget*>())
        w->setStyle(style.get());
    QImage image(form.size(), QImage::Format_ARGB32_Premultiplied);
    form.render(&image);
    for (auto _ : state) {
        form.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(kept ? "kept" : "platform's style");
}
BENCHMARK(PaintCaptions)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
