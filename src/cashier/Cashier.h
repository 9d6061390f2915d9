#pragma once
// The cashier screen 停车费收费: the operator picks an office of the own
// department, finds a periodic registration in the tree of the office's
// garages (or by the search on plate, owner, telephone or address: the tree
// column is a panel of its own, RegistrationTreePanel), and the screen lists
// its receivable months, ticks the due ones onto the invoice lines and opens
// the collection panel with 开始收款.
//
// The months and lines live in a CollectionSheet (widget-free); the grids
// show it. The reads are CashierStore's.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "cashier/CashierStore.h"
#include "cashier/CollectionPanel.h"
#include "cashier/CollectionSheet.h"
#include "cashier/CashierWindowRoads.h"
#include "cashier/RegistrationTreePanel.h"
#include "cashier/Tickets.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"
#include "shell/ChildForm.h"

class CloseBox;
class FlexGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QrPaymentPanel;
class WhitelistPanel;
class frm增值税发票打印;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class frm停车费收费 : public ChildForm {
public:
    explicit frm停车费收费(QWidget* parent = nullptr);
    void Form_Load() override;
    // The shown parker's months read again and, when another desk changed
    // them meanwhile, listed again; never while a collection is under way.
    void Form_Activate() override;

    // The tree column: the office (Combo9), the tree (TreeView1) and the
    // search panel.
    RegistrationTreePanel* registrationTree() const { return tree_; }
    // 0 登记信息, 1 检索 (the tree column's search panel), 2 收费信息, 3 预缴期选择.
    std::array<QGroupBox*, 4> Frame1{};
    // 0 the search text (the tree column's Text1_0); 1 合计, 2 合计收入,
    // 3 合计税额 of the invoice lines (Picture4->Text1_1 to Text1_3).
    std::array<QLineEdit*, 4> Text1{};
    // Labels the screen changes: 2 the search field (the tree column's
    // Label1_2), 5 the prepaid bills, 11 the paid-through month, 18 and 19
    // book and number (Picture4->Label1_18, Label1_19).
    std::array<QLabel*, 20> Label1{};
    FlexGrid* MSFlexGrid2;   // the registration row
    FlexGrid* MSFlexGrid1;   // receivable months
    std::array<QRadioButton*, 4> Option1{}; // prepaid period
    QLineEdit* Text4;        // custom period
    QPushButton* Command4;   // "预收停车费账单生成"
    QPushButton* Command11;  // "上传白名单"
    QPushButton* Command3;   // "退出"
    QPushButton* Command2;   // "开始收款"
    QLineEdit* Text2;        // 合计收款

    // The collection panel, opened by 开始收款.
    CollectionPanel* Picture4;

    // The QR-payment panel over the whole window.
    QrPaymentPanel* Picture2;
    // The QR payment by scan: a wallet payment taken holds the ticks, the
    // method and the registration as paid until its collection is recorded.
    Cashier::ScanRoad& scanRoad() { return roads_->scan(); }

    // The whitelist panel "白名单同步处理".
    WhitelistPanel* Picture3;
    // The 说明 of the parking-cloud service of the selected registration's
    // garage; the panel opens by itself after a collection when it is set.
    QString GarageInterfaceNote;

    const Cashier::CollectionSheet& sheet() const { return sheet_; }

    // Shows the invoicing settings dialog modally; tests put their own here.
    std::function<void(QWidget*)> openInvoicingSettings;
    // The electronic road (the e-invoice service): true when it recorded the
    // collection; tests put their own here.
    std::function<bool()> 电子发票处理;
    // The printed road: hands the invoice to the VAT dialog and records the
    // ticket it hands back into the Tag of the panel's Command16; true when
    // the collection was recorded.
    bool PrintCashierInvoice();
    // Shows the VAT dialog modally (exec); tests drive it here.
    std::function<void(frm增值税发票打印&)> ShowVatDialog;

    // Named procedures of the screen.
    void 收费人员刷新();
    void LoadPaymentMethods();
    // The collection panel as the window opened it, the remembered ticket
    // type and the staff kept: no ticket in hand, not pre-issued, a paper
    // invoice, the cash method, and no tax number, account, note, telephone
    // or mail address of the parker before.
    void ResetCollectionChoices();
    void 票据类型列表();
    void 收费项目设置刷新();
    void 应收列表(qint64 djId, const QString& office, const QString& garage, const QString& space);
    void LoadTicketBooks();
    void LoadTicketNumbers();
    void 预付选择(int months);
    QString 有效截止日期() const;
    void 停车场接口信息(qint64 garageId);
    void OpenWhitelistPanel();
    // The code scanned in the QR-payment panel paid for the ticked months.
    void PayByQrCode();
    // The ticket-type entries of the panel's Combo4, by position.
    const QList<Cashier::TicketEntry>& ticketEntries() const { return typeEntries_; }

