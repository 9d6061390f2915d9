// The X11 window driver against windows of our own, on this test program's
// X server.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "platform/ExchangeWait.h"
#include "platform/WindowActivator.h"
#include "platform/WindowDriver.h"
#include "x11/XServer.h"

// windowExists takes only the whole title, while activate also takes a beginning of it; the
// assertions below rely on that difference.
TEST(WindowDriverX11, FindsActivatesTypesLiterallyAndReadsTheClipboard)
{
    if (!XServer::missing().isEmpty())
        GTEST_SKIP() << XServer::missing().toStdString();
    WindowDriver& d = WindowDriver::current();
    ASSERT_TRUE(d.available());
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("税控驱动测试"));
    edit.resize(400, 40);
    edit.show();
    // Gives the window time to be mapped on the X server before the driver looks for it.
    Exchange::pause(500);
    EXPECT_TRUE(d.windowExists(QStringLiteral("税控驱动测试")));
    EXPECT_FALSE(d.windowExists(QStringLiteral("税控驱动")));
    ASSERT_TRUE(d.activate(QStringLiteral("税控驱动")));
    Exchange::pause(500);
    EXPECT_TRUE(d.isActive(QStringLiteral("税控驱动测试")));
    // Characters the keyboard map lacks come whole too, however fast the
    // window reads its keys.
    EXPECT_TRUE(d.typeText(QStringLiteral("a+b~(c)赵敏")));
    // In sendKeys a bare + holds shift for the next key, so "+x" types X, while "{+}" types a
    // literal plus; typeText, above, sends + and ~ as they stand.
    EXPECT_TRUE(d.sendKeys(QStringLiteral("+x{+}钱")));
    Exchange::pause(500);
    EXPECT_EQ(edit.text(), QStringLiteral("a+b~(c)赵敏X+钱"));
    edit.selectAll();
    // Emptying the clipboard first means the text read back can only have come from this Ctrl+C.
    EXPECT_TRUE(d.clearClipboard());
    EXPECT_TRUE(d.sendKeys(QStringLiteral("^C")));
    Exchange::pause(500);
    EXPECT_EQ(d.clipboardText(), QStringLiteral("a+b~(c)赵敏X+钱"));
    // A relative path is refused and so is a directory; only the absolute path to an executable
    // file passes.
    EXPECT_FALSE(d.safeExecutable(QStringLiteral("bin/sh")));
    EXPECT_TRUE(d.safeExecutable(QStringLiteral("/bin/sh")));
    EXPECT_FALSE(d.safeExecutable(QStringLiteral("/tmp")));
}

// Of two windows whose titles begin alike, the driver and the activator both
// take the one titled exactly as asked, and a beginning finds the other.
TEST(WindowDriverX11, TheExactTitleWinsOverALongerOne)
{
    if (!XServer::missing().isEmpty())
        GTEST_SKIP() << XServer::missing().toStdString();
    WindowDriver& d = WindowDriver::current();
    ASSERT_TRUE(d.available());
    QLineEdit longer;
    longer.setWindowTitle(QStringLiteral("开票窗口测试（副本）"));
    longer.resize(300, 40);
    longer.show();
    QLineEdit exact;
    exact.setWindowTitle(QStringLiteral("开票窗口测试"));
    exact.resize(300, 40);
    exact.move(0, 100);
    exact.show();
    Exchange::pause(500);

    ASSERT_TRUE(d.activate(QStringLiteral("开票窗口测试（副本）")));
    Exchange::pause(300);
    EXPECT_TRUE(d.isActive(QStringLiteral("开票窗口测试（副本）")));
    ASSERT_TRUE(d.activate(QStringLiteral("开票窗口测试")));
    Exchange::pause(300);
    EXPECT_TRUE(d.isActive(QStringLiteral("开票窗口测试")));

    // The copy is made active first, so that the activator has to switch windows for the check
    // that follows to pass.
    ASSERT_TRUE(d.activate(QStringLiteral("开票窗口测试（副本）")));
    Exchange::pause(300);
    ASSERT_TRUE(WindowActivator::current().activateByTitle(QStringLiteral("开票窗口测试")));
    Exchange::pause(300);
    EXPECT_TRUE(d.isActive(QStringLiteral("开票窗口测试")));
    // Only the longer title begins with the full-width parenthesis, so this beginning finds it
    // alone.
    EXPECT_TRUE(WindowActivator::current().activateByTitle(QStringLiteral("开票窗口测试（")));
    Exchange::pause(300);
    EXPECT_TRUE(d.isActive(QStringLiteral("开票窗口测试（副本）")));
    // A title that matches no window, and an empty title, both report failure.
    EXPECT_FALSE(WindowActivator::current().activateByTitle(QStringLiteral("没有这个窗口")));
    EXPECT_FALSE(WindowActivator::current().activateByTitle(QString()));
}
