#pragma once
// The about box: the banner artwork, the program's version and the button
// that starts the desktop's system-information program.
#include "shell/ChildForm.h"

class QLabel;
class QPushButton;
class QFrame;

class frmAbout : public ChildForm {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    void Form_Load() override;
    bool FixedSize() const override { return true; }
    bool ControlBox() const override { return false; } // closed by 确定, Enter or Esc

    // Starts the desktop's system-information program, or says
    // "此时系统信息不可用".
    void StartSysInfo();

    QLabel* Picture1;
    QLabel* Label7;
    QLabel* lblTitle;
    QFrame* Line1[2];
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    void cmdOK_Click();
    void cmdSysInfo_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override; // Enter and Esc answer cmdOK
};
