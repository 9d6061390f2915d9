#pragma once
// The information panel "车位信息" of the space screen, shown beside the
// chosen cell of the map: what is known of the space, 车位信息修改 to edit it
// and 关闭. The shown space's ID is kept in Command9's Tag ("" for a space
// not yet stored).
#include <QFrame>

#include "platform/Panel.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class SpaceInfoPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden.
    explicit SpaceInfoPanel(QWidget* screen);

    QLabel* Label3 = nullptr;
    CloseBox* Picture2 = nullptr;      // close box
    QPlainTextEdit* Text2 = nullptr;   // the space's information
    QPushButton* Command9 = nullptr;   // 车位信息修改
    QPushButton* Command11 = nullptr;  // 关闭

signals:
    // 车位信息修改 was clicked.
    void EditClicked();
    // 关闭 or the close box was clicked.
    void CloseClicked();
};
