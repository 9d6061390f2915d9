#pragma once
// The discount request screen (停车费优惠签报): an office's requests in a
// tree by their state, one request shown with the buttons its state allows,
// a new request drawn up for a registration's fee item from the owner
// chooser, saved with its attachments, or voided.
#include <QDate>
#include <QStringList>
#include <array>
#include <optional>

#include "common/Decimal.h"
#include "discounts/DiscountStore.h"
#include "discounts/ProgressPanel.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class CloseBox;
class QTreeWidget;
class QTreeWidgetItem;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. The handlers are plain member functions connected by pointer.
class frm停车费优惠签报 : public ChildForm {
public:
    explicit frm停车费优惠签报(QWidget* parent = nullptr);

    void Form_Load() override;

    // The list side.
    QComboBox* Combo1 = nullptr;      // 项目楼盘
    QComboBox* Combo4 = nullptr;      // 列表范围
    std::array<QLabel*, 19> Label1{}; // the labels the screen changes: 9, 12, 15, 18
    QLineEdit* Text14 = nullptr;      // 自定义年月
    QPushButton* Command13 = nullptr; // 刷新
    QTreeWidget* TreeView2 = nullptr; // 停车费优惠签报列表; item data: the node key

    // The request.
    QLabel* Label2 = nullptr;         // title line; its Tag: the request's DJ_ID
    QLineEdit* Text3 = nullptr;       // 签报文号
    QDateEdit* DTPicker2 = nullptr;   // 优惠开始日期
    std::array<QLineEdit*, 10> Text4{};
    QPushButton* Command5 = nullptr;  // the fee-item drop-down button
    QListWidget* List1 = nullptr;     // the registration's fee items
    QLabel* PercentSign = nullptr;
    QPlainTextEdit* Text1 = nullptr;  // 事由
    QLineEdit* Text7 = nullptr;       // 拟稿人
    QDateEdit* DTPicker1 = nullptr;   // 拟稿日期
    std::array<QFrame*, 3> Shape1{};  // 2: the void stamp's frame
    FlexGrid* MSFlexGrid3 = nullptr;  // attachments
    QPushButton* Command3 = nullptr;  // 添加附件
    QPushButton* Command7 = nullptr;  // 删除附件

    QPushButton* Command8 = nullptr;  // 新签报
    QPushButton* Command1 = nullptr;  // 保存
    QPushButton* Command9 = nullptr;  // 作废
    QPushButton* Command4 = nullptr;  // 提交发送
    QPushButton* Command12 = nullptr; // 数据处理
    QPushButton* Command10 = nullptr; // 查看审批情况
    QPushButton* Command2 = nullptr;  // 关闭

    // The owner chooser.
    QFrame* Picture2 = nullptr;
    QComboBox* Combo6 = nullptr;      // garages; item data: the garage's ID
    QTreeWidget* TreeView1 = nullptr; // registrations; item data: "D" + 登记ID
    QLineEdit* Text2 = nullptr;       // 车牌号
    QPushButton* Command15 = nullptr; // 搜索
    QPushButton* Command14 = nullptr; // 确定
    CloseBox* Image5 = nullptr;       // closes the chooser

    // The approval-progress panel (Picture3, MSFlexGrid2, Command11).
    ProgressPanel progress;
    QFrame* Picture3 = nullptr;

    // The tree's node of a key; nullptr when none.
    QTreeWidgetItem* NodeOf(const QString& key) const;
    // Runs the tree's node click on the node of key (as a click on it does).
    void ClickNode(const QString& key);

private: // event handlers
    void Combo1_Click();
    void Combo4_Click();
    void Combo6_Click();
    void Command13_Click();
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command15_Click();
    void Command14_Click();
    void Image5_Click();
    void Command5_Click();
    void List1_Click();
    void Text4_Change(int index);
    void Command1_Click();
    void Command8_Click();
    void Command9_Click();
    void Command2_Click();
    void Command4_Click();
    void Command10_Click();
    void Command12_Click();
    void Command3_Click();
    void Command7_Click();
    void MSFlexGrid3_Click();
    void MSFlexGrid3_DblClick();

private:
    bool ReadNewAttachments(DiscountStore::Draft& d, QList<int>& pendingRows);
    void FillDraft(DiscountStore::Draft& d, bool isNew, const QString& amount) const;
    void BuildListSide();
    void BuildRequestFields();
    void BuildVoidStamp();
    void BuildButtonStrip();
    void BuildFeeItemList();
    void BuildOwnerChooser();
    QString OfficeCode() const;
    QString GarageCode() const;
    void 签报列表();
    void 登记信息列表(const QString& office, const QString& garage);
    void 显示签报单(const QString& key);
    void ClearRequestFields();
    void ShowFeeItems(qint64 registrationId);
    void SetStateButtons(bool save, bool voidIt, bool submit, bool apply, bool add, bool remove, bool progress);
    void SetVoidStamp(bool shown);
    bool InNewRequestMode() const;
    void Save();
    void VoidSelected();
    QTreeWidgetItem* Root(DiscountRules::RequestState s) const;
    // Moves the request's node under the root of state s, selects it and
    // runs the node click on it.
    void MoveNode(const QString& number, DiscountRules::RequestState s);
    // Whether the boxes hold what the shown request has stored.
    bool MatchesStored(const DiscountStore::Request& r) const;
    QTreeWidgetItem* AddRequestNode(QTreeWidgetItem* root, const QString& key, const QString& text, bool voided);

    // The chooser garage list's settings, one per Combo6 entry.
    QList<DiscountStore::Garage> garageFeeSettings_;
    // The monthly amount of each List1 entry.
    QList<Decimal> feeItemAmounts_;
    // The chosen registration's 登记ID; none after 新签报 until one is taken.
    std::optional<qint64> chosenRegistration_;
    // The last file chosen by 添加附件.
    QString lastFile_;
};
