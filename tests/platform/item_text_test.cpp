// Cells drawn from kept text look exactly as the style draws them: the same
// views grabbed once through the style and once through ItemText.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <cmath>

#include "platform/ItemText.h"
#include "platform/TreeIcons.h"
#include "support/ImageDiff.h"

namespace {

class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable int kept = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (text_.paint(painter, opt))
            ++kept;
        else
            QStyledItemDelegate::paint(painter, option, index);
    }

private:
    ItemText text_;
};

struct Cell {
    QString text;
    Qt::Alignment align;
    QFont font;
    QColor fore;
    QColor back;
};

// At a fractional scale (QT_SCALE_FACTOR 1.5) the style draws every cell.
bool wholeRatio(const QWidget& w) { return w.devicePixelRatioF() == std::round(w.devicePixelRatioF()); }

int differingPixels(QWidget& byStyle, QWidget& byKept)
{
    return differingPixels(byStyle.grab().toImage(), byKept.grab().toImage());
}

// Builds two views alike, one drawn by the style and one through
// ItemText, with some items selected (select), enabled and disabled: they
// look the same, and the kept drawing took the items it should (kept).
template <class View, class Build, class Select>
void expectKeptLooksAsStyle(const Build& build, const Select& select, int kept)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        View byStyle, byKept;
        build(byStyle);
        build(byKept);
        auto* counting = new CountingDelegate(&byKept);
        byKept.setItemDelegate(counting);
        for (View* v : {&byStyle, &byKept}) {
            select(*v);
            v->setEnabled(enabled);
        }
        EXPECT_EQ(differingPixels(byStyle, byKept), 0);
        EXPECT_EQ(counting->kept, wholeRatio(byKept) ? kept : 0);
    }
}

} // namespace

TEST(ItemText, CellsDrawnFromKeptTextLookAsTheStyleDrawsThem)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    const QFont plain = QApplication::font();
    const QColor none;
    const QList<Cell> cells = {
        {"202512", Qt::AlignLeft | Qt::AlignVCenter, plain, none, none},
        {"300.00", Qt::AlignRight | Qt::AlignVCenter, plain, none, none},
        {"月租停车费", Qt::AlignHCenter | Qt::AlignVCenter, plain, none, none},
        {"A-101 张丽", Qt::AlignLeft | Qt::AlignTop, bold, Qt::red, none},
        {"2026/12/14", Qt::AlignRight | Qt::AlignBottom, plain, none, QColor(255, 255, 192)},
        {"已收", Qt::AlignHCenter | Qt::AlignBottom, large, Qt::blue, QColor(192, 255, 192)},
        {"1", Qt::AlignHCenter | Qt::AlignTop, large, none, none},
        {"汇总 12,345.60", Qt::AlignRight | Qt::AlignTop, bold, none, QColor(200, 200, 200)},
        {"", Qt::AlignLeft | Qt::AlignVCenter, plain, none, QColor(255, 0, 0)},
        // Left to the style: too wide, two lines, trailing blanks.
        {"一段远远超过这个格子宽度的很长很长的文字内容", Qt::AlignLeft | Qt::AlignVCenter, plain, none, none},
        {"两行\n文字", Qt::AlignLeft | Qt::AlignVCenter, plain, none, none},
        {"尾部空格  ", Qt::AlignRight | Qt::AlignVCenter, plain, none, none},
    };
    const int columns = 3;
    const int rows = int((cells.size() + columns - 1) / columns);
    const auto build = [&](QTableWidget& t) {
        t.setRowCount(rows);
        t.setColumnCount(columns);
        for (int i = 0; i < cells.size(); ++i) {
            auto* item = new QTableWidgetItem(cells[i].text);
            item->setTextAlignment(cells[i].align);
            item->setFont(cells[i].font);
            if (cells[i].fore.isValid())
                item->setForeground(cells[i].fore);
            if (cells[i].back.isValid())
                item->setBackground(cells[i].back);
            t.setItem(i / columns, i % columns, item);
        }
        for (int c = 0; c < columns; ++c)
            t.setColumnWidth(c, 80 + 30 * c);
        for (int r = 0; r < rows; ++r)
            t.setRowHeight(r, 22 + 9 * r);
        t.resize(420, 260);
        t.setSelectionMode(QAbstractItemView::MultiSelection);
        t.setFocusPolicy(Qt::NoFocus);
    };

    const auto select = [](QTableWidget& t) {
        t.item(0, 1)->setSelected(true);
        t.item(1, 2)->setSelected(true);
        t.item(2, 0)->setSelected(true);
    };
    // Every cell but the three the style keeps is drawn from kept text,
    // where kept glyphs look exactly as the style's; with none selected too.
    expectKeptLooksAsStyle<QTableWidget>(build, [](QTableWidget&) {}, int(cells.size()) - 3);
    expectKeptLooksAsStyle<QTableWidget>(build, select, int(cells.size()) - 3);
}

