#include "platform/TreeFit.h"

#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/AdvanceSum.h"

namespace TreeFit {

namespace {

constexpr qreal kWhole = std::numeric_limits<qreal>::infinity();

// What the view lays around a node's text beside each icon (by the icon's
// cache key, 0 for none), kept with the tree from one fitting to the next
// while what it depends on stays: the style, the font, the icon size and
// the delegate. A list filled again and again measures it once.
class AroundKept : public QObject {
public:
    explicit AroundKept(QTreeWidget* tree) : QObject(tree) { setObjectName(name()); }

    static QString name() { return QStringLiteral("TreeFitAround"); }

    static QHash<qint64, int>& of(QTreeWidget* tree)
    {
        auto* kept = tree->findChild<AroundKept*>(name(), Qt::FindDirectChildrenOnly);
        if (!kept)
            kept = new AroundKept(tree);
        if (kept->style_ != tree->style() || kept->font_ != tree->font() || kept->iconSize_ != tree->iconSize() ||
            kept->delegate_ != tree->itemDelegate()) {
            kept->style_ = tree->style();
            kept->font_ = tree->font();
            kept->iconSize_ = tree->iconSize();
            kept->delegate_ = tree->itemDelegate();
            kept->around_.clear();
        }
        return kept->around_;
    }

private:
    QPointer<QStyle> style_;
    QFont font_;
    QSize iconSize_;
    QPointer<QAbstractItemDelegate> delegate_;
    QHash<qint64, int> around_;
};

// A node's width: the indentation of its level, then its icon and text as
// the view lays them out. Measured whole only for the nodes that can be the
// widest: each is first estimated from above by its text's characters'
// advances and what the view lays around a text beside the same icon (a
// node's width less its text's, taken once per icon). Nodes whose
// characters are as wide side by side as alone (digits, ideographs) are
// estimated exactly, so of many such nodes only one is measured.
class NodeWidths {
public:
    explicit NodeWidths(QTreeWidget* tree)
        : tree_(tree), fm_(tree->fontMetrics()), advances_(tree->fontMetrics()), indentation_(tree->indentation()),
          rootLevel_(tree->rootIsDecorated() ? 1 : 0), around_(AroundKept::of(tree))
    {
    }

    int measured(const QTreeWidgetItem* item, int depth) const
    {
        return indent(depth) + tree_->sizeHintForIndex(tree_->indexFromItem(item, 0)).width();
    }

    qreal estimate(const QTreeWidgetItem* item, int depth)
    {
        // A node of its own font, check box or size, of a picture other than
        // an icon, or of a text of several lines or of blanks alone (around
        // which the view may lay less), is measured whole.
        for (const int role : {Qt::FontRole, Qt::CheckStateRole, Qt::SizeHintRole})
            if (item->data(0, role).isValid())
                return kWhole;
        const QVariant picture = item->data(0, Qt::DecorationRole);
        if (picture.isValid() && picture.typeId() != QMetaType::QIcon)
            return kWhole;
        const QString text = item->text(0);
        const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
        if (blank || text.contains(QLatin1Char('\n')))
            return kWhole;
        const qreal sum = advances_(text);
        if (sum == kWhole)
            return kWhole;
        const qint64 icon = picture.isValid() ? static_cast<const QIcon*>(picture.constData())->cacheKey() : 0;
        // The view rounds a text's width up to whole pixels.
        return indent(depth) + around(item, icon, text, depth) + std::ceil(sum);
    }

private:
    int indent(int depth) const { return indentation_ * (depth + rootLevel_); }

    // What the view lays around the text (rounded up to whole pixels)
    // beside the node's icon. Blanks at the end of the text are left out of
    // its width, as the view's layout leaves them out: were they counted
    // there, what is around would only come out more.
    int around(const QTreeWidgetItem* item, qint64 icon, const QString& text, int depth)
    {
        auto at = around_.constFind(icon);
        if (at == around_.cend()) {
            qsizetype end = text.size();
            while (end > 0 && text.at(end - 1).isSpace())
                --end;
            const int textWidth = int(std::ceil(fm_.horizontalAdvance(text.left(end))));
            at = around_.insert(icon, measured(item, depth) - indent(depth) - textWidth);
        }
        return *at;
    }

    const QTreeWidget* tree_;
    QFontMetricsF fm_;
    AdvanceSum advances_;
    const int indentation_;
    const int rootLevel_;
    QHash<qint64, int>& around_;
};

struct Candidate {
    qreal estimate;
    const QTreeWidgetItem* item;
    int depth;
};

// Shows the whole text of a cut node where the mouse rests on it.
class CutNodeTips : public QObject {
public:
    explicit CutNodeTips(QTreeView* tree) : QObject(tree), tree_(tree) { tree->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<const QHelpEvent*>(event);
        const QModelIndex index = tree_->indexAt(help->pos());
        if (!index.isValid() || !isCut(tree_, index))
            return false;
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), tree_->viewport(),
                           tree_->visualRect(index));
        return true;
    }

private:
    QTreeView* tree_;
};

void collect(NodeWidths& widths, const QTreeWidgetItem* item, int depth, std::vector<Candidate>& out)
{
    out.push_back({widths.estimate(item, depth), item, depth});
    for (int i = 0; i < item->childCount(); ++i)
        collect(widths, item->child(i), depth + 1, out);
}

} // namespace

void fitNodes(QTreeWidget* tree)
{
    NodeWidths widths(tree);
    std::vector<Candidate> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(widths, tree->topLevelItem(i), 0, nodes);
    std::sort(nodes.begin(), nodes.end(), [](const Candidate& a, const Candidate& b) { return a.estimate > b.estimate; });
    int most = 0;
    for (const Candidate& c : nodes) {
        if (c.estimate <= most)
            break;
        most = qMax(most, widths.measured(c.item, c.depth));
    }
    // The column takes the width of the widest node and keeps it: sized to
    // its contents, the view would lay out the nodes in sight again on every
    // layout of the tree (most of what a filled tree costs), and find them
    // no wider. The least width tells widthLacking what the nodes need.
    QHeaderView* header = tree->header();
    header->setMinimumSectionSize(most);
    if (header->sectionResizeMode(0) != QHeaderView::Fixed)
        header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, most);
}

int widthLacking(const QTreeView* tree)
{
    const int bar = tree->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    const int room = tree->width() - 2 * tree->frameWidth() - bar;
    return qMax(0, tree->header()->minimumSectionSize() - room);
}

bool isCut(const QTreeView* tree, const QModelIndex& index)
{
    const QRect rect = tree->visualRect(index);
    return rect.left() < 0 || rect.left() + tree->sizeHintForIndex(index).width() > tree->viewport()->width();
}

void tipCutNodes(QTreeView* tree) { new CutNodeTips(tree); }

} // namespace TreeFit
