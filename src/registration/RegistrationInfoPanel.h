#pragma once
// The popup "车位登记信息" of the registration window (Picture1), shown beside
// the clicked space of the map: what is registered there, 登记 (or 注销/查看
// for a registered space) to open the entry panel, and 关闭. Text2's Tag
// (property "Tag") holds the 登记ID shown, "" for none. The window does the
// work of both buttons.
#include <QFrame>

#include "platform/Panel.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class RegistrationInfoPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the window.
    explicit RegistrationInfoPanel(QWidget* window);

    // The 登记ID shown (Text2's Tag), 0 for none.
    qint32 RegistrationId() const;

    QLabel* Label3_3 = nullptr;       // "Label3(3)": the title
    CloseBox* Picture2 = nullptr;     // close box (closes on a double click)
    QPlainTextEdit* Text2 = nullptr;  // the space's registration
    QPushButton* Command6 = nullptr;  // 登记 / 注销/查看
    QPushButton* Command7 = nullptr;  // 关闭

signals:
    // Command6 was clicked.
    void Command6Clicked();
    // 关闭 or a double click on the close box.
    void CloseClicked();
};
