#pragma once
// The style lays a cell's text out afresh on every paint of an item view,
// which is most of what a repainted grid or tree costs. A delegate that owns
// an ItemText draws its plain cells from text laid out once and kept: a
// repaint then only places glyphs already shaped, and looks the same.
//
//   void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
//   {
//       QStyleOptionViewItem opt = o;
//       initStyleOption(&opt, i);
//       if (!text_.paint(p, opt))
//           QStyledItemDelegate::paint(p, o, i);
//   }
#include "platform/KeptLine.h"

class QAbstractItemView;
class QPainter;
class QStyleOptionViewItem;

class ItemText {
public:
    // Draws the cell as the style draws it, when it is plain: one line of
    // left-to-right text that fits, an icon at its left or none, no check
    // box, no focus frame, not being edited. Returns false and draws
    // nothing for any other cell, which the style then draws itself.
    bool paint(QPainter* painter, const QStyleOptionViewItem& option) const;

private:
    static void drawLine(QPainter* painter, const QStyleOptionViewItem& opt, const KeptLine& l, const QRect& textRect);

    KeptLines lines_;
};

// Gives a view whose cells are plain text (and icons) a delegate that draws
// them from kept text. Every tree of the kit is made with one.
void drawFromKeptText(QAbstractItemView* view);
