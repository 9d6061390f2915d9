#pragma once
// The copy panel "车位产权复制" of the space screen: the run of spaces (起始车位
// to 终止车位) the edit panel's space and owner are copied to, and how. The
// screen does the copy when 确定 is clicked and is told when the panel closes.
#include <QFrame>

#include "facilities/Ownership.h"
#include "platform/Panel.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class SpaceCopyPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, centred over the screen.
    explicit SpaceCopyPanel(QWidget* screen);

    // Shows the panel just above the button, centred on it, with the run
    // starting after the shown space number and no end yet.
    void Open(const QString& shownNumber, const QWidget* button);
    // Hides the panel; Closed follows.
    void Close();

    // The run typed, checked against the garage's capacity.
    Ownership::CopyRange Range(int capacity) const;
    Ownership::CopyOptions Options() const;

    CloseBox* Image2_3 = nullptr;    // "Image2(3)": close box
    QLineEdit* Text9 = nullptr;      // 起始车位
    QLineEdit* Text10 = nullptr;     // 终止车位 (digits only)
    QCheckBox* Check3 = nullptr;     // 只复制产权类别
    QCheckBox* Check5 = nullptr;     // 忽略已有类别
    QPushButton* Command14 = nullptr; // 确定
    QPushButton* Command15 = nullptr; // 取消

signals:
    // 确定 was clicked.
    void CopyClicked();
    // The panel was closed (取消, the close box, or Close()).
    void Closed();

private: // event handlers
    void Text10_KeyPress(int& KeyAscii);
};
