/*
 * Holds test expectations that the texts a screen shows fit in their widgets and are not painted
 * over by sibling widgets. Checker::run walks the labels, buttons, line edits, group boxes,
 * FlexGrid titles and tree or list items shown on a screen. Each computes the width its text needs
 * and the rectangle it has, and text() turns that into a width expectation plus a cover check
 * through coveredBy, hides and overlap. The free functions check grid body cells, tree nodes,
 * message-box titles and input-box answers one at a time. All failures are non-fatal gtest
 * expectations carrying the caller's context string.
 */
#include "support/TextsFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QShowEvent>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <gtest/gtest.h>

#include "platform/FlexGrid.h"
#include "platform/Panel.h"

namespace {

// Where a text of that width and height lies in a box of the given rectangle.
QRect textRect(const QRect& box, int width, int height, Qt::Alignment align)
{
    // Example: a box at (0,0) 100×20, a 40×12 text centred both ways gives a rectangle at (30,4);
    // with no vertical flag the text is centred too, and only AlignTop leaves it at the top.
    QRect r = box;
    r.setWidth(qMin(width, box.width()));
    r.setHeight(qMin(height, box.height()));
    if (align & Qt::AlignRight)
        r.moveRight(box.right());
    else if (align & Qt::AlignHCenter)
        r.moveLeft(box.left() + (box.width() - r.width()) / 2);
    if (align & Qt::AlignBottom)
        r.moveBottom(box.bottom());
    else if (!(align & Qt::AlignTop))
        r.moveTop(box.top() + (box.height() - r.height()) / 2);
    return r;
}

QRect textBox(const QLabel* l)
{
    // The label's margin is taken off every side of its contents, as the label itself does before
    // drawing its text.
    const QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    return textRect(box, l->fontMetrics().horizontalAdvance(l->text()), l->fontMetrics().height(), l->alignment());
}

// What part of its parent a sibling lying over others hides: all of it, but
// of a label or frame that paints no background only its text (or nothing).
QRect hides(const QWidget* w)
{
    // A widget that fills its background hides its whole geometry; otherwise only what it actually
    // paints counts.
    if (!w->autoFillBackground()) {
        if (auto* l = qobject_cast<const QLabel*>(w); l && l->pixmap().isNull() && l->frameShape() == QFrame::NoFrame)
            return l->text().isEmpty() ? QRect() : textBox(l).translated(l->pos());
        // A bare QWidget, or a QFrame with no frame shape, paints nothing of its own, and the
        // empty rectangle returned can never overlap.
        if (w->metaObject() == &QWidget::staticMetaObject ||
            (w->metaObject() == &QFrame::staticMetaObject && static_cast<const QFrame*>(w)->frameShape() == QFrame::NoFrame))
            return {};
    }
    return w->geometry();
}

// Two rectangles sharing more than a line of pixels: a pixel's rounding of
// twips is no cover.
bool overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    // Both sides must exceed 1 pixel, so an intersection 1 pixel wide and 30 high does not count
    // as cover.
    return both.width() > 1 && both.height() > 1;
}

// The first control stacked above w (or above one of its containers up to
// the screen) that lies over rect (in w's coordinates); null when none does.
const QWidget* coveredBy(const QWidget* w, QRect rect, const QWidget* screen)
{
    // Climbs one container per step until the screen or a widget with no parent; the text is
    // tested against the siblings at each level.
    for (const QWidget* x = w; x && x != screen && x->parentWidget(); x = x->parentWidget()) {
        rect = rect.intersected(x->rect());
        if (rect.isEmpty())
            return nullptr; // cut by a container, not covered
        const QRect inParent = rect.translated(x->pos());
        const QObjectList& siblings = x->parentWidget()->children();
        // Only the siblings after x in its parent's child list are stacked above it, so the search
        // starts just past x's own index.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(x)) + 1; i < siblings.size(); ++i) {
            auto* s = qobject_cast<const QWidget*>(siblings[i]);
            // Windows, hidden widgets and anything Ui::isPanel accepts are passed over as possible
            // covers.
            if (!s || s->isWindow() || s->isHidden() || Ui::isPanel(s))
                continue;
            if (overlap(hides(s), inParent))
                return s;
        }
        // Moves the rectangle into the parent's coordinates for the next level up.
        rect = inParent;
    }
    return nullptr;
}

class Checker {
public:
    Checker(QWidget* screen, const std::string& context) : screen_(screen), context_(context) {}

