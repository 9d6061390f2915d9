/*
 * Builds the hidden panels that screens lay over themselves. A frame is placed in twips, given a
 * raised or one-line border and the button-face background, hidden, and marked with the "laidOver"
 * property that isPanel reads back. makeTitledPanel adds a bold dark-blue title and a close box,
 * which panelTitle and closeIcon line up from the same panel width. The file also makes the framed
 * or plain highlight label for a map cell, and grows a text box to show whole lines, moving the
 * controls below it and growing its parent panel by the same amount.
 */
#include "platform/Panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/TreeIcons.h"

CloseBox::CloseBox(QWidget* parent) : QToolButton(parent)
{
    setIcon(TreeIcons::close());
    setAutoRaise(true);
}

// Only a left double click becomes DblClick. Accepting it keeps the button from also handling it;
// any other button's double click goes to QToolButton as usual.
void CloseBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
        event->accept();
        return;
    }
    QToolButton::mouseDoubleClickEvent(event);
}

namespace {

// White text on its background; framed, a black line around it (a frame of
// the label itself would take the text's colour).
class CellHighlight : public QLabel {
public:
    using QLabel::QLabel;
    bool framed = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        // Without a frame, the label's own painting is all there is.
        if (!framed)
            return;
        QPainter p(this);
        p.setPen(Qt::black);
        // The rectangle is shrunk by one pixel on the right and bottom so that the one-pixel line
        // falls inside the label instead of past its edge.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

namespace Ui {

QFrame* panel(QWidget* parent, const QString& name, double left, double top, double width, double height,
              PanelBorder border)
{
    auto* f = new QFrame(parent);
    makePanel(f, name, left, top, width, height, border);
    return f;
}

void makePanel(QFrame* f, const QString& name, double left, double top, double width, double height, PanelBorder border)
{
    f->setObjectName(name);
    Twips::place(f, left, top, width, height);
    // Only Raised gets the raised panel edge; every other border is a plain one-line box.
    f->setFrameStyle(border == PanelBorder::Raised ? QFrame::Panel | QFrame::Raised : QFrame::Box | QFrame::Plain);
    Colours::setBackColor(f, Colours::ButtonFace);
    // The panel starts hidden so that the screen decides when it covers what lies below. It is
    // marked last, so isPanel counts it from then on.
    f->hide();
    markPanel(f);
}

// A widget that was never marked has no such property, and toBool gives false for it.
bool isPanel(const QWidget* w) { return w->property("laidOver").toBool(); }

void markPanel(QWidget* w) { w->setProperty("laidOver", true); }

QLabel* panelTitle(QWidget* panel, const QString& name, const QString& caption, double panelWidth)
{
    // The title starts 30 twips in, is 285 twips tall, and is panelWidth - 360 wide: 30 on each
    // side plus 300 for the close box. For a panel 4000 wide it is 3640 wide and ends at 3670,
    // which is 330 before the right edge, where closeIcon puts the box.
    auto* l = label(panel, name, caption, 30, 30, panelWidth - 60 - 300, 285);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    Colours::setForeColor(l, Colours::DarkBlue);
    return l;
}

CloseBox* closeBox(QWidget* panel, const QString& name, double left, double top, double size)
{
    // The same size is used as both width and height, and the box has no caption.
    return make<CloseBox>(panel, name, {}, left, top, size, size);
}

CloseBox* closeIcon(QWidget* panel, const QString& name, double panelWidth, double size)
{
    // Just right of the title, which ends 330 twips before the panel's right edge.
    return closeBox(panel, name, panelWidth - 330, 45, size);
}

TitledPanel panelWithTitle(QWidget* parent, const QString& name, double left, double top, double width,
                           double height, const QString& title, const QString& closeName, PanelBorder border,
                           const QString& titleName, double closeSize)
{
    return makeTitledPanel(new QFrame(parent), name, left, top, width, height, title, closeName, border, titleName,
                           closeSize);
}

TitledPanel makeTitledPanel(QFrame* frame, const QString& name, double left, double top, double width, double height,
                            const QString& title, const QString& closeName, PanelBorder border,
                            const QString& titleName, double closeSize)
{
    // The frame is placed, styled and hidden first, and then the title and close box are made as
    // its children, both sized from the same width.
    makePanel(frame, name, left, top, width, height, border);
    QLabel* caption = panelTitle(frame, titleName, title, width);
    return {frame, caption, closeIcon(frame, closeName, width, closeSize)};
}

QLabel* cellHighlight(QWidget* parent, const QString& name, double width, double height, bool framed)
{
    auto* l = make<CellHighlight>(parent, name, {}, 0, 0, width, height);
    l->framed = framed;
    // The one-pixel margins keep the centred text clear of the black line that paintEvent draws.
    if (framed)
        l->setContentsMargins(1, 1, 1, 1);
    l->setAlignment(Qt::AlignCenter);
    Colours::setBackColor(l, Colours::DarkBlue);
    Colours::setForeColor(l, Colours::White);
    l->hide();
    return l;
}

void growToShowLines(QPlainTextEdit* box, int lines, std::initializer_list<QWidget*> below)
{
    // A line as the box lays it out: Chinese text takes the height of the
    // font that draws it, taller than the Latin font's own line.
    QTextLayout sample(QStringLiteral("车位编号:Ag09"), box->font());
    // Laying out a single line of the sample gives the height the layout really uses, including
    // any fallback font the sample's characters need.
    sample.beginLayout();
    const QTextLine line = sample.createLine();
    sample.endLayout();
    const double lineHeight = std::max<double>(line.height(), box->fontMetrics().lineSpacing());
    // The frame, the document's margin above and below, and the pixel the
    // box keeps free under its last line before it offers to scroll.
    const int margins = 2 * box->frameWidth() + 2 * int(std::ceil(box->document()->documentMargin())) + 1;
    // For example, 3 lines at 17.2 pixels need ceil(51.6) = 52. With a frame of 1 and a document
    // margin of 4, the margins are 2 + 8 + 1 = 11. A box 50 pixels tall therefore grows by 13, to
    // 63.
    const int grow = int(std::ceil(lines * lineHeight)) + margins - box->height();
    // The box is never shrunk: a box that is already tall enough, or taller, is left as it is.
    if (grow <= 0)
        return;
    box->resize(box->width(), box->height() + grow);
    // Each control below moves down by the same amount, so the gaps between the controls stay as
    // laid out.
    for (QWidget* w : below)
        w->move(w->x(), w->y() + grow);
    // A box without a parent grows alone.
    if (QWidget* panel = box->parentWidget())
        panel->resize(panel->width(), panel->height() + grow);
}

} // namespace Ui
