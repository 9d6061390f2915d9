#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

// A message of Chinese text shows whole in its box: a line up to the width a
// box wraps at on one line, in a label that holds all of it; a longer one
// wrapped, its label high enough for every line.
TEST(MessageBoxTexts, AChineseTextShowsWhole)
{
    const char* cases[] = {
        "服务器在20秒内没有答复",
        "扫码支付结果未知：服务器在20秒内没有答复",
        "请输入事由",
        "支付成功，请按[收款确定及发票处理]按钮，完成票据处理",
        "发生3021号错误:\r\n服务器在20秒内没有答复",
        "支付结果未知，可能已经扣款：请先核对扫码支付服务的交易记录",
        "支付结果未知，可能已经扣款：请先核对扫码支付服务的交易记录，确认没有扣款后再改用现金支付方式",
        "扫码支付结果未知：服务器在20秒内没有答复。该笔支付以扫码支付服务的记录为准，请勿改用现金收取这些月份的费用，"
        "待服务答复后或在停车费收费中记录其结果",
    };
    // With an icon, and without one as a failure of a web request is shown
    // (the icon's column then stands empty).
    for (const MsgBox::Icon icon : {MsgBox::Information, MsgBox::NoIcon}) {
        for (const char* c : cases) {
            const QString text = QString::fromUtf8(c);
            SCOPED_TRACE(c);
            SCOPED_TRACE(icon == MsgBox::NoIcon ? "no icon" : "information icon");
            QMessageBox box;
            MsgBox::prepare(box, text, MsgBox::OKOnly, icon, MsgBox::AppTitle);
            // Sized as the box sizes itself when it is shown (to nobody, offscreen).
            box.show();
            QApplication::processEvents();
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            const QFontMetricsF fm(label->font());
            qreal widest = 0;
            for (const QString& line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
                widest = qMax(widest, fm.horizontalAdvance(line));
            const QRect inside = label->contentsRect();
            EXPECT_TRUE(box.rect().contains(QRect(label->mapTo(&box, inside.topLeft()), inside.size())))
                << "the box cuts its label";
            if (widest <= MsgBox::wrapWidth(&box)) {
                EXPECT_GE(label->sizeHint().width(), widest) << "the label's size hint cuts the text";
                EXPECT_GE(inside.width(), widest) << "the label is narrower than its text";
                EXPECT_LE(label->heightForWidth(inside.width()), inside.height()) << "the text broke into more lines";
            } else {
                EXPECT_TRUE(label->wordWrap()) << "a long text is not wrapped";
                EXPECT_LE(label->heightForWidth(inside.width()), inside.height()) << "the wrapped text's last line cut";
            }
            box.hide();
        }
    }
}

// A box said while no window of the program is active (a dialog's timer,
// a late answer, the operator in another program) stands over the modal
// dialog running: owned by nothing, it may lie behind that dialog and
// block its clicks unseen.
TEST(MessageBoxOwner, ABoxWithNoActiveWindowStandsOverTheModalDialog)
{
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The operator goes to another program.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    QPointer<QWidget> owner;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        shown = box != nullptr;
        if (box) {
            owner = box->parentWidget();
            box->done(QMessageBox::Ok);
        }
    });
    MsgBox::show(QStringLiteral("增值税开票软件已回写开票结果"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner.data(), &dialog);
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
