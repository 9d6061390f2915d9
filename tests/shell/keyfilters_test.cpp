/*
 * Tests the two key filters and the OnKeyPress hook, which hands each typed character's key code
 * to a handler by reference. The first two tests call NumericKeyFilter and DigitsOnlyKeyFilter
 * with raw codes. A return of 0 means the key is swallowed; any other return is the code to type.
 * The KeyPressTest fixture then types into a shown, focused QLineEdit through QTest, so the
 * handler's effect on the text, the selection and the clipboard can be checked. ScriptedMsgBox
 * collects every message box raised meanwhile.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "platform/ScreenRoutines.h"
#include "support/QtPrint.h"
#include "support/ScriptedMsgBox.h"

namespace {

TEST(NumericKeyFilter, PassesDigitsSignAndOnePoint)
{
    QLineEdit box;
    for (int k = '0'; k <= '9'; ++k)
        EXPECT_EQ(NumericKeyFilter(k, &box), k);
    // 8, 13, 45 and 46 are backspace, carriage return, '-' and '.'. On an empty box each is
    // returned unchanged.
    for (int k : {8, 13, 45, 46})
        EXPECT_EQ(NumericKeyFilter(k, &box), k) << k;
    // Each of these returns 0: letters, space, comma, plus, the control codes 3, 22 and 24 that
    // Ctrl+C, Ctrl+V and Ctrl+X produce, tab, escape and a CJK code point.
    for (int k : {int(' '), int('a'), int('Z'), int(','), int('+'), 3, 22, 24, 9, 27, 0x4E00})
        EXPECT_EQ(NumericKeyFilter(k, &box), 0) << k;

    // The minus is accepted even when the text already holds two, so the sign's place is not
    // checked. The point is accepted because the text holds none yet.
    box.setText("1-2-");
    EXPECT_EQ(NumericKeyFilter('-', &box), '-');
    EXPECT_EQ(NumericKeyFilter('.', &box), '.');
    // With a point already in the text, a second one is refused.
    box.setText("1.5");
    EXPECT_EQ(NumericKeyFilter('.', &box), 0);
    box.selectAll(); // the "." lies in the text the new character would replace
    EXPECT_EQ(NumericKeyFilter('.', &box), 0);
}

TEST(DigitsOnlyKeyFilter, RefusesEverythingButDigitsWithOneBoxEach)
{
    // Created before any filter call, so every box raised in this test is collected.
    ScriptedMsgBox boxes;
    for (int k = '0'; k <= '9'; ++k)
        EXPECT_EQ(DigitsOnlyKeyFilter(k, nullptr), k);
    EXPECT_EQ(DigitsOnlyKeyFilter(8, nullptr), 8);
    EXPECT_EQ(DigitsOnlyKeyFilter(13, nullptr), 13);
    EXPECT_TRUE(boxes.boxes.isEmpty());

    // Minus and point, which NumericKeyFilter accepts, are refused here too. Seven refused codes
    // must give exactly seven boxes, one each.
    const int refused[] = {'-', '.', 3, 22, 24, 'a', ' '};
    for (int k : refused)
        EXPECT_EQ(DigitsOnlyKeyFilter(k, nullptr), 0) << k;
    ASSERT_EQ(boxes.boxes.size(), qsizetype(std::size(refused)));
    // Every box carries the same message, title, no icon and only an OK button.
    for (const RecordedBox& b : boxes.boxes) {
        EXPECT_EQ(b.text, "只能输入数字");
        EXPECT_EQ(b.title, "Bersala");
        EXPECT_EQ(b.icon, MsgBox::NoIcon);
        EXPECT_EQ(b.buttons, MsgBox::OKOnly);
    }
}

// A shown line edit with focus, as the user types into it.
class KeyPressTest : public ::testing::Test {
protected:
    // Shown, activated and focused, so QTest key clicks arrive as real keyboard input to the line
    // edit.
    void SetUp() override
    {
        box.show();
        box.activateWindow();
        box.setFocus();
    }
    QLineEdit box;
    ScriptedMsgBox boxes;
};

TEST_F(KeyPressTest, HandlerSeesTheKeyCodeOfEachTypedCharacter)
{
    // Standard vectors: Qt's own list comparison hands memcmp a null pointer
    // when one side is empty, which the sanitizer build refuses.
    std::vector<int> seen;
    // The handler only records the code it receives; it leaves it unchanged, so the key still
    // types normally.
    OnKeyPress(&box, [&](int& k) { seen.push_back(k); });
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<int> codes; // what the handler sees
    };
    // Return and keypad Enter both reach the handler as 13. Ctrl+C/V/X arrive as 3, 22 and 24. An
    // empty list means the key never calls the handler at all, as for tab, arrows, Delete, Escape
    // and F2.
    const Key keys[] = {
        {Qt::Key_A, Qt::NoModifier, {'a'}},
        {Qt::Key_5, Qt::NoModifier, {'5'}},
        {Qt::Key_Period, Qt::NoModifier, {'.'}},
        {Qt::Key_Space, Qt::NoModifier, {' '}},
        {Qt::Key_Return, Qt::NoModifier, {13}},
        {Qt::Key_Enter, Qt::KeypadModifier, {13}},
        {Qt::Key_Backspace, Qt::NoModifier, {8}},
        {Qt::Key_C, Qt::ControlModifier, {3}},
        {Qt::Key_V, Qt::ControlModifier, {22}},
        {Qt::Key_X, Qt::ControlModifier, {24}},
        {Qt::Key_Tab, Qt::NoModifier, {}},
        {Qt::Key_Left, Qt::NoModifier, {}},
        {Qt::Key_Delete, Qt::NoModifier, {}},
        {Qt::Key_Escape, Qt::NoModifier, {}},
        {Qt::Key_F2, Qt::NoModifier, {}},
    };
    for (const Key& k : keys) {
        // Cleared each round, so a key that makes no call is compared against an empty list.
        seen.clear();
        QTest::keyClick(&box, k.key, k.mods);
        EXPECT_EQ(seen, k.codes) << QKeySequence(k.key | k.mods).toString().toStdString();
    }
}

TEST_F(KeyPressTest, NumericFilterKeepsFilteredKeysOutOfTheText)
{
    // The filter's result is written back into k; that write is what keeps refused keys out (see
    // the test below where it is not).
    OnKeyPress(&box, [&](int& k) { k = NumericKeyFilter(k, &box); });
    // Traced: 1, a refused, -, 2, space refused, -, comma refused, '.', 5, second '.' refused
    // because a point is already there, x refused. The text becomes "1-2-.5", and no box is
    // raised.
    QTest::keyClicks(&box, "1a-2 -,.5.x");
    EXPECT_EQ(box.text(), "1-2-.5");
    EXPECT_TRUE(boxes.boxes.isEmpty());

    // Backspace (8) passes the filter and removes the 5.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "1-2-.");

    // With the whole text selected, the point is still refused even though it would replace the
    // existing point. Text and selection stay as they were.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Period);
    EXPECT_EQ(box.text(), "1-2-.");
    EXPECT_EQ(box.selectedText(), "1-2-.");
}

TEST_F(KeyPressTest, SwallowedClipboardKeysDoNothing)
{
    // Ctrl+X, Ctrl+C and Ctrl+V come through as 3, 24 and 22. DigitsOnlyKeyFilter turns each into
    // 0, so the line edit never runs cut, copy or paste.
    OnKeyPress(&box, [&](int& k) { k = DigitsOnlyKeyFilter(k, &box); });
    QApplication::clipboard()->setText("99");
    box.setText("123");
    box.selectAll();
    // A cut would have emptied the selected text.
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "123");
    // A copy would have replaced the clipboard's "99" with "123".
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "99");
    QTest::keyClick(&box, Qt::Key_End);
    // A paste at the end would have made "12399".
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "123");
    // Minus and point are refused and 4 is typed. The five boxes come from X, C, V, '-' and '.'.
    QTest::keyClicks(&box, "-.4");
    EXPECT_EQ(box.text(), "1234");
    EXPECT_EQ(boxes.texts(), QStringList(5, "只能输入数字"));
}

TEST_F(KeyPressTest, AResultNotAssignedBackLetsTheCharacterThrough)
{
    // The result is discarded and k is left as typed, so refused characters still reach the text.
    OnKeyPress(&box, [&](int& k) { NumericKeyFilter(k, &box); });
    QTest::keyClicks(&box, "1a,");
    EXPECT_EQ(box.text(), "1a,");
}

TEST_F(KeyPressTest, AReplacedKeyCodeTypesTheReplacement)
{
    // Lower-case letters become upper case: 'a' is 97, and 97 - 32 = 65, which is 'A'.
    OnKeyPress(&box, [](int& k) {
        if (k >= 'a' && k <= 'z')
            k -= 32;
    });
    QTest::keyClicks(&box, "ab1");
    EXPECT_EQ(box.text(), "AB1");
}

} // namespace
