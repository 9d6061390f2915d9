#include "platform/KeptTextStyle.h"

#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int kMostKept = 8192;

// Flags under which a caption is wrapped, justified or set right to left:
// left to the platform's style. (Tabs, line breaks and length variants,
// which other flags act on, never reach the kept road.)
constexpr int kOwnLayout = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextJustificationForced | Qt::AlignJustify |
                           Qt::TextDontPrint | Qt::TextForceRightToLeft;

bool plainCaption(const QString& text, int flags)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    const bool mnemonics = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
        if (mnemonics && c == u'&')
            return false;
    }
    return true;
}

} // namespace

KeptTextStyle::KeptTextStyle() : fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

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

const KeptTextStyle::Laid* KeptTextStyle::laid(const QString& text, const QFont& font) const
{
    auto it = laid_.find(text);
    if (it != laid_.end() && it->font == font)
        return &*it;
    if (laid_.size() >= kMostKept)
        laid_.clear();

    // Measured as a painter lays out a caption it draws in a box.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine)
        return nullptr;

    Laid l;
    l.font = font;
    l.advance = line.horizontalAdvance();
    l.width = line.naturalTextWidth();
    l.height = line.ascent() + line.descent();
    QTextLayout kept(text, font);
    kept.beginLayout();
    QTextLine keptLine = kept.createLine();
    keptLine.setLeadingIncluded(true);
    kept.endLayout();
    l.leading = keptLine.height() - line.height();
    l.glyphs = QStaticText(text);
    l.glyphs.setTextFormat(Qt::PlainText);
    l.glyphs.prepare(QTransform(), font);
    return &*laid_.insert(text, l);
}

bool KeptTextStyle::drawKept(QPainter* painter, const QRect& rect, int flags, const QString& text) const
{
    if (painter->pen().style() == Qt::NoPen)
        return true;
    const Laid* l = laid(text, painter->font());
    if (!l)
        return false;
    const Qt::Alignment align = Qt::Alignment(flags) & (Qt::AlignHorizontal_Mask | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter);
    const QRectF box(rect);
    qreal yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = box.height() - l->height;
    else if (align & Qt::AlignVCenter)
        yoff = (box.height() - l->height) / 2;
    qreal xoff = 0;
    if (align & Qt::AlignRight)
        xoff = box.width() - l->width;
    else if (align & Qt::AlignHCenter)
        xoff = (box.width() - l->width) / 2;
    // A caption that does not fit is clipped to its box: the platform's way.
    if (!(flags & Qt::TextDontClip) && !box.contains(QRectF(box.x() + xoff, box.y() + yoff, l->width, l->height)))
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
