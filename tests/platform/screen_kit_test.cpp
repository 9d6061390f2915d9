// The pieces every screen is built from: colours by number, panels and their
// close box, the status bar and anchoring, the grid's cell overlay and redraw
// guard, the trees' icons, and the error reporters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QSet>
#include <QTest>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/KeptTextStyle.h"
#include "platform/FormLayout.h"
#include "platform/Panel.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "support/ScriptedMsgBox.h"

TEST(ColoursTest, OwnColoursAreBgrAndDesktopColoursComeFromThePalette)
{
    // Own colours are read as 0x00BBGGRR: in 0x0080C0FF the low byte FF is red, C0 green and 80
    // blue, giving (255, 192, 128); toNumber packs it back the same way.
    EXPECT_EQ(Colours::toColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(Colours::toColor(0x00C00000), QColor(0, 0, 192));
    EXPECT_EQ(Colours::toColor(0x0080C0FF), QColor(255, 192, 128));
    // The desktop colour constants are not decoded but taken from the application palette's Button
    // and Base roles.
    EXPECT_EQ(Colours::toColor(Colours::ButtonFace), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(Colours::toColor(Colours::WindowBackground), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(Colours::toNumber(QColor(255, 192, 128)), 0x0080C0FFu);
}

TEST(ColoursTest, BackColorIsTheBackgroundOfALabelTheFaceOfAButtonTheAreaOfABox)
{
    QWidget form;
    auto* label = new QLabel(&form);
    auto* button = new QPushButton(&form);
    auto* box = new QLineEdit(&form);
    // Each kind of widget takes the colour in a different palette role: Window for a label, Button
    // for a button, Base for a box.
    Colours::setBackColor(label, 0x00C0C0C0);
    Colours::setBackColor(button, 0x00FFC0FF);
    Colours::setBackColor(box, 0x00F7F1E6);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(192, 192, 192));
    // Without autoFillBackground a label would not paint its Window colour behind its text.
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(255, 192, 255));
    EXPECT_EQ(box->palette().color(QPalette::Base), Colours::toColor(0x00F7F1E6));
    EXPECT_EQ(Colours::backColor(label), QColor(192, 192, 192));
    EXPECT_EQ(Colours::backColor(box), Colours::toColor(0x00F7F1E6));

    Colours::setForeColor(label, Colours::Blue);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST(PanelTest, APanelStartsHiddenWithItsTitleAndCloseBox)
{
    QWidget form;
    QFrame* p = Ui::panel(&form, "Picture8", 600, 300, 6000, 3000);
    QLabel* title = Ui::panelTitle(p, {}, "车位设置", 6000);
    CloseBox* close = Ui::closeBox(p, "Image2(0)", 6000 - 300, 30, 255);
    EXPECT_TRUE(p->isHidden());
    // At 15 twips to a pixel, 600, 300, 6000, 3000 become (40, 20) and 400 by 200; the close box
    // at 5700, 30 with size 255 becomes (380, 2) and 17 by 17.
    EXPECT_EQ(p->geometry(), QRect(40, 20, 400, 200));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), Colours::toColor(Colours::DarkBlue));
    EXPECT_EQ(close->objectName(), "Image2(0)");
    EXPECT_EQ(close->geometry(), QRect(380, 2, 17, 17));
}

TEST(PanelTest, TheCloseBoxReportsClicksAndDoubleClicksApart)
{
    QWidget form;
    CloseBox* close = Ui::closeBox(&form, "Picture5", 0, 0, 255);
    form.show();
    int clicks = 0, doubles = 0;
    QObject::connect(close, &CloseBox::clicked, [&] { ++clicks; });
    QObject::connect(close, &CloseBox::DblClick, [&] { ++doubles; });
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 0);
    QTest::mouseDClick(close, Qt::LeftButton);
    EXPECT_EQ(doubles, 1);
}

