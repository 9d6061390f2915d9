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
