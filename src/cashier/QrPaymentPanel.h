#pragma once
// The cashier's QR-payment panel (Picture2): laid over the whole window while
// a payment is scanned, its box "线上收款" (Picture5) in the middle with the
// code scanned, the amount asked and the service's answer. Enter in the code
// box is reported to the screen, which asks the service, records the answer
// and hands back what the panel shows; "取消" closes it.
#include <QFrame>
#include <QString>
#include <array>

#include "platform/Panel.h"

class QLineEdit;
class QPushButton;

class QrPaymentPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, over the whole screen.
    explicit QrPaymentPanel(QWidget* screen);

    // Shows the panel in front of everything for the amount to pay: the code
    // box empty and with the cursor, no answer yet.
    void Open(const QString& amount);
    // The code as scanned and the amount shown.
    QString Code() const;
    QString Amount() const;
    // While the service answers the code box is held; given back, it takes
    // the cursor again.
    void HoldCode(bool held);
    // Clears the code and puts the cursor in its box for another scan.
    void ScanAgain();
    // The service's answer as the operator reads it.
    void ShowReply(const QString& text);
    // A refusal: the service's own words, the whole reply in the tip.
    void ShowRefusal(const QString& words, const QString& reply);

    QFrame* Picture5 = nullptr; // the box in the middle
    std::array<QLineEdit*, 3> Text3{}; // 0 条码, 1 金额, 2 the service's reply
    QPushButton* Command8 = nullptr;   // "取消"

signals:
    // Enter in the code box.
    void CodeEntered();

private: // event handlers
    void Command8_Click();
};
