// The wording with a blank before the parenthesis ("出现错误 (").
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "support/ScriptedMsgBox.h"

TEST(ErrorWordingSpacedTest, NumberInParenthesesAfterABlankThenTheDescription)
{
    // Each box said while this lives is recorded in boxes.boxes with its text, title, icon and
    // buttons.
    ScriptedMsgBox boxes;
    ReportChuXianSpaced(AppError(3021, "无当前记录"));
    ASSERT_EQ(boxes.boxes.size(), 1);
    // For error 3021, the wording has one blank before the parenthesis and one after it, before
    // the description.
    EXPECT_EQ(boxes.boxes[0].text.toStdString(), "出现错误 (3021) 无当前记录");
    EXPECT_EQ(boxes.boxes[0].title.toStdString(), "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
}
