#pragma once
// The approval screen (停车费优惠签报审批): the requests waiting for the
// logged-in post, grouped by office; the chosen request shown read-only with
// its attachments; agreeing passes it to the next step of its route or
// approves it, refusing rejects it; the requests the post has decided, with
// their filters; and the approval progress of a request.
#include <array>

#include "discounts/ApprovalStore.h"
#include "discounts/DiscountStore.h"
#include "discounts/ProgressPanel.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CloseBox;
class QTreeWidget;
class QTreeWidgetItem;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. The handlers are plain member functions connected by pointer.
class frm停车费优惠签报审批 : public ChildForm {
public:
    // Node data: the key ("G" + office, "Y|" + number[, "|" + row]), the
    // approval row's ID and 序, and a decided row's comment.
    static constexpr int KeyRole = 0x0100;
    static constexpr int RowRole = 0x0101;
    static constexpr int OrderRole = 0x0102;
    static constexpr int CommentRole = 0x0103;

    explicit frm停车费优惠签报审批(QWidget* parent = nullptr);

    void Form_Load() override;

    // The pending list.
    QPushButton* Command1 = nullptr;  // 查看已审批的记录
    QTreeWidget* TreeView2 = nullptr;

    // The shown request.
    QGroupBox* Frame2 = nullptr;
    QLabel* Label2 = nullptr;         // title; Tag: DJ_ID
    QLineEdit* Text3 = nullptr;       // 签报文号
    std::array<QLineEdit*, 2> Text5{}; // 0 优惠开始日期, 1 拟稿日期
    std::array<QLineEdit*, 10> Text4{};
    QPlainTextEdit* Text1 = nullptr;  // 事由
    QLineEdit* Text7 = nullptr;       // 拟稿人
    FlexGrid* MSFlexGrid3 = nullptr;  // attachments
    QPushButton* Command10 = nullptr; // 查看审批情况

    // The decision.
    QGroupBox* Frame1 = nullptr;      // 审批
    QPlainTextEdit* Text2 = nullptr;  // 审批意见
    QPushButton* Command3 = nullptr;  // 同意
    QPushButton* Command4 = nullptr;  // 不同意
    QPushButton* Command2 = nullptr;  // 关闭

    // The decided list.
    QFrame* Picture2 = nullptr;
    CloseBox* Image1 = nullptr;
    QGroupBox* Frame4 = nullptr;      // 列表条件
    std::array<QCheckBox*, 3> Check1{};
    std::array<QLineEdit*, 5> Text6{};
    std::array<QPushButton*, 4> Command5{};
    QPushButton* Command6 = nullptr;  // 刷新
    QCalendarWidget* MonthView1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;

    ProgressPanel progress;

private: // event handlers
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click(int index);
    void Command6_Click();
    void Command10_Click();
    void Image1_Click();
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void MonthView1_DateClick(const QDate& day);
    void Text4_Change(int index);
    void MSFlexGrid3_Click();
    void MSFlexGrid3_DblClick();

private:
    void BuildPendingList();
    void BuildRequestFrame();
    void BuildDecisionFrame();
    void BuildDecidedPanel();
    void 签报列表();
    void 已审批的签报列表();
    void 显示签报单(const QString& key);
    void ClearRequestFields();
    // Shows the request of a tree node, the decision buttons off; false for
    // a node that is no request.
    bool ShowNode(QTreeWidgetItem* node);
    // The current pending node when it is a request's, else null.
    QTreeWidgetItem* PendingNode() const;
    // Records the decision on the node's step with the opinion typed; a
    // step decided meanwhile at another desk is told and left as it is.
    using DecisionStep = ApprovalStore::Decided (*)(const QSqlDatabase&, const ApprovalStore::Decision&);
    void Decide(QTreeWidgetItem* node, DecisionStep step);
    void AfterDecision(QTreeWidgetItem* node);
    // Office nodes, each with its request nodes; decided lists carry comments.
    void FillTree(QTreeWidget* tree, const QList<ApprovalStore::ListedRow>& rows, bool decided);
};
