#include "platform/KeptLine.h"

#include <QTextLayout>

namespace {

// Kept lines per owner before the store starts again; a screen shows far
// fewer distinct texts than this.
constexpr int kMostKept = 8192;

} // namespace

bool KeptLines::plainLine(const QString& text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

const KeptLine* KeptLines::of(const QString& text, const QFont& font) const
{
    for (auto [it, end] = lines_.equal_range(text); it != end; ++it)
        if (it->font == font)
            return &*it;
    if (lines_.size() >= kMostKept)
        lines_.clear();

    // Measured as Qt measures text it draws unwrapped: one line, as wide as
    // it needs.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    if (!oneLine)
        return nullptr;

    KeptLine l;
    l.font = font;
    l.natural = line.naturalTextWidth();
    l.advance = line.horizontalAdvance();
    l.height = line.height();
    l.inked = line.ascent() + line.descent();
    // The kept glyphs count the font's leading into their line.
    QTextLayout kept(text, font);
    kept.beginLayout();
    QTextLine keptLine = kept.createLine();
    keptLine.setLeadingIncluded(true);
    kept.endLayout();
    l.leading = keptLine.height() - line.height();
    l.glyphs = QStaticText(text);
    l.glyphs.setTextFormat(Qt::PlainText);
    l.glyphs.prepare(QTransform(), font);
    return &*lines_.insert(text, l);
}
