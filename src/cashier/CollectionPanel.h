#pragma once
// The collection panel of the cashier (Picture4), opened by 开始收款: the
// ticket choice (type, no-print, pre-issue, paper or electronic, book and
// number), the invoice lines with their totals, the payer and buyer, the
// dates, the staff and the payment method, and the buttons that collect.
//
// The panel shows what the screen hands it and reads what the operator
// entered into plain values; the screen reads the database and records the
// collection. It reports its buttons and the choices the screen acts on by
// signal; the choices that concern only its own controls it handles itself.
//
// Grid MSFlexGrid3: the invoice lines (CashierWindow::LCol), column
// LMarker a red marker, the last columns hidden.
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "cashier/CashierStore.h"
#include "cashier/InvoiceLines.h"
#include "cashier/Tickets.h"
#include "cashier/WebServices.h"
#include "platform/Panel.h"
#include "shell/PaymentMethods.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CollectionPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, in the middle of the screen, and draggable; no ticket in
    // hand, paper, and electronic not offered.
    explicit CollectionPanel(QWidget* screen);

    // As the screen opens: the lines' grid cut to its heading, both dates today.
    void Prepare();
    // Shows the panel in front of the others.
    void Open();
    // Both dates today.
    void ShowDatesToday();

    // ---- the ticket choice ----
    // Lists the ticket types (the last entry records no ticket) with none
    // chosen, then chooses the one at chosen (-1: none), which reports
    // TypeChanged.
    void ListTypes(const QList<Cashier::TicketEntry>& entries, int chosen);
    // The rest of the choice as the chosen type wants it: no-print may be
    // ticked, the type's note shown, no-print unticked for the types that
    // cannot go without printing; with no-print ticked the book and number
    // are offered and BooksWanted follows for a type that has books.
    void ApplyType();
    // The books of the chosen type, "book type name", none chosen; no number.
    void ListBooks(const QStringList& books);
    // The free numbers of the chosen book, the first chosen.
    void ListNumbers(const QList<CashierStore::FreeNumber>& numbers);
    // After a collection on the department's own format: its book alone, no number.
    void ShowDepartmentBook(const QString& book);
    // After a collection on a chosen number: the number leaves the list, the next is chosen.
    void DropChosenNumber();
    // The e-invoice service is set: paper or electronic may be chosen.
    void OfferEInvoice();

    int TicketKind() const;          // the chosen type's kind; 0 when none is chosen
    bool RecordsNoTicket() const;    // the last type, "不记录票据信息", is chosen
    QString TypeCode() const;        // the code before the blank of the chosen type
    QString BookCode() const;        // the code before the blank of the chosen book

    // ---- the lines ----
    void ShowLines(const Cashier::InvoiceLines& lines);
    // No line: the grid cut to its heading, the totals "0".
    void ShowNoLines();
    // 合计 alone: the amount of the new ticket when pre-issued months are ticked beside it.
    void ShowNewTicketTotal(const QString& total);
    // The codes of each line (应税科目, SKDH, SKXM) as the lines now have them.
    void ShowLineCodes(const QList<Cashier::InvoiceLine>& lines);
    // The texts of the three total boxes.
    Cashier::LineTotals Totals() const;

    // ---- the payer, the staff and the method ----
    // The payer and the address of a registration just chosen.
    void ShowPayer(const QString& payer, const QString& address);
    // Both staff lists; the one whose name is the user's is chosen in both.
    void ListStaff(const QStringList& names, const QString& user);
    // The methods with their ID as item data; the last cash method is chosen
    // (reported as MethodChanged), or none.
    void ListMethods(const QList<PaymentMethods::Method>& methods);
    // The first method whose name holds wallet; none changed for an empty one.
    void ChooseMethodHolding(const QString& wallet);
    // As the window opened, the remembered ticket type and the staff kept:
    // no ticket in hand, not pre-issued (unless held), paper, the cash
    // method, and no tax number, account, note, telephone or mail address.
    void ResetChoices();
    // A collection recorded: what was its own goes (the remark, the choice
    // of an e-invoice); the ticket in hand, the method and the parker's
    // details stay for the next.
    void ForgetCollection();
    // Either the online button (a wallet with the service set) or the
    // collection button may be pressed.
    void OfferOnlineRoad(bool online);
    // A payment asked for or taken by scan: the method stays as it is; while
    // a scan is paid and not recorded, pre-issue is unticked and held.
    void LockForPayment(bool locked, bool paidOnline);

    // The collection as the panel gives it: pre-issue, dates, payer and
    // buyer, staff, method, total and tax. The rest is the screen's.
    CashierStore::Collection EnteredCollection() const;
    // The e-invoice request as the panel gives it, without its lines.
    Cashier::EInvoiceRequest EnteredEInvoiceRequest() const;

    CloseBox* Image4 = nullptr;        // closes the panel
    QComboBox* Combo4 = nullptr;       // ticket type; item data: the kind
    QCheckBox* Check6 = nullptr;       // "无需打印票据"
    QCheckBox* Check2 = nullptr;       // " 预开票据"
    std::array<QRadioButton*, 2> Option2{}; // 0 电子发票, 1 纸质发票
    QLabel* Label1_18 = nullptr;       // "Label1(18)": 票据簿
    QComboBox* Combo5 = nullptr;       // book
    QLabel* Label1_19 = nullptr;       // "Label1(19)": 票据
    QComboBox* Combo8 = nullptr;       // number; item data: the ticket's ID
    QLabel* TypeNote = nullptr;
    FlexGrid* MSFlexGrid3 = nullptr;   // invoice lines
    QLineEdit* Text1_1 = nullptr;      // "Text1(1)": 合计
    QLineEdit* Text1_2 = nullptr;      // "Text1(2)": 合计收入
    QLineEdit* Text1_3 = nullptr;      // "Text1(3)": 合计税额
    std::array<QLineEdit*, 5> Text5{}; // 付款人, 税号, 地址, 账号, 备注
    std::array<QLineEdit*, 2> Text6{}; // 移动电话, 邮箱地址
    QDateEdit* DTPicker1 = nullptr;    // 收款日期
    QDateEdit* DTPicker2 = nullptr;    // 开票日期
    QComboBox* Combo6 = nullptr;       // 开票人
    QComboBox* Combo7 = nullptr;       // 收款人
    QComboBox* Combo3 = nullptr;       // 收款方式; item data: the method's ID
    QPushButton* Command12 = nullptr;  // "收款确定及发票处理"
    QPushButton* Command16 = nullptr;  // "线上收款"
    QPushButton* Command22 = nullptr;  // "开票项目设置"

signals:
    // Another ticket type was chosen (none: -1 included).
    void TypeChanged();
    // The chosen type's books are to be listed (ListBooks).
    void BooksWanted();
    // A book was chosen: its free numbers are to be listed (ListNumbers).
    void NumbersWanted();
    // Another payment method was chosen.
    void MethodChanged();
    void ConfirmClicked();  // 收款确定及发票处理
    void OnlineClicked();   // 线上收款
    void SettingsClicked(); // 开票项目设置

private: // event handlers
    void Check6_Click();
    void Option2_Click(int index);
    void Combo5_Click();

private: // building the panel, in layout order
    void BuildTicketChoice();
    void BuildLines();
    void BuildPayerFields();
    void BuildStaffAndMethod();

private:
    // The book and number lists emptied, or the books wanted, as the chosen
    // type has books or not.
    void OfferBooks();
    void ShowTotals(const Cashier::LineTotals& totals);

    bool preIssueHeld_ = false; // 预开票据 disabled while a paid scan waits
};
