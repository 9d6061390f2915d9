#pragma once
// The registration list of the registration window (Picture4), laid over
// the whole window: a garage's registrations in a grid, 显示已注销信息 to take
// in the cancelled ones (shown in red), 输出一栏表 to export the grid and 退出.
// The window reads the registrations through its store and hands them to
// List; a click on 显示已注销信息 asks the window to list them again.
//
// Grid MSFlexGrid1: 序, 车型, 车位编号, 停车证编号, 车牌, 车主, 联系人, 联系电话,
// 身份证, 地址, 登记日期, 注销日期, 备注, 用户类型 and four further columns, the
// window hiding the last three (ZL_ID, 客户编号, 登记ID).
#include <QFrame>
#include <QList>

#include "registration/RegistrationStore.h"

class FlexGrid;
class QCheckBox;
class QLabel;
class QPushButton;

class RegistrationListPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the window.
    explicit RegistrationListPanel(QWidget* window);

    // Shows these registrations, cancelled ones in red; columns only grow to
    // their widest text.
    void List(const QList<RegistrationStore::ListRow>& rows);
    // Lays the panel over the top of the window, height pixels high (a
    // negative height keeps its height), its grid filling it.
    void Fit(int width, int height);

    FlexGrid* MSFlexGrid1 = nullptr;
    QCheckBox* Check1 = nullptr;       // 显示已注销信息
    QLabel* Label1_12 = nullptr;       // "Label1(12)": the red note
    QPushButton* Command11 = nullptr;  // 退出
    QPushButton* Command1_1 = nullptr; // "Command1(1)": 输出一栏表, the window's Command1 handler

signals:
    // 显示已注销信息 was clicked: the list is to be read again.
    void Check1Clicked();

private: // event handlers
    void Command11_Click();
};
