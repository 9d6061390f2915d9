#pragma once
// The interface-settings screen: the garages linked to the parking cloud
// Quorvel, with their project and park numbers there, and an entry panel to
// link a garage or change a link's numbers. The panel's mode is its Tag
// (property "Tag"): "ADD" for a new link, empty for a change of the listed
// row chosen with "修改".
#include <QString>
#include <array>

#include "shell/ChildForm.h"
#include "whitelist/InterfaceLinks.h"

class FlexGrid;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class frm停车场系统接口设置 : public ChildForm {
public:
    explicit frm停车场系统接口设置(QWidget* parent = nullptr);
    void Form_Load() override;

    // The list's columns.
    enum Col { ColNo = 0, ColOffice, ColGarage, ColProject, ColPark, ColId, ColCount };

    FlexGrid* MSFlexGrid1;
    // 0 新增, 1 保存, 2 删除, 3 退出, 4 取消, 5 修改; 1 and 4 lie on the panel.
    std::array<QPushButton*, 6> Command1{};
    QFrame* Picture1;
    std::array<QComboBox*, 2> Combo2{}; // 0 office, 1 garage (item data: 车库名.ID)
    std::array<QLineEdit*, 2> Text1{};  // 0 project number (数据库), 1 park number (服务器)

    void 刷新接口数据();
    void 刷新车库();

private: // event handlers
    void Combo2_Click(int index);
    void Command1_Click(int index);
    void MSFlexGrid1_Click();

private:
    InterfaceLinks::Result 新增();
    InterfaceLinks::Result 更新();
    void ShowNewEntry();
    void ShowCurrentLine();
    void Save();
    // Selects the whole line.
    void HighlightRow(int row);
    // The ID of the row "修改" took into the panel.
    qint64 editRowId_ = 0;
};
