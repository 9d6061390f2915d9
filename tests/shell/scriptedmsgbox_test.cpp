// The scripted message box that every screen test relies on: a question the
// test did not foresee, or an answer it scripted in vain, fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "support/DbFixture.h"
#include "support/ScriptedMsgBox.h"

namespace {

// An unscripted question with more than one button records a nonfatal failure that quotes the
// text. It then returns the first button of its set, so the code under test goes on running.
TEST(ScriptedMsgBoxTest, AnUnscriptedQuestionFailsTheTest)
{
    struct Case {
        MsgBox::Buttons buttons;
        MsgBox::Result answered;
    };
    const Case cases[] = {{MsgBox::OKCancel, MsgBox::OK},   {MsgBox::YesNo, MsgBox::Yes},
                          {MsgBox::YesNoCancel, MsgBox::Yes}, {MsgBox::RetryCancel, MsgBox::Retry},
                          {MsgBox::AbortRetryIgnore, MsgBox::Abort}};
    for (const Case& c : cases) {
        // A new backend for each case keeps one case's failures and records out of the next.
        ScriptedMsgBox boxes;
        // r starts at Cancel, so the check below proves that show() returned the fallback answer.
        MsgBox::Result r = MsgBox::Cancel;
        EXPECT_NONFATAL_FAILURE(r = MsgBox::show("删除吗？", c.buttons), "unscripted question: \"删除吗？\"");
        EXPECT_EQ(r, c.answered);
    }
    ScriptedMsgBox boxes;
    bool ok = true;
    EXPECT_NONFATAL_FAILURE(MsgBox::inputBox("金额", "输入", {}, &ok), "unscripted input box: \"金额\"");
    EXPECT_FALSE(ok);
}

TEST(ScriptedMsgBoxTest, ScriptedQuestionsAndPlainMessagesPass)
{
    ScriptedMsgBox boxes;
    MsgBox::show("已保存"); // one button: nothing to script
    boxes.answer(MsgBox::No);
    EXPECT_EQ(MsgBox::show("删除吗？", MsgBox::YesNo), MsgBox::No);
    boxes.answerInput("12", true);
    bool ok = false;
    EXPECT_EQ(MsgBox::inputBox("金额", {}, {}, &ok), "12");
    EXPECT_TRUE(ok);
    // texts() records every box in order, input boxes included, whether or not it was answered.
    EXPECT_EQ(boxes.texts(), QStringList({"已保存", "删除吗？", "金额"}));
}

TEST(ScriptedMsgBoxTest, AnswersLeftUnusedFailTheTestAndTheRealBackendReturns)
{
    // The backend in use before installing is kept, to check that it comes back afterwards.
    MsgBox::Backend* real = MsgBox::backend();
    {
        ScriptedMsgBox boxes;
        EXPECT_EQ(MsgBox::backend(), &boxes);
        boxes.answer(MsgBox::Yes);
        boxes.answerInput("12");
        boxes.answerFile("/tmp/a.xlsx");
        // Leftover answers are listed by kind; a box answer shows as its numeric result (6 for
        // Yes).
        EXPECT_NONFATAL_FAILURE(boxes.uninstall(), "scripted answers left unused: box answer 6; input \"12\"; file \"/tmp/a.xlsx\"");
        EXPECT_EQ(MsgBox::backend(), real);
    } // nothing left to report at destruction
    // The destructor also reports leftovers and restores the earlier backend.
    auto* boxes = new ScriptedMsgBox;
    boxes->answer(MsgBox::No);
    EXPECT_NONFATAL_FAILURE(delete boxes, "scripted answers left unused: box answer 7");
    EXPECT_EQ(MsgBox::backend(), real);
}

} // namespace

namespace {

// boxes below is the scripted backend that DbTest itself holds.
class BoxInTransactionTest : public DbTest {};

TEST_F(BoxInTransactionTest, ABoxShownWhileATransactionIsOpenFailsTheTest)
{
    {
        Sql::Transaction tx(db());
        EXPECT_NONFATAL_FAILURE(MsgBox::show("保存成功"), "shown while a transaction is open: \"保存成功\"");
        bool ok = false;
        // Each answer is scripted first, so the only failure left is the open transaction.
        boxes.answerInput("1");
        EXPECT_NONFATAL_FAILURE(MsgBox::inputBox("金额", "输入", {}, &ok), "shown while a transaction is open");
        boxes.answerFile("/tmp/a.xlsx");
        EXPECT_NONFATAL_FAILURE(MsgBox::saveFileName("导出", {}, {}), "shown while a transaction is open");
        {
            Sql::Transaction inner(db());
            inner.commit();
        }
        tx.commit();
    }
    // Once it has ended, boxes are fine again.
    MsgBox::show("保存成功");
    // After commit, the box is recorded without any failure.
    EXPECT_EQ(boxes.texts().last(), "保存成功");
}

} // namespace
