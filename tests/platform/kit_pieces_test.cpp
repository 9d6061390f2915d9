// The kit pieces screens used to make for themselves: a panel with its title
// and close box, a colour that greys when its control is off, the keys of a
// dialog that closes only through its buttons, the date box and the icon button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/Panel.h"
#include "platform/TreeIcons.h"

TEST(KitPanelTest, ThePanelsCloseBoxSitsAtItsTopRightRightOfItsTitle)
{
    // Sizes are in twips; close is the expected box in pixels, at 15 twips to one: a close size of
    // 255 gives 17 pixels and 300 gives 20.
    struct Case {
        double width;
        double closeSize;
        QRect close; // pixels
    };
    const Case cases[] = {
        {12000, 255, QRect(778, 3, 17, 17)},
        {6600, 255, QRect(418, 3, 17, 17)},
        {4800, 300, QRect(298, 3, 20, 20)},
    };
    // 12000, 6600 and 4800 twips are panels 800, 440 and 320 pixels wide; the expected boxes end
    // at pixels 794, 434 and 317, just inside each right edge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget form;
        const Ui::TitledPanel p = Ui::panelWithTitle(&form, "Picture8", 600, 300, c.width, 3000, "车位设置",
                                                     "Image2(0)", Ui::PanelBorder::Line, "Label4", c.closeSize);
        EXPECT_TRUE(p.frame->isHidden());
        EXPECT_EQ(p.frame->objectName(), "Picture8");
        EXPECT_EQ(p.title->objectName(), "Label4");
        EXPECT_EQ(p.title->text(), "车位设置");
        EXPECT_EQ(p.title->parentWidget(), p.frame);
        EXPECT_EQ(p.close->objectName(), "Image2(0)");
        EXPECT_EQ(p.close->parentWidget(), p.frame);
        EXPECT_EQ(p.close->geometry(), c.close);
        // Neither covers the other, and the box stays inside the panel's edge.
        EXPECT_LE(p.title->geometry().right(), p.close->geometry().left());
        // right() is the last pixel the box covers; staying below width() - 1 leaves at least the
        // frame's last column clear, 794 against 799 in the widest case.
        EXPECT_LT(p.close->geometry().right(), p.frame->width() - 1);
    }
}

TEST(KitColoursTest, AColourWhileEnabledGivesWayToTheGreyOfADisabledControl)
{
    const QColor greyed = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    // The two setters can only be told apart if the disabled grey is not itself red; otherwise the
    // test stops here.
    ASSERT_NE(greyed, QColor(255, 0, 0));
    QWidget form;
    auto* step = new QLabel("第一步 打印发票", &form);
    auto* mark = new QLabel("出现错误！", &form);
    // step is red only while enabled and mark is red in every state, so both read red now and
    // differ once disabled.
    Colours::setForeColorWhileEnabled(step, Colours::Red);
    Colours::setForeColor(mark, Colours::Red);
    for (QLabel* l : {step, mark})
        EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));

    step->setEnabled(false);
    mark->setEnabled(false);
    EXPECT_EQ(step->palette().color(QPalette::Disabled, QPalette::WindowText), greyed);
    EXPECT_EQ(mark->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 0, 0));
}

namespace {

// A dialog with a plain button, a default button and a box.
struct KeyedDialog {
    // Declared first so it exists before the members below, whose initializers pass &dialog as
    // parent; members are built in declaration order.
    QDialog dialog;
    // Placed in twips: 120, 120, 1200, 420 is an 80 by 28 pixel button at (8, 8).
    QPushButton* plain = Ui::make<QPushButton>(&dialog, "Command1", "保存", 120, 120, 1200, 420);
    QPushButton* byDefault = Ui::make<QPushButton>(&dialog, "Command2", "退出", 1440, 120, 1200, 420);
    QLineEdit* box = Ui::make<QLineEdit>(&dialog, "Text1", {}, 120, 660, 2000, 300);
    int plainClicks = 0, defaultClicks = 0;

