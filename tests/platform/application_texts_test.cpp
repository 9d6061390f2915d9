#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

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
