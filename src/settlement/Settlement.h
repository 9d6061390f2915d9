#pragma once
// The settlement screen 结帐 (menu 停车费结帐处理): the operator picks the
// periodic registration whose account is to be closed (office, garage,
// space; the search by owner and plate; or handed over by the registration
// screen), sees every receivable month of it, sets the settlement and
// adjustment dates and the receipt and voucher fields, and classifies the
// open months with 结账处理 into the collection and refund lines. 结账确定
// carries the settlement out.
//
// The classification and the lines are worked out by Settlement::Classify
// (widget-free); the reads are SettlementStore's.
#include <QList>
#include <QString>
#include <array>

#include "ledger/SettlementRules.h"
#include "settlement/SettlementStepsStore.h"
#include "settlement/SettlementStore.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class CW结帐 : public ChildForm {
public:
    explicit CW结帐(QWidget* parent = nullptr);
    void Form_Load() override;

    // Lists the registration with that id (cancelled or not) and those of its
    // receivables whose fee item it has or had. Leaves MSFlexGrid1's Tag to
    // the caller.
    void 应收列表(qint32 登记ID);

    // The hand-over of an unsettled registration, by its codes: chooses its
    // office, garage and space and lists it; a registration without a fixed
    // space (or one the lists do not reach) is listed by its id.
    void ShowRegistration(const QString& office, const QString& garage, const QString& space, qint32 登记ID);

    // Carries the classified settlement out: checks the receipt fields when
    // there is something to collect, runs the steps dialog, and lists the
    // registration again; "结账处理完成" only when the steps completed.
    void 结账确定();

    // The registration listed (MSFlexGrid1's Tag); 0 when none.
    qint32 ListedRegistration() const;
    // The months as listed, and the result of the last 结账处理.
    const QList<SettlementStore::Receivable>& Listed() const { return listed_; }
    const Settlement::Classification& Classified() const { return classified_; }

    QComboBox* Combo1;  // offices: "GYD_DH GYD_Name"
    QComboBox* Combo2;  // garages: "[车库编号] 车库名"
    QComboBox* Combo3;  // space numbers as stored
    QGroupBox* Frame1;  // 搜索车主条件设置
    QCheckBox* Check2;  // 车主姓名
    QLineEdit* Text7;
    QCheckBox* Check3;  // 车辆牌照
    QLineEdit* Text8;
    QPushButton* Command3; // 查询确定; its Tag: the id of a handed registration without a space
    FlexGrid* MSFlexGrid1; // receivables; its Tag: the listed 登记ID
    std::array<QDateEdit*, 2> DTPicker1{}; // 0 结账日期, 1 调整日期
    QPushButton* Command1; // 结账处理
    QPushButton* Command2; // 结账确定
    std::array<QLineEdit*, 3> Text2{};     // 补收, 退款, 合计退款
    std::array<QFrame*, 2> Picture1{};     // 开具票据, 建立退款凭证
    QTabWidget* SSTab1;
    // Tab 票据信息.
    QCheckBox* Check4;   // 无需打印票据
    QLabel* Label4;      // 票据簿
    QComboBox* Combo4;   // books: "入库单编号 票据类型"
    QLabel* Label5;      // 票据编号
    QComboBox* Combo5;   // free numbers; item data: 票据.ID
    QComboBox* Combo6;   // payment methods; item data: 收款方式列表.ID
    QDateEdit* DTPicker2; // 收款日期
    QComboBox* Combo7;   // 开票人 (editable)
    QComboBox* Combo8;   // 收款人 (editable)
    QLineEdit* Text6;    // 付款人; its Tag: the payer prefill
    FlexGrid* MSFlexGrid2; // collection lines
    // Tab 退款凭证.
    std::array<QRadioButton*, 2> Option1{}; // 预算, 非预算
    QComboBox* Combo9;   // 制单人
    QComboBox* Combo10;  // 报销人
    std::array<QLineEdit*, Settlement::MaxRefundLines> Text1{}; // 摘要; Tag: item name
    std::array<QLineEdit*, Settlement::MaxRefundLines> Text3{}; // 科目代号
    std::array<QLineEdit*, Settlement::MaxRefundLines> Text4{}; // 科目名称
    std::array<QLineEdit*, Settlement::MaxRefundLines> Text5{}; // 借方金额
    QStatusBar* StatusBar1;
    QLabel* StatusPanel2; // the listed registration

    // Kept from a listing for the summaries.
    QString SettlementOwnerText;
    QString SettlementPlateText;

private:
    void BuildPlaceChoice();
    void BuildSearch();
    void BuildReceivables();
    void BuildTotals();
    void BuildTabs();
    void BuildReceiptTab(QWidget* tab0);
    void BuildVoucherTab(QWidget* tab1);
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Check4_Click();
    void Combo4_Click();

    // Lists the live registration on the chosen space.
    void ListBySpace();
    void EmptyList();
    void FillList(bool widen);
    void ClearLines();
    // Empties the codes, lines, totals and markers of a classification.
    void ClearResult();
    // A classification's lines shown: collection lines on the receipt tab,
    // refund lines on the voucher tab, each with its marker.
    void ShowCollectionLines(const QList<Settlement::CollectionLine>& lines);
    void ShowRefundLines(const QList<Settlement::RefundLine>& lines);
    // The receipt's fields a collection needs, in order; false (told) at
    // the first one missing.
    bool ReceiptReady();
    // The clearing of the classification as listed, with the dates and
    // receipt fields as they stand: what the steps dialog carries out.
    SettlementStepsStore::Clearing ClearingOfClassification() const;
    void SetButtons(bool classify, bool confirm);
    void HideMarkers();
    QString OfficeCode() const;
    QString GarageCode() const;

    QList<SettlementStore::Receivable> listed_;
    bool listedColour_ = false; // set by the first listing by space
    Settlement::Classification classified_;
};
