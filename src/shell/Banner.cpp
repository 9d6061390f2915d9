/*
 * Builds the main window's banner and background. BannerArtwork paints the artwork once and caches
 * it, and PlanBanner works out in twips where slices of it repeat. BannerPicture redraws its kept
 * image from both at every resize and paints only that image. InstallBannerAndBackground stacks
 * the banner above the client area; for an MDI area, it installs a filter that rebuilds the
 * background picture from MDI.BMP whenever the area's viewport is resized.
 */
#include "shell/Banner.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "platform/ProgramFolder.h"
#include "platform/Twips.h"

namespace {

// All three values are twips: the repeated slice's source x, the slice's width, and the width of
// the right-hand piece.
constexpr int kSliceSource = 8850; // twips
constexpr int kSliceWidth = 300;
constexpr int kRightPiece = 4000;

} // namespace

QPixmap BannerArtwork()
{
    // The artwork is painted on the first call and reused afterwards.
    static QPixmap art = [] {
        QPixmap p(1028, 54);
        QPainter g(&p);
        QLinearGradient band(0, 0, 0, 54);
        band.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
        band.setColorAt(1, QColor(0x10, 0x2c, 0x55));
        g.fillRect(p.rect(), band);
        g.setPen(QColor(0x9c, 0xc3, 0xea));
        g.drawLine(0, 50, 1028, 50);
        QFont f = QApplication::font();
        f.setPixelSize(26);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRect(20, 0, 560, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tolvane 停车场管理"));
        f.setPixelSize(13);
        f.setBold(false);
        g.setFont(f);
        // Everything right of x 590 (8850 twips) is repeated and squeezed to
        // fill the banner's width, so the artwork holds no text there; the
        // About box shows the first 576 pixels, so the text ends before them.
        g.drawText(QRect(280, 0, 280, 50), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("DomivarMIS系统2011版"));
        return p;
    }();
    return art;
}

BannerPlan PlanBanner(int widthTwips)
{
    BannerPlan plan;
    // Slices start one slice width past the source, at 9150, and stop before width - 4000. At
    // 15000 twips that gives 9150 to 10950, which is seven slices, with the right piece at 11000.
    // The 10000 cap bounds the loop.
    for (int i = 1; i <= 10000; ++i) {
        const int x = kSliceSource + kSliceWidth * i;
        if (!(widthTwips - kRightPiece > x))
            break;
        plan.slices << x;
    }
    plan.rightPiece = widthTwips - kRightPiece;
    return plan;
}

BannerPicture::BannerPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(BannerArtwork().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BannerPicture::Picture1_Resize()
{
    const QPixmap art = BannerArtwork();
    const int w = width();
    const int h = height();
    // The image is at least 1 x 1, so a zero-size widget still gets a valid pixmap.
    image_ = QPixmap(std::max(w, 1), std::max(h, 1));
    image_.fill(palette().color(QPalette::Window));
    QPainter p(&image_);
    p.drawPixmap(0, 0, art);
    // Slices are drawn first and the right piece last, so the piece overdraws any slice that
    // overlaps it.
    const BannerPlan plan = PlanBanner(int(Twips::fromPx(w)));
    const int srcX = Twips::toPx(kSliceSource);
    const int slice = Twips::toPx(kSliceWidth);
    for (int x : plan.slices)
        p.drawPixmap(QRect(Twips::toPx(x), 0, slice, h), art, QRect(srcX, 0, slice, art.height()));
    // The right-hand piece takes a source as large as the whole artwork from
    // x 8850 on; what lies beyond the artwork's right edge repeats its last
    // column.
    QPixmap source(art.size());
    {
        QPainter s(&source);
        s.drawPixmap(0, 0, art, srcX, 0, art.width() - srcX, art.height());
        s.drawPixmap(QRect(art.width() - srcX, 0, srcX, art.height()), art, QRect(art.width() - 1, 0, 1, art.height()));
    }
    p.drawPixmap(QRect(Twips::toPx(plan.rightPiece), 0, Twips::toPx(kRightPiece), h), source);
    // This schedules paintEvent, which only copies image_.
    update();
}

void BannerPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Picture1_Resize();
}

void BannerPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, image_);
}

QPixmap Frmtu::Draw(const QSize& clientSize)
{
    QPixmap image(clientSize.expandedTo(QSize(1, 1)));
    image.fill(QApplication::palette().color(QPalette::Window));
    // A missing or unreadable file gives a null pixmap, which leaves the window colour.
    const QPixmap picture(ProgramFolder() + QStringLiteral("/MDI.BMP"));
    if (!picture.isNull()) {
        QPainter p(&image);
        p.drawPixmap(image.rect(), picture);
    }
    return image;
}

namespace {

class BackgroundFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the viewport, so the area is its parent, and the new size is the
        // viewport's.
        if (event->type() == QEvent::Resize)
            if (auto* area = qobject_cast<QMdiArea*>(static_cast<QWidget*>(watched)->parentWidget()))
                area->setBackground(QBrush(Frmtu::Draw(static_cast<QResizeEvent*>(event)->size())));
        // Returning false lets the viewport still handle its own resize.
        return false;
    }
};

} // namespace

void InstallBannerAndBackground(QMainWindow* mainWindow, QWidget* clientArea)
{
    // takeCentralWidget releases the current central widget without deleting it, so clientArea,
    // when it is that widget, survives being placed in the new frame.
    mainWindow->takeCentralWidget();
    auto* frame = new QWidget(mainWindow);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new BannerPicture(frame));
    // Stretch 1 gives the client area all the height the fixed-height banner leaves.
    layout->addWidget(clientArea, 1);
    mainWindow->setCentralWidget(frame);
    if (auto* area = qobject_cast<QMdiArea*>(clientArea))
        area->viewport()->installEventFilter(new BackgroundFilter(area));
}