TEST(FormLayoutTest, TheStatusBarStaysAtTheBottomAndAnchoredControlsFollowTheEdges)
{
    QWidget form;
    Twips::resize(&form, 9000, 6000); // 600 x 400
    auto* grid = Ui::make<QWidget>(&form, "grid", {}, 60, 600, 3000, 3000);
    auto* exit = Ui::make<QPushButton>(&form, "exit", {}, 7000, 60, 900, 360);
    QStatusBar* bar = Ui::statusBar(&form);
    // Margins are in twips: 60 is 4 pixels from the right edge and from the status bar's top, so
    // the grid grows with the form from its place at (4, 40).
    Ui::anchor(grid, Ui::Right | Ui::Bottom, 60, 60);
    // The exit button keeps its 60-pixel width and only moves: 100 twips round to a 7-pixel
    // margin, so after the resize it sits at 800 - 7 - 60 = 733.
    Ui::anchor(exit, Ui::Right, 100, 0, false);
    form.show();
    form.resize(800, 500);
    // Resizes and relayouts are posted events; delivering them here makes the geometry below
    // current.
    QApplication::sendPostedEvents();
    const int status = bar->sizeHint().height();
    EXPECT_EQ(bar->objectName(), "StatusBar1");
    EXPECT_EQ(bar->geometry(), QRect(0, 500 - status, 800, status));
    EXPECT_EQ(Ui::statusBarHeight(&form), status);
    EXPECT_EQ(grid->geometry(), QRect(4, 40, 800 - 4 - 4, 500 - status - 4 - 40));
    EXPECT_EQ(exit->geometry(), QRect(800 - 7 - 60, 4, 60, 24));

    // Too small for the grid: its size stays as it was.
    const QSize before = grid->size();
    // At 2 pixels wide the grid would need a width of 2 - 4 - 4 = -6, so it is left at its last
    // size.
    form.resize(2, 20);
    QApplication::sendPostedEvents();
    EXPECT_EQ(grid->size(), before);
}

TEST(FormLayoutTest, ACentredPanelStaysInTheMiddleAndNeverLeavesTheCorner)
{
    QWidget form;
    Twips::resize(&form, 9000, 6000); // 600 x 400
    auto* panel = Ui::make<QWidget>(&form, "panel", {}, 0, 0, 3000, 1500); // 200 x 100
    Ui::anchor(panel, Ui::Centre);
    form.show();
    form.resize(800, 500);
    QApplication::sendPostedEvents();
    // Centred: (800 - 200) / 2 = 300 and (500 - 100) / 2 = 200.
    EXPECT_EQ(panel->geometry(), QRect(300, 200, 200, 100));
    form.resize(150, 60);
    QApplication::sendPostedEvents();
    // At 150 by 60 centring would give (-25, -20); the panel is held at the corner instead of
    // moving off the form's top and left.
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 200, 100));
}

TEST(FlexGridKitTest, APopupGoesBelowTheCellWhereItFitsElseAboveAndEndsAtTheCellsRightWhereItDoesNot)
{
    const QRect grid(1000, 500, 6000, 4000);
    const QSize popup(2000, 1500);
    // Cells are relative to the grid and the answer is absolute: the first popup goes at the
    // grid's left, 1000, below the cell at 500 + 300 = 800; a cell at left 4500 would end the
    // popup at 1000 + 4500 + 2000 = 7500, past the grid's right at 7000, so it ends at the cell's
    // right, 6100, starting at 4100.
    const struct {
        QRect cell;
        QPoint at;
    } cases[] = {
        {{0, 0, 600, 300}, {1000, 800}},          // room below and to the right
        {{0, 3000, 600, 300}, {1000, 2000}},      // no room below: above the cell
        {{4500, 0, 600, 300}, {5500 - 2000 + 600, 800}}, // no room to the right
        {{0, 2500, 600, 300}, {1000, 3300}},      // exactly room below
    };
    // Above the cell means the popup's bottom meets the cell's top: 500 + 3000 - 1500 = 2000 for
    // the second case.
    for (const auto& c : cases)
        EXPECT_EQ(FlexGrid::besideCell(grid, c.cell, popup), c.at) << c.cell.left() << "," << c.cell.top();
}

TEST(FlexGridKitTest, AWidgetLaidOverTheCurrentCellCoversIt)
{
    QWidget form;
    form.resize(800, 600);
    auto* grid = Ui::make<FlexGrid>(&form, "MSFlexGrid1", {}, 150, 300, 9000, 6000);
    grid->setRows(5);
    grid->setCols(4);
    // Columns of 80 pixels but the last of 60, rows of 20.
    for (int c = 0; c < 3; ++c)
        grid->setColWidth(c, 1200);
    grid->setColWidth(3, 900);
    for (int r = 0; r < 5; ++r)
        grid->setRowHeight(r, 300);
    auto* editor = new QLineEdit(&form);
    form.show();
    grid->setRow(2);
    grid->setCol(3);
    // placeOverCell is given only the editor, so it uses the current row and column set just
    // above.
    grid->placeOverCell(editor);
    // The cell three columns and two rows in from the grid's inner corner,
    // one pixel of frame inside the grid at (150, 300) twips.
    EXPECT_EQ(grid->CellRect(), QRect(150 + 15 + 3600, 300 + 15 + 600, 900, 300));
    // CellRect answers in twips and the editor is in pixels: 3600 and 600 twips past the frame are
    // 240 and 40 pixels, and 900 by 300 twips is 60 by 20.
    EXPECT_EQ(editor->geometry(), QRect(10 + 1 + 240, 20 + 1 + 40, 60, 20));
}

