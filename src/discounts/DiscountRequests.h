#pragma once
// The discount request screen (停车费优惠签报): an office's requests in a
// tree by their state, one request shown with the buttons its state allows,
// a new request drawn up for a registration's fee item from the owner
// chooser, saved with its attachments, or voided.
//
// The screen is built of panels: the list column (DiscountRequestsListPanel),
// the request sheet (DiscountRequestsSheetPanel), its attachments
// (DiscountRequestsAttachmentsPanel), the owner chooser Picture2
// (DiscountRequestsOwnerPanel) and the approval progress Picture3
// (ProgressPanel). The screen keeps the button strip, reads and writes the
// requests through DiscountStore and ApprovalStore, and is told by the
// panels' signals what the operator asked for.
#include "discounts/DiscountRequestsOwnerPanel.h"
#include "discounts/DiscountRules.h"
#include "discounts/ProgressPanel.h"
#include "shell/ChildForm.h"

class DiscountRequestsAttachmentsPanel;
class DiscountRequestsListPanel;
class DiscountRequestsSheetPanel;
class QFrame;
class QPushButton;
class QTreeWidgetItem;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. The handlers are plain member functions connected by pointer.
class frm停车费优惠签报 : public ChildForm {
public:
    explicit frm停车费优惠签报(QWidget* parent = nullptr);

    void Form_Load() override;

    // The buttons.
    QPushButton* Command8 = nullptr;  // 新签报
    QPushButton* Command1 = nullptr;  // 保存
    QPushButton* Command9 = nullptr;  // 作废
    QPushButton* Command4 = nullptr;  // 提交发送
    QPushButton* Command12 = nullptr; // 数据处理
    QPushButton* Command10 = nullptr; // 查看审批情况
    QPushButton* Command2 = nullptr;  // 关闭

    // The owner chooser.
    DiscountRequestsOwnerPanel* Picture2 = nullptr;
    // The approval-progress panel (Picture3, MSFlexGrid2, Command11).
    ProgressPanel progress;
    QFrame* Picture3 = nullptr;

    // The tree's node of a key; nullptr when none.
    QTreeWidgetItem* NodeOf(const QString& key) const;
    // Runs the tree's node click on the node of key (as a click on it does).
    void ClickNode(const QString& key);

private: // event handlers
    void Combo1_Click();
    void Command13_Click();
    void TreeView2_NodeClick(const QString& key);
    void Combo6_Click();
    void Command14_Click();
    void List1_Click();
    void Command1_Click();
    void Command8_Click();
    void Command9_Click();
    void Command2_Click();
    void Command4_Click();
    void Command10_Click();
    void Command12_Click();
    void Command7_Click();

private:
    void BuildButtonStrip();
    void 签报列表();
    void 显示签报单(const QString& key);
    void ClearRequestFields();
    void SetStateButtons(bool save, bool voidIt, bool submit, bool apply, bool add, bool remove, bool progress);
    void Save();
    void VoidSelected();
    // Moves the request's node under the root of state s, selects it and
    // runs the node click on it.
    void MoveNode(const QString& number, DiscountRules::RequestState s);

    DiscountRequestsListPanel* list_ = nullptr;
    DiscountRequestsSheetPanel* sheet_ = nullptr;
    DiscountRequestsAttachmentsPanel* attachments_ = nullptr;
};
