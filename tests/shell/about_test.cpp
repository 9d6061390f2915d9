/*
 * Tests the banner layout, the about box, its system-information button and how the main window
 * lays out the banner and its background picture. The two Banner tests call PlanBanner and
 * BannerPicture directly and need no database. AboutTest points the program folder at the
 * fixture's directory, saves PATH in SetUp and restores both in TearDown, and deletes any main
 * window a test opened. Message boxes are captured in boxes and started programs in desktop, so
 * nothing is shown or run.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ProgramFolder.h"
#include "shell/Banner.h"
#include "shell/MDIForm1.h"
#include "shell/frmAbout.h"
#include "support/DbFixture.h"
#include "support/RecordingDesktop.h"

namespace {

TEST(Banner, SlicesRepeatWhileLessThanTheRightHandPiece)
{
    // Each case gives a width in twips, the expected slice positions and the right piece's left
    // edge, which sits 4000 twips in from the width (15000 gives 11000, 3000 gives -1000). Slices
    // start at 9150 and step by 300 only while below the right piece: 13151 puts it at 9151, so
    // 9150 repeats once, while 13150 puts it at 9150 and no slice fits.
    const QList<std::tuple<int, QList<int>, int>> cases = {
        {15000, {9150, 9450, 9750, 10050, 10350, 10650, 10950}, 11000},
        {13150, {}, 9150},
        {13151, {9150}, 9151},
        {13450, {9150}, 9450},
        {13451, {9150, 9450}, 9451},
        {3000, {}, -1000},
    };
    for (const auto& [width, slices, right] : cases) {
        const BannerPlan plan = PlanBanner(width);
        EXPECT_EQ(plan.slices, slices) << width;
        EXPECT_EQ(plan.rightPiece, right) << width;
    }
}

TEST(Banner, TheArtworkIsDrawnFromTheLeftAndTheRightPieceAtTheRightEdge)
{
    BannerPicture banner;
    banner.resize(1000, 54); // 15000 twips
    // The layout is applied by calling Picture1_Resize directly before the image is read.
    banner.Picture1_Resize();
    const QImage image = banner.Image().toImage();
    const QImage art = BannerArtwork().toImage();
    ASSERT_EQ(art.size(), QSize(1028, 54));
    EXPECT_EQ(image.size(), QSize(1000, 54));
    // At x = 5 the left part of the artwork is drawn unchanged, so the pixels match one for one.
    EXPECT_EQ(image.pixel(5, 25), art.pixel(5, 25));
    // A repeated slice (9150..9450 twips = 610..630 px) shows the artwork's
    // slice at 8850 (590 px).
    EXPECT_EQ(image.pixel(615, 5), art.pixel(595, 5));
}

class AboutTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetProgramFolder(dir.path());
        savedPath = qgetenv("PATH");
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        // main is a QPointer, so in tests that never opened a window it is null and the delete
        // does nothing.
        delete main.data();
        SetProgramFolder({});
        DbTest::TearDown();
    }
    QByteArray savedPath;
    QPointer<MDIForm1> main;
    RecordingDesktop desktop;
};

TEST_F(AboutTest, TheBoxShowsTheVersionAndTheSuiteLine)
{
    frmAbout about;
    about.Form_Load();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于DomivarMIS系统2011版"));
    EXPECT_EQ(about.Label7->text(), QStringLiteral("Tolvane系统%1.%2.%3")
                                        .arg(TOLVANE_VERSION_MAJOR)
                                        .arg(TOLVANE_VERSION_MINOR)
                                        .arg(TOLVANE_VERSION_PATCH));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("DomivarMIS系统2011版的一部分"));
    EXPECT_EQ(about.cmdOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("系统信息"));
    EXPECT_FALSE(about.Picture1->pixmap().isNull());
}

// The box shows the artwork's left part: its text ends inside it, the last
// character too (the band is plain across a row wherever no text lies).
TEST_F(AboutTest, TheBannerOfTheBoxShowsItsTextWhole)
{
    frmAbout about;
    const QImage art = BannerArtwork().toImage();
    // Every pixel from four columns inside the shown edge up to 590 px must equal column 1020 of
    // the same row, the plain band, so no text crosses the edge.
    const int shown = about.Picture1->width();
    ASSERT_LT(shown, 590);
    for (int y = 0; y < 50; ++y)
        for (int x = shown - 4; x < 590; ++x)
            ASSERT_EQ(art.pixel(x, y), art.pixel(1020, y)) << "text at " << x << "," << y;
}

TEST_F(AboutTest, SystemInformationStartsTheDesktopProgramOrSaysItIsUnavailable)
{
    // A minimal executable hardinfo script, with owner read and execute permission, gives the PATH
    // lookup something to find.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile tool(bin + QStringLiteral("/hardinfo"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    frmAbout about;
    qputenv("PATH", bin.toUtf8());
    about.cmdSysInfo->click();
    // The found program is started by its full path, and no box appears.
    EXPECT_EQ(desktop.started, QStringList{bin + QStringLiteral("/hardinfo")});
    EXPECT_TRUE(boxes.boxes.isEmpty());

    // The next two clicks fail in different ways: the program is found but starting it fails, then
    // PATH names a folder that was never created. Both must give the same notice.
    desktop.startResult = false; // found but does not start
    about.cmdSysInfo->click();
    qputenv("PATH", dir.filePath(QStringLiteral("empty")).toUtf8());
    about.cmdSysInfo->click();
    ASSERT_EQ(boxes.boxes.size(), 2);
    for (const RecordedBox& b : boxes.boxes) {
        EXPECT_EQ(b.text, QStringLiteral("此时系统信息不可用"));
        EXPECT_EQ(b.title, QStringLiteral("Bersala"));
        EXPECT_EQ(b.icon, MsgBox::NoIcon);
    }
}

TEST_F(AboutTest, TheBoxHasNoControlBoxAndEscapeClosesIt)
{
    loginAs("超级用户", "", "");
    main = new MDIForm1;
    main->show();
    // Registering the about box under its menu name lets the menu action open it as an MDI child.
    MDIForm1::RegisterScreen(QStringLiteral("关于软件"), [] { return new frmAbout; });
    main->MenuControl(QStringLiteral("关于软件"))->trigger();
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* window = main->mdiArea()->subWindowList().first();
    // A fixed dialog border without a control box: no buttons in the title bar.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowTitleHint);
    QPointer<QWidget> about = window->widget();
    QTest::keyClick(about, Qt::Key_Escape);
    // Pending deferred deletions are processed so that a window removed by deleteLater is gone
    // before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(about);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(AboutTest, TheMainWindowHasTheBannerAboveAndThePictureFileAsBackground)
{
    // A solid red bitmap saved as MDI.BMP in the program folder makes the background easy to check
    // at its centre.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("MDI.BMP")), "BMP"));
    loginAs("超级用户", "", "");
    main = new MDIForm1;
    main->resize(1000, 700);
    main->show();
    QCoreApplication::processEvents();
    auto* banner = main->findChild<BannerPicture*>(QStringLiteral("Picture1"));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->width(), main->centralWidget()->width());
    EXPECT_LE(banner->geometry().bottom(), main->mdiArea()->geometry().top());
    const QImage background = main->mdiArea()->background().texture().toImage();
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(background.size(), main->mdiArea()->viewport()->size());
    // A red centre shows that the picture is stretched across the whole viewport.
    EXPECT_EQ(QColor(background.pixel(background.width() / 2, background.height() / 2)), QColor(Qt::red));

    // Without the file the background is blank, and nothing is said.
    QFile::remove(dir.filePath(QStringLiteral("MDI.BMP")));
    // The resize makes the window rebuild its background after the file has been removed.
    main->resize(900, 650);
    QCoreApplication::processEvents();
    const QImage blank = main->mdiArea()->background().texture().toImage();
    EXPECT_EQ(blank.size(), main->mdiArea()->viewport()->size());
    EXPECT_NE(QColor(blank.pixel(blank.width() / 2, blank.height() / 2)), QColor(Qt::red));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

} // namespace