TEST(FlexGridKitTest, TheRedrawGuardTurnsDrawingBackAsItWasAlsoOnAnError)
{
    FlexGrid grid;
    {
        const FlexGrid::RedrawOff quiet(&grid);
        EXPECT_FALSE(grid.Redraw());
        {
            const FlexGrid::RedrawOff inner(&grid);
        }
        // An inner guard ending restores drawing to how it found it, still off, not to on.
        EXPECT_FALSE(grid.Redraw());
    }
    EXPECT_TRUE(grid.Redraw());
    try {
        const FlexGrid::RedrawOff quiet(&grid);
        // Leaving the block by the throw still runs the guard's destructor, so drawing is back on
        // after the catch.
        throw Err::Overflow();
    } catch (const AppError&) {
    }
    EXPECT_TRUE(grid.Redraw());
}

// Every node of every tree is handed one of a few icons made once; a new
// style makes them anew (the old style's icons are not kept).
TEST(TreeIconsTest, TheIconsAreMadeOnceAndAgainForANewStyle)
{
    const QList<const QIcon* (*)()> icons = {
        [] { return &TreeIcons::file(); },   [] { return &TreeIcons::folder(); }, [] { return &TreeIcons::open(); },
        [] { return &TreeIcons::closed(); }, [] { return &TreeIcons::discarded(); },
    };
    QList<qint64> keys;
    for (const auto& icon : icons) {
        EXPECT_FALSE(icon()->isNull());
        EXPECT_EQ(icon()->cacheKey(), icon()->cacheKey()) << "made once";
        keys << icon()->cacheKey();
    }
    EXPECT_EQ(QSet<qint64>(keys.begin(), keys.end()).size(), icons.size());

    const QString style = QApplication::style()->name();
    // Switches to whichever of fusion and windows is not current, so the style really changes;
    // QApplication takes ownership of the style it is given.
    QApplication::setStyle(QStyleFactory::create(style == QStringLiteral("fusion") ? QStringLiteral("windows") : QStringLiteral("fusion")));
    for (int i = 0; i < icons.size(); ++i)
        EXPECT_NE(icons[i]()->cacheKey(), keys[i]);
    // Back to the program's own style, as the application sets it.
    QApplication::setStyle(new KeptTextStyle(QStyleFactory::create(style)));
}

TEST(ReportersTest, EachReporterIsHandedToTrapAsItStands)
{
    // boxes is read for each message box the reporter raised, with its text, title and icon.
    ScriptedMsgBox boxes;
    const AppError e(3021, "无当前记录");
    using Reporter = void (*)(const AppError&);
    const struct {
        Reporter report;
        const char* text;
        const char* title;
        MsgBox::Icon icon;
    } cases[] = {
        {ReportNumberBlank, "3021 无当前记录", "Bersala", MsgBox::Information},
        {ReportChuXian, "出现错误(3021) 无当前记录", "Bersala", MsgBox::Information},
        {ReportChuXianSpaced, "出现错误 (3021) 无当前记录", "Bersala", MsgBox::Information},
        {ReportHaoMiaoShu, "错误号：3021\r\n错误描述：无当前记录", "提示", MsgBox::Information},
        {ReportXinXi, "错误信息：无当前记录", "信息文本", MsgBox::Information},
        {ReportDescription, "无当前记录", "Bersala", MsgBox::NoIcon},
        {ReportDescriptionInfo, "无当前记录", "Bersala", MsgBox::Information},
        {ReportRunTogether, "3021无当前记录", "Bersala", MsgBox::NoIcon},
        {ReportNumberBar, "3021| 无当前记录", "Bersala", MsgBox::Critical},
        {ReportNumberBlankPlain, "3021 无当前记录", "Bersala", MsgBox::NoIcon},
        {ReportFaShengHao, "发生3021号错误:\r\n无当前记录", "错误", MsgBox::Information},
    };
    for (const auto& c : cases) {
        boxes.clear();
        // Trap runs the throwing action, the reporter shows the error, and Trap returns false
        // because the action failed.
        EXPECT_FALSE(Trap([&] { throw e; }, c.report));
        ASSERT_EQ(boxes.boxes.size(), 1) << c.text;
        EXPECT_EQ(boxes.boxes[0].text.toStdString(), c.text);
        EXPECT_EQ(boxes.boxes[0].title.toStdString(), c.title) << c.text;
        EXPECT_EQ(boxes.boxes[0].icon, c.icon) << c.text;
    }
}
