#pragma once
// A panel laid over a screen (a picture box in the system's terms): hidden
// until the screen shows it, with a title bar and a close box at its top
// right. All places and sizes in twips.
//
//   const Ui::TitledPanel edit = Ui::panelWithTitle(this, "Picture8", left, top, w, h, kCaption,
//                                                    Ui::indexed("Image2", 0));
//   Picture8 = edit.frame;
//   Image2[0] = edit.close;
//   connect(Image2[0], &CloseBox::clicked, this, [this] { Image2_Click(0); });
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QToolButton>
#include <initializer_list>

class QPlainTextEdit;

// The close box: the desktop's close-button picture. A click is clicked(),
// a double click DblClick() (the panels that close on a double click).
class CloseBox : public QToolButton {
    Q_OBJECT
public:
    explicit CloseBox(QWidget* parent = nullptr);

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

namespace Ui {

enum class PanelBorder {
    Raised, // a raised panel edge
    Line,   // a single black line
};

// A hidden panel that paints its own background (the button face until
// Colours::setBackColor gives it another).
QFrame* panel(QWidget* parent, const QString& name, double left, double top, double width, double height,
              PanelBorder border = PanelBorder::Line);
// The same made of a frame already built (a panel class of its own, a child
// of the screen).
void makePanel(QFrame* frame, const QString& name, double left, double top, double width, double height,
               PanelBorder border = PanelBorder::Line);

// True for a panel laid over the screen: while open it covers what lies below it.
// markPanel makes one built otherwise (a frame the screen shows over the others) count as one.
bool isPanel(const QWidget* w);
void markPanel(QWidget* w);

// The title along the top of a panel of the given width, in bold dark blue,
// leaving room for the close box.
QLabel* panelTitle(QWidget* panel, const QString& name, const QString& caption, double panelWidth);

// The close box at (left, top), size twips square.
CloseBox* closeBox(QWidget* panel, const QString& name, double left, double top, double size);

// The close box at the top right of a panel of that width, just right of
// the room its title leaves.
CloseBox* closeIcon(QWidget* panel, const QString& name, double panelWidth, double size = 255);

// A hidden panel with its title along the top and its close box at the top
// right (the title's label named titleName, usually unnamed).
struct TitledPanel {
    QFrame* frame;
    QLabel* title;
    CloseBox* close;
};
TitledPanel panelWithTitle(QWidget* parent, const QString& name, double left, double top, double width,
                           double height, const QString& title, const QString& closeName,
                           PanelBorder border = PanelBorder::Line, const QString& titleName = {},
                           double closeSize = 255);
// The same made of a frame already built.
TitledPanel makeTitledPanel(QFrame* frame, const QString& name, double left, double top, double width, double height,
                            const QString& title, const QString& closeName, PanelBorder border = PanelBorder::Line,
                            const QString& titleName = {}, double closeSize = 255);

// A panel's text box laid out for a smaller font than its screen's grows
// until lines lines show whole at its own font without scrolling; the
// controls below it move down and the panel (its parent) grows with it.
// Nothing changes when the box is tall enough already.
void growToShowLines(QPlainTextEdit* box, int lines, std::initializer_list<QWidget*> below);

// The highlight laid over the chosen cell of a map grid: the cell's text in
// white on dark blue, hidden until placed; framed, with a black line around.
QLabel* cellHighlight(QWidget* parent, const QString& name, double width, double height, bool framed);

} // namespace Ui
