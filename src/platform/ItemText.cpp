#include "platform/ItemText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QWidget>

#include <cmath>

namespace {

// The text's width in 1/64 px, as the layout measures it.
int width64(const KeptLine& l) { return int(std::lround(l.natural * 64)); }

} // namespace

void KeptTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!text_.paint(painter, opt))
        QStyledItemDelegate::paint(painter, option, index);
}

void drawFromKeptText(QAbstractItemView* view) { view->setItemDelegate(new KeptTextDelegate(view)); }

bool ItemText::paint(QPainter* painter, const QStyleOptionViewItem& opt) const
{
    using F = QStyleOptionViewItem;
    if (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    if (opt.direction != Qt::LeftToRight || opt.decorationPosition != F::Left)
        return false;
    // A selected cell of a view that highlights the text alone needs the
    // text's own box: the style measures it.
    if ((opt.state & QStyle::State_Selected) && !opt.showDecorationSelected)
        return false;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!KeptLines::checkedStyle(style) || !KeptLines::drawsExactly(painter))
        return false;
    std::shared_ptr<const KeptLine> l;
    if (opt.features & F::HasDisplay && !opt.text.isEmpty()) {
        if (!KeptLines::plainLine(opt.text))
            return false;
        l = KeptLines::of(opt.text, opt.font);
        if (!l)
            return false;
    }

    // The icon's and the text's places as the style gives them: a cell that
    // is drawn (not sized) puts the text in what the icon leaves, whatever
    // the text, so they are asked without it and the style lays no text out.
    QStyleOptionViewItem places = opt;
    places.text.clear();
    const bool hasCheck = opt.features & F::HasCheckIndicator;
    const QRect checkRect =
        hasCheck ? style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &places, widget) : QRect();
    const bool hasIcon = opt.features & F::HasDecoration && QRect(QPoint(), opt.decorationSize).isValid();
    const QRect iconRect = hasIcon ? style->subElementRect(QStyle::SE_ItemViewItemDecoration, &places, widget) : QRect();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &places, widget).adjusted(margin, 0, -margin, 0);
    // Too wide: the style would elide or clip it its own way.
    if (l && width64(*l) > textRect.width() * 64)
        return false;

    painter->save();
    painter->setClipRect(opt.rect);
    // An unselected cell shows its own background, if any; the style draws
    // the highlight.
    if (opt.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    } else if (opt.backgroundBrush.style() != Qt::NoBrush) {
        painter->setBrushOrigin(opt.rect.topLeft());
        painter->fillRect(opt.rect, opt.backgroundBrush);
    }
    // The check box as the style draws it beside an item's text.
    if (hasCheck) {
        QStyleOptionViewItem check = opt;
        check.rect = checkRect;
        switch (opt.checkState) {
        case Qt::Unchecked: check.state |= QStyle::State_Off; break;
        case Qt::PartiallyChecked: check.state |= QStyle::State_NoChange; break;
        case Qt::Checked: check.state |= QStyle::State_On; break;
        }
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }
    if (hasIcon) {
        QIcon::Mode mode = QIcon::Normal;
        if (!(opt.state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (opt.state & QStyle::State_Selected)
            mode = QIcon::Selected;
        opt.icon.paint(painter, iconRect, opt.decorationAlignment, mode, opt.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
    }
    if (l)
        drawLine(painter, opt, *l, textRect);
    painter->restore();
    return true;
}

void ItemText::drawLine(QPainter* painter, const QStyleOptionViewItem& opt, const KeptLine& l, const QRect& textRect)
{
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    // The style places the line's box vertically in whole pixels and the
    // text within the line's width in 1/64 px.
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    const QRect box = QStyle::alignedRect(opt.direction, align & Qt::AlignVertical_Mask,
                                          QSize(textRect.width(), int(std::lround(l.height))), textRect);
    const int free64 = textRect.width() * 64 - width64(l);
    int x64 = 0;
    if (align & Qt::AlignRight)
        x64 = free64;
    else if (align & Qt::AlignHCenter)
        x64 = free64 / 2;
    painter->drawStaticText(QPointF(textRect.x() + x64 / 64.0, box.top() - l.leading), l.glyphs);
}
