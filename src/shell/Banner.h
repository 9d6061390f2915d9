#pragma once
// The main window's banner strip and background picture.
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class QMainWindow;

// The banner artwork: 1028 x 54 pixels (15420 x 810 twips). It also heads
// the about box.
QPixmap BannerArtwork();

// Where the banner's copies land at a banner width of widthTwips: the repeated
// 300-twip slices (their left edges, from 9150 on while less than
// width - 4000) and the right-hand piece's left edge (width - 4000, 4000 wide).
struct BannerPlan {
    QList<int> slices;
    int rightPiece = 0;
};
BannerPlan PlanBanner(int widthTwips);

// Picture1 of the main window: the artwork at its natural size from the left,
// stretched to any width by repeating a slice of it. Its painted image is
// kept and redrawn at every size change.
class BannerPicture : public QWidget {
    Q_OBJECT
public:
    explicit BannerPicture(QWidget* parent = nullptr);
    const QPixmap& Image() const { return image_; }
    void Picture1_Resize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap image_;
};

// The borderless helper that paints the picture file "MDI.BMP" of the program
// folder stretched to the main window's client area; with the file missing
// or unreadable the picture is blank.
class Frmtu {
public:
    static QPixmap Draw(const QSize& clientSize);
};

// Puts the banner above the main window's client area and rebuilds the
// background picture at every resize of that area.
void InstallBannerAndBackground(QMainWindow* mainWindow, QWidget* clientArea);