TEST(ItemText, TreeNodesWithTheirIconsLookAsTheStyleDrawsThem)
{
    const auto build = [](QTreeWidget& t) {
        t.setHeaderHidden(true);
        t.resize(220, 460);
        t.setFocusPolicy(Qt::NoFocus);
        for (int office = 0; office < 3; ++office) {
            auto* top = new QTreeWidgetItem(&t, {QStringLiteral("0%1 管理处").arg(office + 1)});
            top->setIcon(0, TreeIcons::folder());
            for (int r = 0; r < 4; ++r) {
                auto* node = new QTreeWidgetItem(top, {QStringLiteral("A-%1 车主%2").arg(101 + r).arg(r)});
                node->setIcon(0, r == 3 ? TreeIcons::discarded() : TreeIcons::file());
            }
        }
        // One the style keeps: wider than the tree, it is elided.
        auto* wide = new QTreeWidgetItem(&t, {QStringLiteral("一个名字远远超过这棵树宽度的很长很长的管理处")});
        wide->setIcon(0, TreeIcons::closed());
        new QTreeWidgetItem(&t, {QStringLiteral("没有图标")});
        t.expandAll();
    };
    const auto select = [](QTreeWidget& t) {
        t.topLevelItem(1)->child(2)->setSelected(true);
        t.topLevelItem(2)->setSelected(true);
    };
    expectKeptLooksAsStyle<QTreeWidget>(build, select, 3 + 3 * 4 + 1);
}

TEST(ItemText, CheckableItemsLookAsTheStyleDrawsThem)
{
    const auto build = [](QListWidget& l) {
        l.resize(200, 260);
        l.setFocusPolicy(Qt::NoFocus);
        l.setSelectionMode(QAbstractItemView::MultiSelection);
        const auto checkable = [](QListWidgetItem* item, Qt::CheckState state) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(state);
        };
        const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        for (int g = 0; g < 6; ++g)
            checkable(new QListWidgetItem(QStringLiteral("[%1] 第%1号车库").arg(g + 1), &l), states[g % 3]);
        // With an icon beside its check box.
        checkable(new QListWidgetItem(TreeIcons::folder(), QStringLiteral("[7] 地下车库"), &l), Qt::Checked);
        // Wider than the list: its item is as wide as its text.
        checkable(new QListWidgetItem(QStringLiteral("[8] 一个名字远远超过这个列表宽度的很长很长的车库"), &l), Qt::Unchecked);
        // One the style keeps: two lines.
        checkable(new QListWidgetItem(QStringLiteral("[9] 两行\n车库"), &l), Qt::Checked);
    };
    const auto select = [](QListWidget& l) {
        l.item(1)->setSelected(true);
        l.item(2)->setSelected(true);
    };
    expectKeptLooksAsStyle<QListWidget>(build, select, 8);
}

TEST(KeptLines, ATextShownInTwoFontsIsKeptInEachAndLaidOutOnce)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const std::shared_ptr<const KeptLine> plain = KeptLines::of("合计", QApplication::font());
    const std::shared_ptr<const KeptLine> heavy = KeptLines::of("合计", bold);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(heavy, nullptr);
    EXPECT_NE(plain, heavy);
    EXPECT_EQ(heavy->font, bold);
    EXPECT_EQ(KeptLines::of("合计", QApplication::font()), plain);
    EXPECT_EQ(KeptLines::of("合计", bold), heavy);
    EXPECT_EQ(KeptLines::of(QStringLiteral("两行") + QChar::LineSeparator + QStringLiteral("文字"), bold), nullptr);
    EXPECT_FALSE(KeptLines::plainLine("两行\n文字"));
}

// One cache for the program, bounded in bytes: the least recently used
// lines go first, and a line handed out stays whole while it is held.
TEST(KeptLines, TheCacheKeepsWithinItsBytesLettingTheLeastRecentlyUsedGo)
{
    struct Bound {
        Bound(qsizetype bytes) : before(KeptLines::limit())
        {
            KeptLines::clear();
            KeptLines::setLimit(bytes);
        }
        ~Bound()
        {
            KeptLines::clear();
            KeptLines::setLimit(before);
        }
        qsizetype before;
    } bound(3 * KeptLines::bytesOf("行1"));
    const QFont font = QApplication::font();
    const std::shared_ptr<const KeptLine> first = KeptLines::of("行1", font);
    const std::shared_ptr<const KeptLine> second = KeptLines::of("行2", font);
    KeptLines::of("行3", font);
    EXPECT_EQ(KeptLines::count(), 3);
    EXPECT_EQ(KeptLines::of("行1", font), first) << "used again: now the most recent";
    KeptLines::of("行4", font);
    EXPECT_EQ(KeptLines::count(), 3);
    EXPECT_LE(KeptLines::bytes(), KeptLines::limit());
    EXPECT_EQ(KeptLines::of("行1", font), first);
    EXPECT_NE(KeptLines::of("行2", font), second) << "the least recently used went and is laid out anew";
    // What was handed out before it went is still whole.
    EXPECT_EQ(second->glyphs.text(), "行2");
    EXPECT_GT(second->natural, 0);

    // Many distinct texts (a long report scrolled through) stay within the bound.
    KeptLines::setLimit(200 * KeptLines::bytesOf("第00000行"));
    for (int i = 0; i < 5000; ++i)
        KeptLines::of(QStringLiteral("第%1行").arg(i, 5, 10, QLatin1Char('0')), font);
    EXPECT_LE(KeptLines::bytes(), KeptLines::limit());
    EXPECT_EQ(KeptLines::count(), 200);
}
