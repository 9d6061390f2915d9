// A tree is made as wide as its widest node, whatever texts make a
// character-by-character estimate wrong (kerning, pairs of UTF-16 units,
// combining marks, blanks at the end), with icons or without, its own font
// or check box, at any level: the same width as measuring every node.
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "platform/TreeFit.h"
#include "platform/TreeIcons.h"

namespace {

// The widest node measured node by node, as the view lays each out.
int everyNodeMeasured(const QTreeWidget& tree)
{
    int most = 0;
    const std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        most = qMax(most, tree.indentation() * (depth + (tree.rootIsDecorated() ? 1 : 0)) +
                              tree.sizeHintForIndex(tree.indexFromItem(item, 0)).width());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return most;
}

} // namespace

TEST(TreeFit, TheTreeIsAsWideAsItsWidestNodeMeasuredWhole)
{
    const QStringList texts{QStringLiteral("AVAVAVAVAV"), QStringLiteral("WWWW"), QStringLiteral("Te Ty To Yo"),
                            QStringLiteral("\U0001F697\U0001F697\U0001F697"), QStringLiteral("e\u0301e\u0301e\u0301e\u0301"),
                            QStringLiteral("12 【粤A12345】  "), QStringLiteral("   "), QString(), QStringLiteral("ffi ffl fi"),
                            QStringLiteral("一号地下车库 东区"), QStringLiteral("两行\n文字文字文字文字文字文字")};
    // Each text in turn made long, so the widest node moves round the texts
    // and the ways a node is shown.
    for (int widest = 0; widest < texts.size(); ++widest) {
        SCOPED_TRACE(widest);
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        tree.setColumnCount(1);
        auto* garage = new QTreeWidgetItem(&tree, {QStringLiteral("1 一号车库")});
        garage->setIcon(0, TreeIcons::closed());
        auto* bare = new QTreeWidgetItem(&tree, {QStringLiteral("无图标")});
        for (int i = 0; i < texts.size(); ++i) {
            const QString text = i == widest ? texts[i].repeated(4) : texts[i];
            auto* node = new QTreeWidgetItem(i % 2 ? garage : bare, {text});
            if (i % 3 == 0)
                node->setIcon(0, TreeIcons::file());
            if (i == 5) {
                QFont bold = tree.font();
                bold.setBold(true);
                node->setFont(0, bold);
            }
            if (i == 8)
                node->setCheckState(0, Qt::Checked);
            if (i == 9)
                new QTreeWidgetItem(node, {texts[i]});
        }
        TreeFit::fitNodes(&tree);
        EXPECT_EQ(tree.header()->minimumSectionSize(), everyNodeMeasured(tree));
        EXPECT_GE(tree.header()->sectionSize(0), everyNodeMeasured(tree));
    }
}

namespace {

// A node at a level, with an icon or none, under a chain of narrow parents.
struct Shape {
    QString text;
    int depth;
    bool icon;
};

QTreeWidgetItem* place(QTreeWidget& tree, const Shape& s)
{
    QTreeWidgetItem* parent = nullptr;
    for (int d = 0; d < s.depth; ++d)
        parent = parent ? new QTreeWidgetItem(parent, {QStringLiteral("a")}) : new QTreeWidgetItem(&tree, {QStringLiteral("a")});
    auto* node = parent ? new QTreeWidgetItem(parent, {s.text}) : new QTreeWidgetItem(&tree, {s.text});
    if (s.icon)
        node->setIcon(0, TreeIcons::file());
    return node;
}

} // namespace

