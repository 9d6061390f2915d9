#pragma once
// The copy panel "收费项目及金额复制" of the registration window (Picture6):
// the run of spaces (起始车位 to 终止车位) the shown registration's fee items
// and amounts are copied to, and whether they replace the items there. The
// window does the copy when 确定 is clicked and is told when the panel closes.
#include <QFrame>

#include "platform/Panel.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class FeeItemCopyPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the window.
    explicit FeeItemCopyPanel(QWidget* window);

    // Shows the panel in front.
    void Open();
    // Hides the panel; Closed follows.
    void Close();

    CloseBox* Picture7 = nullptr;     // close box (closes on a double click)
    QLineEdit* Text9 = nullptr;       // 起始车位
    QLineEdit* Text10 = nullptr;      // 终止车位
    QCheckBox* Check3 = nullptr;      // 采用覆盖方法复制
    QPushButton* Command14 = nullptr; // 确定
    QPushButton* Command15 = nullptr; // 取消

signals:
    // 确定 was clicked.
    void CopyClicked();
    // The panel was closed (取消, the close box, or Close()).
    void Closed();

private: // event handlers
    void Command15_Click();
    void Picture7_DblClick();
};
