#include "platform/KeptTextStyle.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <qdrawutil.h>

namespace {

// Flags under which a caption is wrapped, justified or set right to left:
// left to the platform's style. (Tabs, line breaks and length variants,
// which other flags act on, never reach the kept road.)
constexpr int kOwnLayout = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextJustificationForced | Qt::AlignJustify |
                           Qt::TextDontPrint | Qt::TextForceRightToLeft;

// A plain line that a painter also draws as it stands: no leading blank
// (measured apart on the right), no length variants, no mnemonic.
bool plainCaption(const QString& text, int flags)
{
    if (!KeptLines::plainLine(text) || text.front().isSpace() || text.contains(QChar(0x9c)))
        return false;
    return !(flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) || !text.contains(u'&');
}

// The space the fusion style leaves above a frame's border for its title.
constexpr int kFrameTitleGap = 3;

} // namespace

KeptTextStyle::KeptTextStyle(QStyle* base)
    : QProxyStyle(base), fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
{
    // The fusion style loads this picture afresh for every frame it paints.
    if (fusion_)
        frameBorder_.load(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
}

void KeptTextStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || frameBorder_.isNull()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Below the title, or just below the top of a frame with none.
    const auto* frame = qobject_cast<const QGroupBox*>(widget);
    const int top = frame && !frame->isCheckable() && frame->title().isEmpty()
                        ? kFrameTitleGap
                        : qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                              kFrameTitleGap;
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), frameBorder_);
}

QRect KeptTextStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                    const QWidget* widget) const
{
    // The title's place is measured from its text: kept per frame, font and
    // everything else the measure reads.
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (!fusion_ || control != CC_GroupBox || !frame || !widget || (sub != SC_GroupBoxLabel && sub != SC_GroupBoxCheckBox) ||
        option->fontMetrics != widget->fontMetrics())
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect& r = frame->rect;
    const QString key = QStringLiteral("%1|%2,%3,%4,%5|%6|%7|%8|%9|")
                            .arg(int(sub))
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height())
                            .arg(int(frame->textAlignment))
                            .arg(int(frame->subControls))
                            .arg(int(frame->features))
                            .arg(int(frame->direction)) +
                        QStringLiteral("%1|%2|%3|").arg(frame->lineWidth).arg(frame->midLineWidth).arg(int(frame->state)) +
                        widget->font().key() + u'|' + frame->text;
    const auto kept = titles_.constFind(key);
    if (kept != titles_.constEnd())
        return *kept;
    const QRect place = QProxyStyle::subControlRect(control, option, sub, widget);
    if (titles_.size() > 1000) // frames resized over and over
        titles_.clear();
    titles_.insert(key, place);
    return place;
}

QIcon KeptTextStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // What the platform's style makes an icon from: its direction, the
    // icon theme and the pixel ratio it is drawn at. Any other option
    // (a custom icon of a subclass, say) is left to the platform's style.
    if (option && option->type != QStyleOption::SO_Default && option->type != QStyleOption::SO_TitleBar)
        return QProxyStyle::standardIcon(icon, option, widget);
    const Qt::LayoutDirection direction = option ? option->direction : QGuiApplication::layoutDirection();
    const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    const QString key = QStringLiteral("%1|%2|%3|").arg(int(icon)).arg(int(direction)).arg(ratio) + QIcon::themeName();
    const auto kept = icons_.constFind(key);
    if (kept != icons_.constEnd())
        return *kept;
    const QIcon made = QProxyStyle::standardIcon(icon, option, widget);
    icons_.insert(key, made);
    return made;
}

void KeptTextStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                                 const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty())
        return;
    // Drawn the way the fusion style draws a caption; any other style draws
    // its own.
    if (!fusion_ || !plainCaption(text, flags) || (flags & kOwnLayout) || painter->layoutDirection() != Qt::LeftToRight ||
        !KeptLines::drawsExactly(painter)) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const QPen pen = painter->pen();
    if (textRole != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(textRole), pen.widthF()));
    if (!drawKept(painter, rect, flags, text))
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, QPalette::NoRole);
    painter->setPen(pen);
}

bool KeptTextStyle::drawKept(QPainter* painter, const QRect& rect, int flags, const QString& text) const
{
    if (painter->pen().style() == Qt::NoPen)
        return true;
    const std::shared_ptr<const KeptLine> l = KeptLines::of(text, painter->font());
    if (!l)
        return false;
    const Qt::Alignment align = Qt::Alignment(flags) & (Qt::AlignHorizontal_Mask | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter);
    const QRectF box(rect);
    qreal yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = box.height() - l->inked;
    else if (align & Qt::AlignVCenter)
        yoff = (box.height() - l->inked) / 2;
    qreal xoff = 0;
    if (align & Qt::AlignRight)
        xoff = box.width() - l->natural;
    else if (align & Qt::AlignHCenter)
        xoff = (box.width() - l->natural) / 2;
    // A caption that does not fit is clipped to its box: the platform's way.
    if (!(flags & Qt::TextDontClip) && !box.contains(QRectF(box.x() + xoff, box.y() + yoff, l->natural, l->inked)))
        return false;
    // Each line is placed by its own advance.
    xoff = 0;
    if (align & Qt::AlignRight)
        xoff = box.width() - l->advance;
    else if (align & Qt::AlignHCenter)
        xoff = (box.width() - l->advance) / 2;
    painter->drawStaticText(QPointF(box.x() + xoff, box.y() + yoff - l->leading), l->glyphs);
    return true;
}