// A node that is the widest by a pixel or two, beside one whose text kerns
// (its characters side by side run ahead of it) and of another level or
// icon, is found whichever of the two comes first.
TEST(TreeFit, ANodeWiderByAPixelThanOneWhoseTextKernsIsFound)
{
    QList<Shape> kerned, plain;
    for (int depth = 0; depth < 3; ++depth)
        for (const bool icon : {false, true}) {
            for (int n = 1; n <= 12; ++n) {
                kerned.append({QStringLiteral("AV").repeated(n), depth, icon});
                kerned.append({QStringLiteral("Te").repeated(n), depth, icon});
            }
            for (int n = 1; n <= 25; ++n) {
                plain.append({QStringLiteral("0").repeated(n), depth, icon});
                plain.append({QStringLiteral("W").repeated(n), depth, icon});
                plain.append({QStringLiteral("车").repeated(n), depth, icon});
            }
        }
    const auto widthOf = [](const Shape& s) {
        QTreeWidget alone;
        place(alone, s);
        return everyNodeMeasured(alone);
    };
    QList<int> plainWidths;
    for (const Shape& x : plain)
        plainWidths << widthOf(x);
    int pairs = 0;
    for (const Shape& y : kerned) {
        const int narrower = widthOf(y);
        for (const int by : {1, 2}) {
            const qsizetype at = plainWidths.indexOf(narrower + by);
            if (at < 0)
                continue;
            for (const bool kernedFirst : {true, false}) {
                SCOPED_TRACE((y.text + " " + plain[at].text).toStdString());
                QTreeWidget tree;
                tree.setHeaderHidden(true);
                place(tree, kernedFirst ? y : plain[at]);
                place(tree, kernedFirst ? plain[at] : y);
                TreeFit::fitNodes(&tree);
                EXPECT_EQ(tree.header()->minimumSectionSize(), narrower + by);
            }
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 20) << "the texts make such pairs";
}

// A tree narrower than its widest node scrolls sideways; a node that shows
// only in part (beyond the right edge, or scrolled past the left one) shows
// its whole text as a tip where the mouse rests on it.
TEST(TreeFit, ANodeCutAtTheTreesEdgeShowsItsWholeTextAsATip)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.setTextElideMode(Qt::ElideNone);
    auto* garage = new QTreeWidgetItem(&tree, {QStringLiteral("1 车库")});
    auto* owner = new QTreeWidgetItem(garage, {QStringLiteral("12 【粤A12345】  ") + QStringLiteral("长名").repeated(30)});
    auto* space = new QTreeWidgetItem(garage, {QStringLiteral("13")});
    garage->setExpanded(true);
    TreeFit::fitNodes(&tree);
    TreeFit::tipCutNodes(&tree);
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QScrollBar* sideways = tree.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the long name makes the tree scroll";

    const struct {
        bool scrolled;
        QTreeWidgetItem* node;
        bool cut;
    } cases[] = {
        {false, garage, false}, {false, space, false}, {false, owner, true},
        {true, garage, true},   {true, space, true},   {true, owner, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node->text(0).left(12).toStdString() + (c.scrolled ? " scrolled" : ""));
        sideways->setValue(c.scrolled ? sideways->maximum() : 0);
        EXPECT_EQ(TreeFit::isCut(&tree, tree.indexFromItem(c.node)), c.cut);
    }

    sideways->setValue(0);
    const QPoint at = tree.visualItemRect(owner).center();
    QHelpEvent rest(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree.viewport(), &rest);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), owner->text(0));
    QToolTip::hideText();
}

// A tree filled again is fitted again to what it holds now: narrower when
// its widest node went, wider in a larger font, whatever the fitting before
// measured; the column keeps that width while the tree is laid out and
// shown, whichever nodes are in sight.
TEST(TreeFit, ATreeFilledAgainIsFittedToItsNodesOfNow)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree.resize(120, 60);
    auto* folder = new QTreeWidgetItem(&tree, {QStringLiteral("一号车库")});
    folder->setIcon(0, TreeIcons::folder());
    for (int i = 1; i <= 20; ++i) {
        auto* node = new QTreeWidgetItem(folder, {QStringLiteral("%1 车主").arg(i) + (i == 20 ? QStringLiteral("很长的名字").repeated(6) : QString())});
        node->setIcon(0, TreeIcons::file());
    }
    folder->setExpanded(true);
    const auto fitted = [&](const char* step) {
        SCOPED_TRACE(step);
        TreeFit::fitNodes(&tree);
        EXPECT_EQ(tree.header()->minimumSectionSize(), everyNodeMeasured(tree));
        EXPECT_EQ(tree.header()->sectionSize(0), everyNodeMeasured(tree));
    };
    fitted("filled");
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.scrollToTop();
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.header()->sectionSize(0), everyNodeMeasured(tree)) << "the widest node is out of sight";

    delete folder->child(folder->childCount() - 1);
    fitted("the widest node gone");
    QFont larger = tree.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    tree.setFont(larger);
    fitted("a larger font");

    // A node without an icon, wider than the folder beside small icons and
    // narrower beside large ones.
    const auto width = [&](QTreeWidgetItem* node) { return tree.sizeHintForIndex(tree.indexFromItem(node)).width(); };
    folder->setText(0, QStringLiteral("车").repeated(12));
    auto* plain = new QTreeWidgetItem(&tree, {QStringLiteral("车").repeated(14)});
    fitted("a node without an icon");
    ASSERT_GT(width(plain), width(folder));
    tree.setIconSize(QSize(64, 64));
    ASSERT_LT(width(plain), width(folder));
    fitted("larger icons");
}
