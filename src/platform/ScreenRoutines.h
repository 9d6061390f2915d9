#pragma once
// Small routines on widgets that screens of every subsystem share.
#include <QList>
#include <QStringList>
#include <functional>

class FlexGrid;
class QFontMetrics;
class QLineEdit;
class QString;
class QWidget;

// Places a screen in the middle of the main window's client area (no
// clamping: a screen larger than the area gets a negative position).
void CenterForm(QWidget* form);
// Places a screen in the middle of the main window's client area as
// CenterForm does, but never above or left of it: a screen larger than the
// area opens at its top left, and the area scrolls to the rest.
void CenterFormWithinArea(QWidget* form);

// Widens or narrows each column of grid to its widest text, rows of every
// kind included, measured in form's font, plus 90 twips. A column whose
// fixed-row alignment is 9 (general), and every column of a grid without
// rows, keeps its width.
void AutoFitColumns(FlexGrid* grid, QWidget* form);

// Widens the grid's column to the text's width in fm plus 90 twips where it
// is narrower; a column is never narrowed.
void WidenColumnToText(FlexGrid* grid, int col, const QString& text, const QFontMetrics& fm);

// The width in twips of the widest of the texts in fm (0 for none): the room
// a map's cells take to show each its name.
double WidestTextTwips(const QStringList& texts, const QFontMetrics& fm);

// The width in twips of a grid's column that shows a text of textPx pixels
// whole: the text, the margin, and the pixel of the grid's line, which a
// cell does not draw in (without it the widest text is shown cut short). A
// column with no text takes the margin alone.
int ColumnTwips(int textPx, int marginTwips = 90);

// Widens each of the columns to the widest of its texts in rows firstRow to
// lastRow (-1: the grid's last row), measured in fm, plus marginTwips and the
// pixel of the grid's line, where the column is narrower; a column is never
// narrowed. The same widths as WidenColumnToText for each cell in turn, but
// only the few texts that could be the widest are measured whole, so a
// report of many rows costs little more than reading its cells. The one way
// a list or a report makes room for the texts it has put in.
void WidenColumnsToText(FlexGrid* grid, const QFontMetrics& fm, const QList<int>& columns, int firstRow = 0,
                        int lastRow = -1, int marginTwips = 90);

// Key filters: return the key code to keep, or 0 to swallow the character.
// Key codes: 8 Backspace, 13 Enter, 45 "-", 46 ".", 48-57 digits, 3/22/24
// Ctrl+C/V/X.
int NumericKeyFilter(int keyAscii, const QLineEdit* box);
int DigitsOnlyKeyFilter(int keyAscii, const QLineEdit* box);

// Calls handler(keyAscii) for every character typed into box (Enter,
// Backspace and Ctrl+C/V/X included) before the box sees it; when the handler
// sets keyAscii to 0 the key is swallowed. This is the KeyPress event.
void OnKeyPress(QLineEdit* box, std::function<void(int& keyAscii)> handler);
