#pragma once
// The numbering panel "接口文件编号设置" of the invoicing settings
// (Picture4): the office's number prefix (编号字) and start number, digits
// only, with the first number they give explained as they are typed. The
// screen reads and stores them when 确定 is clicked.
#include <QFrame>
#include <QString>
#include <array>

#include "platform/Panel.h"

class QLabel;
class QLineEdit;
class QPushButton;

class FileNumberingPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the screen.
    explicit FileNumberingPanel(QWidget* screen);

    // Shows the prefix and the start number and the panel in front.
    void Open(const QString& prefix, const QString& start);

    CloseBox* Image4 = nullptr;
    std::array<QLineEdit*, 2> Text5{}; // 0 编号字, 1 起始编号
    QLabel* Label1_11 = nullptr;       // "Label1(11)": the explanation
    QPushButton* Command10 = nullptr;  // 确定

signals:
    // 确定 was clicked.
    void SaveClicked();

private: // event handlers
    void Text5_Change();
    void Text5_KeyPress(int index, int& keyAscii);
};
