#pragma once
// The entry panel of the registration window (Picture3), centred over the
// map: the parker's fields (Text1(0) to Text1(10), the user and vehicle
// types), the fee items of the registration (the frame 收费设置, FeeItemFrame),
// and the buttons 收费项目及金额复制到其他车主, 分组车辆, 登记/修改, 注销 and 关闭.
//
// The panel keeps its own boxes in order: the date box takes only the
// calendar's date, the lookup button "…" shows for the user types that look
// an owner up (the owner's box reaches to the column's end without it), the remark takes several lines. The window does the work of
// the buttons (connected to them) and is told when the close box is double
// clicked. Command1(0), (2) and (3) are elements of the window's Command1,
// Label3(2) of its Label3.
#include <QFrame>
#include <array>

#include "platform/Panel.h"
#include "registration/RegistrationEntry.h"

class FeeItemFrame;
class QCalendarWidget;
class QComboBox;
class QDate;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class RegistrationEntryPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the window.
    explicit RegistrationEntryPanel(QWidget* window);

    // The boxes as a registration entry (without office and garage).
    Registering::RegistrationEntry Entry() const;
    // Puts the focus on the box a refusal names.
    void FocusOn(Registering::Focus focus);

    QLabel* Label3_2 = nullptr;          // "Label3(2)": the title
    CloseBox* Picture5 = nullptr;        // close box (closes on a double click)
    std::array<QLineEdit*, 11> Text1{};  // entry fields; Tags as property "Tag"
    QLabel* Label1_5 = nullptr;          // "Label1(5)": the date box's caption
    QPushButton* Command2 = nullptr;     // owner lookup "…"
    QPushButton* Command12 = nullptr;    // calendar button beside the date box
    QCalendarWidget* MonthView1 = nullptr;
    QComboBox* Combo1 = nullptr;         // vehicle type; item data: plate colour code; Tag: the space's type
    QComboBox* Combo3 = nullptr;         // user type
    QLabel* Label1_15 = nullptr;         // "Label1(15)"
    FeeItemFrame* Frame2 = nullptr;      // 收费设置
    QPushButton* Command13 = nullptr;    // 收费项目及金额复制到其他车主
    QPushButton* Command17 = nullptr;    // 分组车辆
    QPushButton* Command1_0 = nullptr;   // "Command1(0)": 登记/修改
    QPushButton* Command1_2 = nullptr;   // "Command1(2)": 关闭
    QPushButton* Command1_3 = nullptr;   // "Command1(3)": 注销

signals:
    // The close box was double clicked.
    void CloseClicked();

private: // event handlers
    void Command12_Click();
    void MonthView1_DateClick(const QDate& date);
    bool Text1_KeyPress(int index, QKeyEvent* event);
    void Combo3_Click();

private:
    // The constructor's parts, from the top of the panel down.
    void BuildFields();
    void BuildButtons();
    // Shows or hides the lookup button; the owner's box takes its room
    // while it is hidden.
    void ShowLookup(bool shown);
};
