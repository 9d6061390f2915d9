#pragma once
// A panel laid over a screen (a picture box in the system's terms): hidden
// until the screen shows it, with a title bar and a close box at its top
// right. All places and sizes in twips.
//
//   Picture8 = Ui::panel(this, "Picture8", left, top, w, h);
//   Ui::panelTitle(Picture8, {}, kCaption, w);
//   Image2[0] = Ui::closeBox(Picture8, Ui::indexed("Image2", 0), w - 300, 30, 255);
//   connect(Image2[0], &CloseBox::clicked, this, [this] { Image2_Click(0); });
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QToolButton>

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

// True for a panel laid over the screen: while open it covers what lies below it.
// markPanel makes one built otherwise (a frame the screen shows over the others) count as one.
bool isPanel(const QWidget* w);
void markPanel(QWidget* w);

// The title along the top of a panel of the given width, in bold dark blue,
// leaving room for the close box.
QLabel* panelTitle(QWidget* panel, const QString& name, const QString& caption, double panelWidth);

// The close box at (left, top), size twips square.
CloseBox* closeBox(QWidget* panel, const QString& name, double left, double top, double size);

// The highlight laid over the chosen cell of a map grid: the cell's text in
// white on dark blue, hidden until placed; framed, with a black line around.
QLabel* cellHighlight(QWidget* parent, const QString& name, double width, double height, bool framed);

} // namespace Ui
