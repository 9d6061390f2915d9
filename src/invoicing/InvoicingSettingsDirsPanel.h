#pragma once
// The directory panel "接口文件目录设置" of the invoicing settings
// (Picture2): the office's four interface directories, "…" beside each to
// choose it in the folder chooser, and 保存. The screen reads and writes the
// office's file and is told of the buttons.
#include <QFrame>
#include <array>

#include "invoicing/InterfaceDirs.h"
#include "platform/Panel.h"

class QLineEdit;
class QPushButton;

class InterfaceDirsPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the screen.
    explicit InterfaceDirsPanel(QWidget* screen);

    // Shows the directories and the panel in front.
    void Open(const InterfaceDirs::Dirs& dirs);
    // The directories as the boxes hold them.
    InterfaceDirs::Dirs Dirs() const;

    CloseBox* Image2 = nullptr;
    std::array<QLineEdit*, InterfaceDirs::Count> Text2{};
    std::array<QPushButton*, InterfaceDirs::Count> Command6{}; // "…"
    QPushButton* Command5 = nullptr;  // 保存

signals:
    // "…" of the row was clicked.
    void ChooseClicked(int row);
    // 保存 was clicked.
    void SaveClicked();
};
