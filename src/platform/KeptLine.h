#pragma once
// One line of text laid out once, with the measures Qt's own drawing takes
// from it, and its glyphs kept ready to draw (QStaticText). KeptLines is the
// one cache of them for the whole program (the caption style, the cells of
// grids and trees): bounded by the memory its lines take, it lets the least
// recently used go first. A line handed out stays valid for as long as its
// holder keeps it, whatever the cache lets go meanwhile.
#include <QFont>
#include <QStaticText>
#include <QString>
#include <memory>

class QPainter;
class QStyle;

struct KeptLine {
    QFont font;
    QStaticText glyphs;
    qreal natural = 0; // the width the text occupies
    qreal advance = 0; // the width a drawn line advances by
    qreal height = 0;  // the line's height as a layout gives it
    qreal inked = 0;   // ascent and descent
    qreal leading = 0; // how much lower the kept glyphs sit than a drawn line's
};

namespace KeptLines {

// A text Qt lays out as one line the same way whatever the wrapping:
// not empty, no trailing blank, no tab, control character or line break.
bool plainLine(const QString& text);

// The text laid out in the font as one line; null when it breaks into more.
// A text shown in two fonts is kept in each.
std::shared_ptr<const KeptLine> of(const QString& text, const QFont& font);

// Kept glyphs look as the style's own drawing only where they were checked
// against it: under the fusion style (itself or beneath a proxy), on a
// device of a whole pixel ratio, by a painter that at most moves. Anywhere
// else the style draws.
bool checkedStyle(const QStyle* style);
bool drawsExactly(const QPainter* painter);

// The cache: the lines it holds, the bytes they are counted for (bytesOf
// each), and the bound past which the least recently used go.
qsizetype count();
qsizetype bytes();
qsizetype limit();
void setLimit(qsizetype bytes);
void clear();
qsizetype bytesOf(const QString& text);
constexpr qsizetype DefaultLimit = 4 * 1024 * 1024;

} // namespace KeptLines
