#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/TextsFit.h"

// The program's application object gives Qt's own texts in Chinese, so a
// question's buttons read as the system's users expect.
TEST(ApplicationTexts, MessageBoxButtonsAreChinese)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
    EXPECT_TRUE(box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("取消")));
}

// A box of a short text is as wide as its title bar needs: the title is not
// cut to "B…la".
TEST(MessageBoxTitles, AShortTextKeepsItsTitleWhole)
{
    ExpectMessageBoxFits("?", MsgBox::OKOnly, MsgBox::NoIcon, MsgBox::AppTitle);
    ExpectMessageBoxFits("请输入事由", MsgBox::OKOnly, MsgBox::Information, MsgBox::AppTitle);
    ExpectMessageBoxFits("是否删除?", MsgBox::YesNo, MsgBox::Question, "停车费优惠签报审批路径设置");
    ExpectMessageBoxFits("附件无法读取", MsgBox::OKOnly, MsgBox::Information, "写图像数据出错!");
}

// An input box asked for an answer of a known length (an order number of
// the QR-payment service, up to 32 letters and digits) is wide enough that
// such an answer shows whole while it is typed.
TEST(InputBoxes, AnAnswerOfTheLengthAskedShowsWhole)
{
    const struct {
        const char* answer;
        int length;
    } cases[] = {
        {"42000020242024061512345678901234", 32}, // a transaction number, digits only
        {"WMWMWMWMWMWMWMWMWMWMWMWMWMWMWMWM", 32}, // the widest letters
        {"P2024061510010200000000MwQ8xZk7", 32},  // a merchant's order
        {"4200002024061512345", 20},
        {"12", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ExpectInputBoxShowsWhole(QString::fromLatin1(c.answer), c.length);
    }
}