    void run()
    {
        // Word-wrapped labels are skipped, since their text breaks onto more lines instead of
        // being cut.
        for (QLabel* l : screen_->findChildren<QLabel*>())
            if (shown(l) && !l->text().isEmpty() && !l->wordWrap())
                label(l);
        for (QAbstractButton* b : screen_->findChildren<QAbstractButton*>())
            if (shown(b) && !b->text().isEmpty())
                button(b);
        for (QLineEdit* t : screen_->findChildren<QLineEdit*>())
            if (shown(t) && !t->text().isEmpty())
                text(t, t->fontMetrics().horizontalAdvance(t->text()) + 8, t->rect(), t->text());
        for (QGroupBox* g : screen_->findChildren<QGroupBox*>())
            if (shown(g) && !g->title().isEmpty())
                frame(g);
        for (QAbstractItemView* v : screen_->findChildren<QAbstractItemView*>()) {
            if (!shown(v))
                continue;
            if (auto* grid = qobject_cast<FlexGrid*>(v))
                gridTitles(grid);
            else if (qobject_cast<QTreeView*>(v) || qobject_cast<QListView*>(v))
                items(v);
        }
    }

private:
    bool shown(const QWidget* w) const
    {
        // Widgets whose names start with "qt_" are skipped, as is anything not visible when the
        // screen is shown.
        if (w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(screen_))
            return false;
        // The parts of a control made of several (a combo box's edit, a spin box's, a calendar's) are its own affair.
        for (const QWidget* p = w->parentWidget(); p && p != screen_; p = p->parentWidget())
            if (p->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QAbstractItemView*>(p) ||
                qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
                qobject_cast<const QCalendarWidget*>(p))
                return false;
        return true;
    }

    void text(const QWidget* w, int needed, const QRect& room, const QString& what)
    {
        // The width check only compares needed against room's width; the cover check then uses
        // room clipped to the widget's own rectangle.
        EXPECT_LE(needed, room.width()) << context_ << ": \"" << what.toStdString() << "\" cut in "
                                        << w->objectName().toStdString();
        if (const QWidget* s = coveredBy(w, room.intersected(w->rect()), screen_))
            ADD_FAILURE() << context_ << ": \"" << what.toStdString() << "\" of " << w->objectName().toStdString()
                          << " covered by " << s->objectName().toStdString() << " ("
                          << s->metaObject()->className() << ")";
    }

