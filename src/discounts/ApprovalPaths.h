#pragma once
// The approval path settings (停车费优惠签报审批路径设置): the paths of
// discount requests by percent range, each with its ordered steps of a
// department and a post, chosen from the department tree and the posts of
// the department picked.
#include <array>

#include "shell/ChildForm.h"

class CloseBox;
class FlexGrid;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. The handlers are plain member functions connected by pointer.
class frm停车费优惠签报审批路径设置 : public ChildForm {
public:
    explicit frm停车费优惠签报审批路径设置(QWidget* parent = nullptr);

    void Form_Load() override;

    QComboBox* Combo1 = nullptr;       // 审批路径; item data: ID
    QPushButton* Command1 = nullptr;   // 编辑路径
    FlexGrid* MSFlexGrid1 = nullptr;   // steps; hidden last column: the step's ID
    std::array<QLineEdit*, 3> Text1{}; // 序号, 部门, 岗位
    std::array<QPushButton*, 2> Command7{}; // ↑ ↓
    std::array<QPushButton*, 2> Command6{}; // department tree, post list
    QTreeWidget* TreeView1 = nullptr;  // item data: the department code
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;   // 新增 / 取消
    QPushButton* Command3 = nullptr;   // 保存
    QPushButton* Command4 = nullptr;   // 删除
    QPushButton* Command5 = nullptr;   // 退出

    QFrame* Picture1 = nullptr;        // 审批路径编辑
    CloseBox* Image1 = nullptr;
    std::array<QLineEdit*, 4> Text2{}; // code, name, above, up to
    std::array<QPushButton*, 4> Command8{}; // 新增/取消, 保存, 删除, 退出

private: // event handlers
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click(int index);
    void Command7_Click(int index);
    void Command8_Click(int index);
    void Image1_Click();
    void List1_Click();
    void MSFlexGrid1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);

private:
    void BuildPathChoice();
    void BuildStepEditor();
    void BuildPathPanel();
    void LoadDepartmentTree();
    void 刷新审批流程();
    // Lists the steps of the chosen path and makes row (the last when -1) current.
    void 路径刷新(int row = -1);
    void 员工列表(const QString& department);
    void ShowCurrentRow();
    void NewPathMode();
    // 保存: the new path added (while adding) or the chosen one changed.
    void SavePath();
    // 删除: the chosen path deleted once the operator confirms.
    void DeletePath();
    bool Adding() const;
    qint64 ChosenPath() const;
};