    // Receivables-grid columns.
    enum RCol { RNo = 0, RState, ROffice, RGarage, RSpace, RItem, RMonth, RAmount, RPaid, RAccount, RCode, RCount };
    // The state glyphs of column 1.
    static const QString UntickedMark, TickedMark, PaidMark;

protected:
    // Closing with a paid scan not yet recorded asks first.
    void closeEvent(QCloseEvent* e) override;

private: // event handlers
    // A node of the tree chosen (clicked or found): the registration shown
    // with its months, or nothing shown for a garage node.
    void TreeView1_NodeClick(const RegistrationTreePanel::Choice& choice);
    void Command3_Click();
    // A collection refused: said (a month held by a request that can be
    // settled here, settled), the lines emptied and the months listed again.
    void CollectionRefused(const CashierStore::RecordResult& r);
    void Command2_Click();
    void Command22_Click();
    void Combo3_Click();
    void Combo4_Click();
    void MSFlexGrid1_Click();
    void Command12_Click();
    void Option1_Click(int index);
    void Text4_Change();
    void Command4_Click();
    void Command11_Click();
    void Command16_Click();

private: // building the window, in layout order
    void BuildListing();
    void BuildPrepaidFrame();
    void BuildCollectionFrame();
    void AnchorToEdges();

private:
    void ApplyWalletRule();
    void ShowRefusals(const QStringList& messages);
    void ShowReceivables();
    void ShowRowState(int row);
    // The sheet's lines emptied, and the panel's grid and totals with them.
    void ClearLines();
    QString officeCode() const;
    void RecordWithoutPrinting();
    // No ticked month is held by an outside request now: true; else the
    // operator told (or the holding request settled here) and false.
    bool TickedMonthsFree();
    void RecordOnOwnTickets();
    // A collection recorded without a print: said, the lines and the total
    // emptied, the months listed again and the panel closed.
    void RecordedWithoutPrint();
    // The ticked months paired with the lines; the refusal shown and
    // nothing when they do not match.
    std::optional<Cashier::Pairing> PairTicked();
    CashierStore::Collection CollectionOfScreen(const Cashier::Pairing& pairing) const;
    // The VAT dialog as the collection panel shows the ticket: its type,
    // the office, the lines, the buyer and the totals.
    void FillVatDialog(frm增值税发票打印& dialog) const;
    // The ticket the VAT dialog handed back, with its file's journal row.
    struct PrintedTicket {
        QString book, number;
        qint64 ticketId = 0;
        qint64 requestId = 0; // 0: the file has no row
    };
    bool 票据最终处理(const PrintedTicket& printed, const Cashier::Pairing& pairing);
    void EndCollection();
    void RelistSelected();
    const CashierStore::Garage* selectedGarage() const;
    int chosenPeriod() const;

    Cashier::CollectionSheet sheet_;
    QList<Cashier::TicketEntry> typeEntries_;
    qint64 shownParker_ = 0; // 登记ID of the registration whose months are listed
    // The months of the last listing as the store read them (their holds
    // included, before the window's own requests were read onto them).
    QList<Cashier::Receivable> listedAsRead_;
    // The registration shown in MSFlexGrid2, as listed, with the office and
    // garage it was listed under; none before one is chosen. Everything the
    // window does for the shown parker reads it here, never from the grid.
    // It keeps its garage while it is shown, whatever the tree shows
    // meanwhile (another office's).
    struct ShownRegistration {
        CashierStore::Registration r;
        QString office, garage;
        std::optional<CashierStore::Garage> garageRow; // its link and fee item; none when not kept
    };
    std::optional<ShownRegistration> shown_;
    RegistrationTreePanel* tree_ = nullptr;
    // The requests to outside parties: the QR payment (on the panel
    // Picture2) and the e-invoice, the requests left without an outcome or
    // made and not applied, and the late answers.
    friend class Cashier::WindowRoads;
    std::unique_ptr<Cashier::WindowRoads> roads_;
};
