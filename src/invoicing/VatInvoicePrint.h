#pragma once
// The VAT invoice dialog (增值税发票打印), the cashier's paper road: it
// writes the invoice as the outside VAT program's XML interface file into
// the office's export directory (batch) or manual export directory
// (manual), waits in batch mode for the program's result file, ties the
// printed number to a free ticket of the chosen VAT ticket type's books,
// voids the spoiled numbers below it and, on completion, hands back
// "book,number,ID,requestID" into the caller's slot (requestID the file's
// journal row, left done and unapplied for the caller's recording to
// settle; "book,number,ID" when the file has no row) and raises the
// office's file start number.
//
// The caller fills the agreed controls (the hand-off), sets the caller
// switch "前台收款" as the dialog's Tag and the slot, clears the slot and
// shows the dialog; an empty slot afterwards means the operator cancelled.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "invoicing/InterfaceDirs.h"
#include "invoicing/VatExchange.h"
#include "invoicing/VatFileParty.h"
#include "invoicing/VatStore.h"

class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TicketLocationPanel;
class VatProgram;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
// Each file goes out through the request host (OutsideRequests::Host) as a
// VatFileParty; a print to locate is the host's handle (Matched) until the
// located ticket completes it or the dialog leaves it; the dialog shows it.
class frm增值税发票打印 : public QDialog {
public:
    // program: the outside VAT program; none reaches it through the file
    // system.
    explicit frm增值税发票打印(QWidget* parent = nullptr, std::shared_ptr<VatProgram> program = {});
    // Start-up: the grids, the VAT ticket types, the goods-code version.
    void Form_Load();

    // Label1(0) type, (1) 发票项目明细, (2) totals, (3) export mode and file,
    // (4) 票据, (5) location status, (6) 可能是废票处理, (7) batch note,
    // (8) 票据入库单, (10) 商品编码版本号; (3) to (8) on Picture1.
    std::array<QLabel*, 11> Label1{};
    QComboBox* Combo1;        // VAT ticket types "代号 类型"
    FlexGrid* MSFlexGrid1;    // invoice lines; the ninth column the goods code
    FlexGrid* MSFlexGrid2;    // buyer fields; its Tag the office entry
    QLineEdit* Text2;         // goods-code version
    QPushButton* Command8;    // 保存
    QPushButton* Command1;    // 批量导出文件
    QPushButton* Command5;    // 手动导出文件
    QPushButton* Command3;    // 取消打印
    // The ticket location: the printed number, its books, the spoiled
    // numbers, 打印完成 and the manual export's answers; Label1(3) to (8).
    TicketLocationPanel* Picture1;

    // The hand-back slot of the caller (its Tag receives TicketHandBack).
    QObject* HandBackSlot = nullptr;
    // The payment the invoice is for, as the caller knows it: its
    // registration (registrationId), months, payer and amount. Journaled
    // with each file exported, it tells an earlier file for the same
    // payment, which is settled before another is exported; a payer left
    // empty is the buyer's name.
    VatFileParty::Payment Payment;
    // The road's own dry run of the payment's months (the caller's ledger
    // transitions), run as the file is journaled: a month another road took
    // meanwhile is refused before the file goes out. None: no check.
    OutsideRequests::Check CheckMonths;
    // The books of a ticket type code the operator's department may use
    // (the cashier's books rule); set before Form_Load, which lists the
    // books of the saved type.
    std::function<QStringList(const QString& typeCode)> BooksOf;

    // True while the batch export waits for the program's answer.
    bool Waiting() const { return waiting_; }

    void 票据类型列表();
    void LoadVatTicketBooks();

protected:
    // The lines as the caller filled them: 规格型号 is as wide as its longest.
    // On first showing, the late results and the files without an outcome.
    void showEvent(QShowEvent* event) override;

private: // event handlers
    void Combo1_Click();
    void Command8_Click();
    void Command1_Click();
    void ManualExport();   // Command5
    void Command7_Click(); // Picture1's 导出失败
    void Command2_Click(); // Picture1's 打印完成
    void LocationFailed(); // Picture1 found no free ticket of the number

private:
    struct Export {
        InterfaceDirs::Dirs dirs;
        Vat::Numbering numbering;
    };
    // The checks of an export in order; the export state when none refuses.
    std::optional<Export> PrepareExport(bool manual);
    // The file of this invoice, named and prepared by its party; none after
    // telling why not.
    std::shared_ptr<VatFileParty> 建立接口文件(bool manual, const Export& e);
    // This invoice as the dialog holds it now, handed to its party: the
    // payment, the office, the buyer and lines, the type chosen, and where
    // the program's results come (`writeBack`).
    VatFileParty::HandOff HandOffOfScreen(const QString& writeBack) const;
    // Whether the dialog may locate a late print of its payment now: shown,
    // free to export and waiting for no file's result (a print it locates
    // then is the last file's, located by hand).
    bool MayLocate() const;
    // What the file's run came to, shown (the dialog still there). An
    // earlier file of the same payment without an outcome is settled first
    // by the host as the operator finds it in the program's records: found
    // printed, it is located here (Asked::End::Found).
    void ShowRun(const OutsideRequests::Asked& asked, const std::shared_ptr<VatFileParty>& party);
    void SetExportButtons(bool on);
    // The ticket type the file of the request `requestId` was exported for,
    // chosen (its books listed) when it is known and another is chosen.
    void ChooseTypeOfFile(qint64 requestId);
    // ---- the other files (VatInvoicePrintEarlier.cpp) ----
    // The dialog runs the VAT file's requests: the host hears their late
    // results for it (the party's hearing) as it opens and while it is
    // shown, and hands over what it heard (Heard).
    void Attend();
    // The late results heard now (before an export, after a run, as the
    // write-back directory changes during a wait). quiet: a database
    // failure is not shown (the next hearing tries again).
    void HearNow(bool quiet = false);
    // The late answers the host heard for the dialog, by its hearing or by
    // the carrier of one of its own runs: this payment's print located
    // while the dialog may locate it, any other kept made and unapplied,
    // what was written told.
    void Heard(const QList<OutsideRequests::Heard>& heard);
    // The party of this invoice's payment, holding no file of its own.
    std::shared_ptr<VatFileParty> PartyOfScreen() const;
    QString OfficeCode() const;

    std::shared_ptr<VatProgram> program_;
    // The file last exported, or the request of an earlier file located.
    std::shared_ptr<VatFileParty> party_;
    // The journal row of the file last exported (0: none).
    qint64 run_ = 0;
    // The file being located: the host's until it is completed or left
    // (left unknown as the dialog goes without completing it).
    OutsideRequests::Matched matched_;
    bool waiting_ = false;
    // Hearing before an export: a failure heard now is not told, the
    // export goes on.
    bool exporting_ = false;
    bool listed_ = false;
};