    // Each run of a label's text between blanks on its own: a label may leave
    // blanks for the boxes laid between its words ("从           到").
    void label(QLabel* l)
    {
        const QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm = l->fontMetrics();
        const QString caption = l->text();
        // The whole caption is checked for width once; each run below is passed with a need of 0,
        // so it is checked only for cover.
        EXPECT_LE(fm.horizontalAdvance(caption), box.width()) << context_ << ": \"" << caption.toStdString()
                                                              << "\" cut in " << l->objectName().toStdString();
        const QRect whole = textBox(l);
        // Example: for "从   到" the runs are "从" at the label text's left and "到" starting at the
        // advance of "从   ", so a box set in the blanks does not count as covering the label.
        for (qsizetype i = 0; i < caption.size();) {
            if (caption[i].isSpace()) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < caption.size() && !caption[end].isSpace())
                ++end;
            const int left = whole.left() + fm.horizontalAdvance(caption.left(i));
            const QRect run(left, whole.top(), fm.horizontalAdvance(caption.mid(i, end - i)), whole.height());
            text(l, 0, run, caption.mid(i, end - i));
            i = end;
        }
    }

    void button(QAbstractButton* b)
    {
        int needed;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            // A check box's or radio button's size hint already counts its indicator and spacing.
            needed = b->sizeHint().width();
        } else {
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            // Other buttons need their text, a frame on each side, and the icon's width plus 4
            // pixels when there is an icon.
            needed = b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame + icon;
        }
        text(b, needed, b->rect(), b->text());
    }

    void frame(QGroupBox* g)
    {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        // The label's rectangle comes from the style, so the test follows wherever the style
        // places the title.
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        // The title must end within the box's width, counted from where the style starts it.
        const int needed = label.left() + g->fontMetrics().horizontalAdvance(g->title());
        text(g, needed, QRect(0, label.top(), g->width(), label.height()), g->title());
    }

    // The title cells of a grid, a merged run of equal titles as one.
    void gridTitles(FlexGrid* grid)
    {
        const QFontMetrics fm(grid->font());
        // Example: a focus-frame margin of 2 gives 6 pixels of slack on each title.
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int r = 0; r < grid->FixedRows(); ++r) {
            const bool merging = grid->MergeCells() && grid->MergeRow(r);
            for (int c = 0; c < grid->Cols();) {
                const QString title = grid->TextMatrix(r, c).trimmed();
                // A column with ColWidth 0 or less is hidden and adds no room.
                int room = grid->ColWidth(c) > 0 ? grid->columnWidth(c) : 0;
                int next = c + 1;
                // Example: in a merged row, "金额" over three columns 50 pixels wide is checked once
                // against 150; empty titles never merge.
                while (merging && next < grid->Cols() && grid->TextMatrix(r, next).trimmed() == title && !title.isEmpty()) {
                    room += grid->ColWidth(next) > 0 ? grid->columnWidth(next) : 0;
                    ++next;
                }
                // A title whose columns are all hidden is not checked.
                if (!title.isEmpty() && room > 0) {
                    EXPECT_LE(fm.horizontalAdvance(title) + margin, room)
                        << context_ << ": title \"" << title.toStdString() << "\" cut in " << grid->objectName().toStdString();
                }
                c = next;
            }
        }
    }

    // The items of a tree or list shown (their parents open), each column.
    void items(QAbstractItemView* v)
    {
        QAbstractItemModel* model = v->model();
        if (!model)
            return;
        auto* tree = qobject_cast<QTreeView*>(v);
        // As the screen shows it once its pending layout is done.
        v->doItemsLayout();
        if (tree)
            tree->header()->resizeSections(QHeaderView::Custom);
        QStyleOptionViewItem opt;
        opt.initFrom(v);
        opt.font = v->font();
        opt.fontMetrics = v->fontMetrics();
        const int small = v->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, v);
        opt.decorationSize = v->iconSize().isValid() ? v->iconSize() : QSize(small, small);
        opt.showDecorationSelected = true;
        const QRect viewport = v->viewport()->rect();
        // Where a node's text of column c begins in its column: a tree
        // indents the first column by its depth (and the root's decoration).
        const auto indentOf = [&](const QModelIndex& index, int depth) {
            if (!tree || tree->header()->visualIndex(index.column()) != 0)
                return 0;
            return tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
        };
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    if (tree && tree->isColumnHidden(c))
                        continue;
                    if (auto* list = qobject_cast<QListView*>(v); list && (c != list->modelColumn() || list->isRowHidden(r)))
                        continue;
                    const QModelIndex index = model->index(r, c, parent);
                    const QString shownText = index.data(Qt::DisplayRole).toString();
                    if (shownText.isEmpty())
                        continue;
                    const QRect rect = v->visualRect(index);
                    // The delegate's size hint counts decoration and padding as well as the text.
                    const int needed = v->itemDelegateForIndex(index)->sizeHint(opt, index).width();
                    if (tree) {
                        // Every node at its column's width, its parent open or not: a closed
                        // garage's parkers are cut as soon as it is opened.
                        const int room = tree->header()->sectionSize(c) - indentOf(index, depth);
                        // Without a horizontal scroll bar the viewport's width also limits what is
                        // seen.
                        const int shown = tree->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                              ? qMin(room, viewport.width() - indentOf(index, depth))
                                              : room;
                        EXPECT_LE(needed, shown) << context_ << ": node \"" << shownText.toStdString() << "\" cut in "
                                                 << v->objectName().toStdString();
                    }
                    // An item with no rectangle is not laid out, so only the column-width check
                    // above applies to it.
                    if (!rect.isValid())
                        continue;
                    // A view that scrolls sideways shows a long item whole by scrolling.
                    const int room = v->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                         ? qMin(rect.right() + 1, viewport.width()) - rect.left()
                                         : rect.width();
                    if (!tree) {
                        EXPECT_LE(needed, room) << context_ << ": item \"" << shownText.toStdString() << "\" cut in "
                                                << v->objectName().toStdString();
                    }
                    // Only the part of the cell the text needs is tested for cover, so a widget
                    // over the blank end of a wide cell is not a failure.
                    const QRect onViewport = QRect(rect.topLeft(), QSize(qMin(needed, rect.width()), rect.height()));
                    if (onViewport.intersects(viewport)) {
                        // The viewport's position turns viewport coordinates into the view's own,
                        // which coveredBy expects.
                        const QRect inView = onViewport.intersected(viewport).translated(v->viewport()->pos());
                        if (const QWidget* s = coveredBy(v, inView, screen_))
                            ADD_FAILURE() << context_ << ": item \"" << shownText.toStdString() << "\" of "
                                          << v->objectName().toStdString() << " covered by " << s->objectName().toStdString();
                    }
                }
                // Only children hanging under column 0 are walked, one level deeper each time.
                const QModelIndex first = model->index(r, 0, parent);
                if (tree && model->hasChildren(first))
                    walk(first, depth + 1);
            }
        };
        walk(v->rootIndex(), 0);
    }

    QWidget* screen_;
    std::string context_;
};

} // namespace

void ExpectTextsFit(QWidget* screen, const std::string& context)
{
    Checker(screen, context).run();
}

