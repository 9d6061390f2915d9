#pragma once
// The cashier's whitelist panel "白名单同步处理" (Picture3): the registration
// in hand with the new end of its whitelist entry, read-only, and "上传" to
// send that end to the parking cloud of its garage. The screen fills it from
// the registration it shows; the panel sends the message through its own
// client of the gateway and tells the operator the answer.
#include <QFrame>
#include <QString>
#include <array>

#include "platform/Panel.h"
#include "whitelist/WhitelistMessage.h"

class QLineEdit;
class QPushButton;
class WhitelistClient;

class WhitelistPanel : public QFrame {
    Q_OBJECT
public:
    // What the panel shows and sends.
    struct Entry {
        QString plate;   // 车牌号
        QString name;    // 姓名
        QString address; // 地址
        QString phone;   // 电话
        QString start;   // 开始日期
        QString end;     // 截止日期: the whitelist entry's new end
        WhitelistGarage garage; // the cloud's project and park of the registration's garage
    };

    // Built hidden, in front of the screen's other panels while shown.
    explicit WhitelistPanel(QWidget* screen);

    // Shows the registration and raises the panel.
    void Open(const Entry& entry);

    CloseBox* Image5 = nullptr;  // closes the panel
    // 车牌号, 姓名, 地址, 电话, 开始日期, 截止日期; read-only.
    std::array<QLineEdit*, 6> Text8{};
    QPushButton* Command9 = nullptr;  // "上传"
    QPushButton* Command10 = nullptr; // "取消"
    // The panel's own client of the whitelist gateway.
    WhitelistClient* whitelistClient = nullptr;

private: // event handlers
    void Command9_Click();
    void Command10_Click();

private:
    WhitelistGarage garage_;
};
