#pragma once
// The style lays a cell's text out afresh on every paint of an item view,
// which is most of what a repainted grid or tree costs. A KeptTextDelegate
// draws its plain cells from text laid out once and kept (ItemText): a
// repaint then only places glyphs already shaped, and looks the same. A
// view's own delegate derives from it and adjusts initStyleOption.
#include "platform/KeptLine.h"

#include <QStyledItemDelegate>

class QAbstractItemView;
class QPainter;
class QStyleOptionViewItem;

class ItemText {
public:
    // Draws the cell as the style draws it, when it is plain: one line of
    // left-to-right text that fits, an icon at its left or none, a check box
    // or none, no focus frame, not being edited, under the style the kept
    // drawing was checked against and on a device of a whole pixel ratio
    // (KeptLines::checkedStyle, drawsExactly). Returns false and draws
    // nothing for any other cell, which the style then draws itself.
    bool paint(QPainter* painter, const QStyleOptionViewItem& option) const;

private:
    static void drawLine(QPainter* painter, const QStyleOptionViewItem& opt, const KeptLine& l, const QRect& textRect);
};

class KeptTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ItemText text_;
};

// Gives a view whose cells are plain text (and icons) a delegate that draws
// them from kept text. Every tree of the kit is made with one.
void drawFromKeptText(QAbstractItemView* view);
