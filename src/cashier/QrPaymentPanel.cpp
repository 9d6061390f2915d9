/*
 * Shows the QR-payment panel over the whole screen, with a centred box holding the scanned code,
 * the amount to pay and the service's reply. Text3[0] takes the scan, and Enter in it is passed on
 * as CodeEntered; Text3[1] and Text3[2] are read-only and filled by the screen through Open,
 * ShowReply and ShowRefusal. HoldCode and ScanAgain control the code box while the service is
 * asked, and "取消" only hides the panel.
 */
#include "cashier/QrPaymentPanel.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/FormLayout.h"

QrPaymentPanel::QrPaymentPanel(QWidget* screen) : QFrame(screen)
{
    // The box is centred in the panel: with 7200 by 3960 inside 16320 by 10080 its corner is at
    // (4560, 3060).
    Ui::makePanel(this, QStringLiteral("Picture2"), 0, 0, 16320, 10080);
    const double width = 7200, height = 3960;
    Picture5 = Ui::panel(this, QStringLiteral("Picture5"), (16320 - width) / 2, (10080 - height) / 2, width, height,
                         Ui::PanelBorder::Raised);
    Picture5->show();
    Ui::panelTitle(Picture5, {}, QStringLiteral("线上收款"), width);
    Colours::setForeColor(Ui::label(Picture5, QStringLiteral("QrHint"), QStringLiteral("扫码前请把光标置于条码框内"), 360, 540, 6480),
                          0x000000C0);
    const char16_t* captions[] = {u"条码", u"金额"};
    for (int i = 0; i < 2; ++i) {
        Ui::fieldLabel(Picture5, QString::fromUtf16(captions[i]), 240, 1080 + i * 540, 840);
        Text3[i] = Ui::make<QLineEdit>(Picture5, Ui::indexed(QStringLiteral("Text3"), i), {}, 1200, 1050 + i * 540,
                                       i == 0 ? 5640 : 2400, 390);
    }
    // The amount is only shown, never typed, so Amount() returns whatever Open last set.
    Text3[1]->setReadOnly(true);
    Text3[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The reply box is made outside the loop, which builds only indices 0 and 1. It gets its own
    // row across the whole box.
    Text3[2] = Ui::make<QLineEdit>(Picture5, Ui::indexed(QStringLiteral("Text3"), 2), {}, 240, 2190, 6600, 390);
    Text3[2]->setReadOnly(true);
    Command8 = Ui::make<QPushButton>(Picture5, QStringLiteral("Command8"), QStringLiteral("取消"), 5640, 3180, 1200, 480);
    // The box stays in the middle of the window.
    Ui::anchor(Picture5, Ui::Centre);

    connect(Command8, &QPushButton::clicked, this, &QrPaymentPanel::Command8_Click);
    // Enter is passed on as the panel's own signal, so the screen reads Code() only when the scan
    // is complete.
    connect(Text3[0], &QLineEdit::returnPressed, this, &QrPaymentPanel::CodeEntered);
}

void QrPaymentPanel::Open(const QString& amount)
{
    show();
    raise();
    Text3[0]->clear();
    Text3[2]->clear();
    // A tip left by an earlier refusal would otherwise still show on the new payment.
    Text3[2]->setToolTip({});
    Text3[1]->setText(amount);
    Text3[0]->setFocus();
}

QString QrPaymentPanel::Code() const { return Text3[0]->text(); }

QString QrPaymentPanel::Amount() const { return Text3[1]->text(); }

void QrPaymentPanel::HoldCode(bool held)
{
    // Focus is given back only when the box is released, because a disabled box cannot take it.
    Text3[0]->setEnabled(!held);
    if (!held)
        Text3[0]->setFocus();
}

void QrPaymentPanel::ScanAgain()
{
    Text3[0]->clear();
    Text3[0]->setFocus();
}

void QrPaymentPanel::ShowReply(const QString& text) { Text3[2]->setText(text); }

void QrPaymentPanel::ShowRefusal(const QString& words, const QString& reply)
{
    Text3[2]->setText(words);
    Text3[2]->setToolTip(reply);
}

void QrPaymentPanel::Command8_Click() { hide(); }