void ExpectGridCellsFit(FlexGrid* grid, const std::string& context)
{
    const QFontMetrics fm(grid->font());
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    // Starts after the fixed rows, whose titles ExpectTextsFit checks.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) {
            const QString cell = grid->TextMatrix(r, c).trimmed();
            if (cell.isEmpty() || grid->ColWidth(c) <= 0)
                continue;
            // Each body cell needs its text plus the same margin the titles use, inside its column
            // width.
            EXPECT_LE(fm.horizontalAdvance(cell) + margin, grid->columnWidth(c))
                << context << ": cell \"" << cell.toStdString() << "\" cut in " << grid->objectName().toStdString();
        }
}

void ExpectGridCellsInSight(FlexGrid* grid, const std::string& context)
{
    // Compares against the viewport's width, so columns reached only by scrolling sideways fail.
    const int room = grid->viewport()->width();
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->ColWidth(c) <= 0)
            continue;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            const QString cell = grid->TextMatrix(r, c).trimmed();
            if (cell.isEmpty())
                continue;
            // The column's right edge is its header position plus its width; it must not pass the
            // viewport's right edge.
            EXPECT_LE(grid->horizontalHeader()->sectionPosition(c) + grid->columnWidth(c), room)
                << context << ": cell \"" << cell.toStdString() << "\" past the right edge of "
                << grid->objectName().toStdString();
            // One non-empty cell is enough to judge the column, since the check depends only on
            // it; columns with no text are never checked.
            break;
        }
    }
}

namespace {

void expectNodesInSight(const QTreeView* tree, const QModelIndex& parent, int depth, const std::string& context)
{
    const QAbstractItemModel* model = tree->model();
    // Example: indentation 20 at depth 1 with the root decorated gives an indent of 40.
    const int indent = tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex node = model->index(r, 0, parent);
        EXPECT_LE(indent + tree->sizeHintForIndex(node).width(), tree->viewport()->width())
            << context << ": node \"" << node.data().toString().toStdString() << "\" past the right edge of "
            << tree->objectName().toStdString();
        // Children are checked whether or not their parent is open, so a node out of sight when
        // first opened still fails.
        expectNodesInSight(tree, node, depth + 1, context);
    }
}

} // namespace

void ExpectTreeNodesInSight(const QTreeView* tree, const std::string& context)
{
    expectNodesInSight(tree, tree->rootIndex(), 0, context);
}

void ExpectMessageBoxFits(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon icon, const QString& title)
{
    QMessageBox box;
    // The box is prepared exactly as MsgBox would show it, with the same text, buttons, icon and
    // title.
    MsgBox::prepare(box, text, buttons, icon, title);
    // The box takes its size as it is shown (shown to nobody here); on a
    // display of any size it is never narrower than its layout's least width.
    QShowEvent shown;
    // A show event makes the box size itself as it would on screen without putting a window on the
    // display.
    QApplication::sendEvent(&box, &shown);
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // The title needs its own advance plus four title-bar heights, left to the window frame's
    // buttons and margins.
    const int needed = QFontMetrics(box.font()).horizontalAdvance(title) + 4 * bar;
    // The smaller of the box's width and its layout's least width must still hold the title, so a
    // display that shrinks the box cannot cut it.
    EXPECT_GE(qMin(box.width(), box.layout()->totalMinimumSize().width()), needed)
        << "the title \"" << title.toStdString() << "\" cut on the box \"" << text.toStdString() << '"';
}

void ExpectInputBoxShowsWhole(const QString& answer, int answerLength)
{
    QInputDialog box;
    // The prompt is fixed; the field is sized for answerLength characters as the real caller asks.
    MsgBox::prepareInput(box, QStringLiteral("请输入该笔支付的交易单号"), MsgBox::AppTitle, QString(), answerLength);
    // Laid out at the size it takes as it is shown (shown to nobody here).
    box.adjustSize();
    auto* field = box.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Typed to the end: the field scrolls (as it paints) only when the text
    // does not fit; unscrolled, its left edge is still at the first character.
    field->setText(answer);
    // Moves the cursor to the end without selecting, as typing would leave it.
    field->end(false);
    // Grabbing paints the field, which is when it updates its scroll offset.
    field->grab();
    const QRect inside = field->contentsRect();
    // When the position at the left edge is still 0, the field has not scrolled, so the answer's
    // start is in sight.
    EXPECT_EQ(field->cursorPositionAt(QPoint(inside.left() + 1, inside.center().y())), 0)
        << "the answer \"" << answer.toStdString() << "\" scrolls in a field " << field->width() << " px wide";
    // The cursor after the last character must lie within the contents, so the answer's end is in
    // sight too.
    EXPECT_LE(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), inside.right())
        << "the end of \"" << answer.toStdString() << "\" hidden";
}
