#pragma once
// What a screen keeps in place when it is resized: its status bar along the
// bottom, and controls anchored to the right or bottom edge. The bottom edge
// of a screen with a status bar is the top of the bar. Margins are twips.
//
//   StatusBar1 = Ui::statusBar(this);
//   Ui::anchor(MSFlexGrid1, Ui::Right | Ui::Bottom, 60, 60);   // grows with the screen
//   Ui::anchor(Command10, Ui::Right, 100);                      // moves with the right edge
//
// Anchored controls are placed before the screen's own resizeEvent runs, so
// what that still does by hand sees them in place.
#include <QList>
#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace Ui {

// The status bar of a screen, kept along its bottom at its natural height.
QStatusBar* statusBar(QWidget* form, const QString& name = QStringLiteral("StatusBar1"));

// The panels of a status bar, made once: count labels side by side from
// the left, named name(1) … name(count) (Ui::indexed), the panel
// `stretching` (1 for the first) taking the room the others leave.
QList<QLabel*> statusPanels(QStatusBar* bar, int count, int stretching,
                            const QString& name = QStringLiteral("StatusBar1.Panels"));

// The height the screen's status bar takes, in pixels (0 without one).
int statusBarHeight(const QWidget* form);

enum Edge { Right = 1, Bottom = 2, Centre = 4 };

// Keeps w's right edge `right` twips from its parent's right edge, and/or its
// bottom edge `bottom` twips above the parent's bottom edge: by stretching w
// when stretch is true (its left and top stay), else by moving it. A size
// that would be negative is left as it was. Centre keeps w (a panel laid over
// the screen) in the middle of its parent, never above or left of its
// corner; the margins and stretch do not count for it.
void anchor(QWidget* w, int edges, double right = 0, double bottom = 0, bool stretch = true);

// As anchor, with the margins w has now: called once the screen has its
// design size and its status bar, it keeps w as far from the right and/or
// bottom edge as it is laid out.
void keepEdges(QWidget* w, int edges, bool stretch = true);

// Widens column, a control along the left side of its form, by more
// pixels: the form's controls lying right of it move right by as much, and
// the form grows by as much (with its window in the main window's area), so
// that what they show stays as it was laid out.
void widenLeftColumn(QWidget* column, int more);

} // namespace Ui
