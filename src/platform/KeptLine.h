#pragma once
// One line of text laid out once, with the measures Qt's own drawing takes
// from it, and its glyphs kept ready to draw (QStaticText). KeptLines holds
// them by text for one owner: the caption style, a grid's or tree's cells.
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

struct KeptLine {
    QFont font;
    QStaticText glyphs;
    qreal natural = 0; // the width the text occupies
    qreal advance = 0; // the width a drawn line advances by
    qreal height = 0;  // the line's height as a layout gives it
    qreal inked = 0;   // ascent and descent
    qreal leading = 0; // how much lower the kept glyphs sit than a drawn line's
};

class KeptLines {
public:
    // A text Qt lays out as one line the same way whatever the wrapping:
    // not empty, no trailing blank, no tab, control character or line break.
    static bool plainLine(const QString& text);

    // The text laid out in the font as one line; nullptr when it breaks
    // into more. A text shown in two fonts is kept in each.
    const KeptLine* of(const QString& text, const QFont& font) const;

private:
    mutable QMultiHash<QString, KeptLine> lines_;
};
