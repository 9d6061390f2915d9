#include "platform/KeptTextStyle.h"

#include <QPainter>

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

} // namespace

KeptTextStyle::KeptTextStyle(QStyle* base)
    : QProxyStyle(base), fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
{
}

void KeptTextStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                                 const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty())
        return;
    // Drawn the way the fusion style draws a caption; any other style draws
    // its own.
    if (!fusion_ || !plainCaption(text, flags) || (flags & kOwnLayout) || painter->layoutDirection() != Qt::LeftToRight) {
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
    const KeptLine* l = lines_.of(text, painter->font());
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