    KeyedDialog()
    {
        // The hard case for a stock QDialog: Enter on a focused button that is not auto-default
        // passes to the dialog, which presses its default button, byDefault, yet every case
        // expects defaultClicks to stay 0.
        plain->setAutoDefault(false);
        byDefault->setDefault(true);
        QObject::connect(plain, &QPushButton::clicked, [this] { ++plainClicks; });
        QObject::connect(byDefault, &QPushButton::clicked, [this] { ++defaultClicks; });
        Ui::dialogKeys(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }
};

} // namespace

TEST(DialogKeysTest, EscKeepsTheDialogOpenAndEnterPressesOnlyTheFocusedButton)
{
    struct Case {
        const char* what;
        bool onButton; // else on the box
        Qt::Key key;
        int plainClicks;
    };
    // Esc never closes or clicks anything; Enter and keypad Enter click the focused plain button
    // once, and Enter in the box clicks neither button.
    const Case cases[] = {
        {"Esc on a button", true, Qt::Key_Escape, 0},
        {"Esc in the box", false, Qt::Key_Escape, 0},
        {"Enter on the plain button", true, Qt::Key_Return, 1},
        {"keypad Enter on the plain button", true, Qt::Key_Enter, 1},
        {"Enter in the box", false, Qt::Key_Return, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog each case, so counts start at zero and no earlier key has hidden it.
        KeyedDialog d;
        // The cast gives both arms of the conditional the common type QWidget*, which QPushButton*
        // and QLineEdit* otherwise lack.
        QWidget* target = c.onButton ? static_cast<QWidget*>(d.plain) : d.box;
        target->setFocus();
        QTest::keyClick(target, c.key);
        EXPECT_TRUE(d.dialog.isVisible());
        // Still visible means neither accept nor reject hid it; result 0 further rules out an
        // accept, which sets 1.
        EXPECT_EQ(d.dialog.result(), 0);
        EXPECT_EQ(d.plainClicks, c.plainClicks);
        EXPECT_EQ(d.defaultClicks, 0);
    }
}

TEST(DialogKeysTest, OtherKeysReachTheBoxAsUsual)
{
    KeyedDialog d;
    d.box->setFocus();
    // A, 1, 2 then Backspace leaves A1: ordinary typing and editing keys still reach the box.
    QTest::keyClicks(d.box, "A12");
    QTest::keyClick(d.box, Qt::Key_Backspace);
    EXPECT_EQ(d.box->text(), "A1");
}

TEST(KitBoxesTest, TheDatePickerShowsTheStoredFormAndTheReadOnlyBoxTakesNoTyping)
{
    QWidget form;
    QDateEdit* date = Ui::datePicker(&form, "DTPicker1", 1200, 4080, 1600);
    date->setDate(QDate(2024, 6, 5));
    EXPECT_EQ(date->text(), "2024-06-05");
    EXPECT_TRUE(date->calendarPopup());

    QLineEdit* shown = Ui::readOnlyBox(&form, "Text7", 1380, 4380, 2100);
    shown->setText("王强");
    form.show();
    shown->setFocus();
    QTest::keyClicks(shown, "x");
    EXPECT_EQ(shown->text(), "王强");

    QLabel* caption = Ui::fieldLabel(&form, "车位编号", 60, 420, 1380);
    EXPECT_EQ(caption->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(caption->objectName().isEmpty());
    // Where the form names the caption, it keeps its name and its place.
    QLabel* named = Ui::fieldLabel(&form, "Label4", "票据簿", 1740, 150, 780);
    EXPECT_EQ(named->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(named->objectName(), "Label4");
    EXPECT_EQ(named->text(), "票据簿");
    // 1740, 150 and 780 twips are 116, 10 and 52 pixels; the 20-pixel height comes from
    // fieldLabel, which is given none.
    EXPECT_EQ(named->geometry(), QRect(116, 10, 52, 20));
}

TEST(KitButtonsTest, TheIconButtonShowsItsSharedIconAndCaptionWhereItWasPlaced)
{
    struct Case {
        const char* name;
        double left, top, width, height; // twips
        // A reference to the icon TreeIcons hands out, so the cache-key check compares against
        // that very object.
        const QIcon& icon;
        QString caption;
        QRect placed; // pixels
    };
    // At 15 twips to a pixel, 4740, 1020, 330 and 300 give (316, 68) and 22 by 20.
    const Case cases[] = {
        {"Command3", 4740, 1020, 330, 300, TreeIcons::dropDown(), {}, QRect(316, 68, 22, 20)},
        {"Command8", 0, 0, 240, 240, TreeIcons::dropDown(), {}, QRect(0, 0, 16, 16)},
        {"Command1", 4560, 360, 360, 300, TreeIcons::open(), {}, QRect(304, 24, 24, 20)},
        {"Command4", 7560, 330, 1200, 900, TreeIcons::reject(), "不同意", QRect(504, 22, 80, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        QPushButton* b = Ui::iconButton(&form, c.name, c.left, c.top, c.width, c.height, c.icon, c.caption);
        EXPECT_EQ(b->objectName(), c.name);
        EXPECT_EQ(b->parentWidget(), &form);
        EXPECT_EQ(b->geometry(), c.placed);
        EXPECT_EQ(b->text(), c.caption);
        ASSERT_FALSE(b->icon().isNull());
        // The icon made once, not one drawn again for this button.
        EXPECT_EQ(b->icon().cacheKey(), c.icon.cacheKey());
    }
    EXPECT_NE(TreeIcons::dropDown().cacheKey(), TreeIcons::reject().cacheKey());
}
