#pragma once
// The folder chooser of the invoicing settings (Picture3), titled with the
// directory row it chooses for: the drives, the folders, the path chosen,
// 新建文件夹 (the new folder's name edited in place) and 确定 / 取消. The
// screen checks the path against the other rows when 确定 is clicked.
#include <QFrame>
#include <QString>

#include "platform/Panel.h"

class DirList;
class DriveList;
class QLabel;
class QLineEdit;
class QPushButton;

class FolderChooserPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the screen.
    explicit FolderChooserPanel(QWidget* screen);

    // Shows the chooser in front for the row (its caption the title), on
    // the row's directory where it is one, when hidden; hides it when shown.
    void Toggle(int row, const QString& caption, const QString& current);
    // Hides the chooser and the new folder's name box.
    void Close();
    // The row it chooses for (its Tag).
    int Row() const;

    CloseBox* Image3 = nullptr;
    QLabel* Label1_7 = nullptr;       // "Label1(7)": the title, the row's caption
    DriveList* Drive1 = nullptr;
    DirList* Dir1 = nullptr;
    QLineEdit* Text3 = nullptr;       // the chosen path
    QLineEdit* Text4 = nullptr;       // the new folder's name
    QPushButton* Command9 = nullptr;  // 新建文件夹
    QPushButton* Command7 = nullptr;  // 确定
    QPushButton* Command8 = nullptr;  // 取消

signals:
    // 确定 was clicked.
    void ChooseClicked();

private: // event handlers
    void Drive1_Change();
    void Dir1_Change();
    void Command9_Click();
    void Text4_KeyPress(int& keyAscii);

private:
    // The folder made last, until it is named.
    QString newFolder_;
};
