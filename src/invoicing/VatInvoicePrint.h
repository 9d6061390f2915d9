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
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "invoicing/InterfaceDirs.h"
#include "invoicing/VatExchange.h"
#include "invoicing/VatStore.h"

class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TicketLocationPanel;
class VatProgram;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class frm增值税发票打印 : public QDialog {
public:
    // program: the outside VAT program; nullptr reaches it through the
    // file system.
    explicit frm增值税发票打印(QWidget* parent = nullptr, VatProgram* program = nullptr);
    ~frm增值税发票打印() override;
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
    VatStore::Request Payment;
    // The road's own dry run of the payment's months (the caller's ledger
    // transitions), run as the file is journaled: a month another road took
    // meanwhile is refused before the file goes out. None: no check.
    OutsideRequests::Check CheckMonths;
    // The books of a ticket type code the operator's department may use
    // (the cashier's books rule); set before Form_Load, which lists the
    // books of the saved type.
    std::function<QStringList(const QString& typeCode)> BooksOf;

    // The file number and the path of the interface file of the last export.
    QString FileNumber() const { return fileNumber_; }
    QString InterfaceFilePath() const { return interfaceFile_; }
    // True while the batch export waits for the program's answer.
    bool Waiting() const { return waiting_; }
    // While the dialog is open, the write-back directory is looked at this
    // often for the program's late results (and on every turn of a wait).
    static constexpr int LookMs = 1000;

    void 票据类型列表();
    void LoadVatTicketBooks();

    static constexpr int WaitSeconds = 90;

    // Runs the dialog; a close of a window under it that the operator
    // insisted on during a wait is carried out once the run has ended.
    int exec() override;

protected:
    void reject() override;
    void done(int r) override;
    void closeEvent(QCloseEvent* event) override;
    // The lines as the caller filled them: 规格型号 is as wide as its longest.
    void showEvent(QShowEvent* event) override;

private: // event handlers
    void Combo1_Click();
    void Command8_Click();
    void Command1_Click();
    void Command5_Click();
    void Command3_Click();
    void Command7_Click(); // Picture1's 导出失败
    void Command2_Click(); // Picture1's 打印完成
    void LocationFailed(); // Picture1 found no free ticket of the number

private:
    // The caption Label1(i), placed in twips.
    QLabel* Label1At(int i, const QString& caption, double l, double t, double w);
    struct Export {
        InterfaceDirs::Dirs dirs;
        Vat::Numbering numbering;
    };
    // The checks of an export in order; the export state when none refuses.
    std::optional<Export> PrepareExport(bool manual);
    bool 建立接口文件(bool manual, const Export& e);
    // Waits for the program's result of the file exported: true when it
    // came, false after the deadline; none when the wait was left (the
    // dialog or a window under it closed, the program quits): the export is
    // then left unknown, its late result still recorded, and the dialog
    // closes.
    std::optional<bool> WaitForResult(const QString& writeBack);
    void 解析回写文件();
    void ManualExport();
    void SetExportButtons(bool on);
    // ---- the journal of the files (VatInvoicePrintEarlier.cpp) ----
    // The export waited for went without an answer: its outcome is unknown.
    void LeaveUnknown();
    // What a wait needs to leave its file unknown once the dialog is gone,
    // and to record the program's late result of it while the program runs.
    struct Unanswered {
        qint64 requestId;
        QString office;
        qint32 start;
        QString userCode;
        QString writeBack;
        QString file;       // the interface file's name
        QStringList books;  // the books of the ticket type chosen
    };
    // flight: the file's, when the dialog is still there (gone with the
    // dialog, it was left unknown as it went).
    static void LeftUnanswered(const Unanswered& left, OutsideRequests::Flight* flight);
    Unanswered WaitLeft(const QString& writeBack) const;
    // Before a new export: an earlier file of the same payment whose outcome
    // is unknown is settled first (its late result read, or the operator's
    // finding in the program's records); false when nothing is to be
    // exported now. The late answers of other payments' files are kept.
    bool SettleEarlierExport(const Export& e);
    // The program's late results, still in the write-back directory, of the
    // office's files refused or whose outcome is not known: each printed one
    // is recorded as made and unapplied (listed for the cashier to void), its
    // number taken off the free tickets of its book, and the operator told
    // at once; a failed one is refused. The unknown files of this payment
    // (all of them while the payment is not known) are left to be settled by
    // SettleEarlierExport or TakeOwnLateResult. quiet: a database failure is
    // not shown (the directory's next change or the next export tries again).
    void TakeLateResults(const QString& writeBack, bool quiet = false);
    // While nothing is exported or located: the late result of this
    // payment's file whose outcome is not known (the file last exported
    // included) is taken as SettleEarlierExport takes it, a print located at
    // once. True when a print is now being located.
    bool TakeOwnLateResult(const QString& writeBack);
    // The write-back directory as the timer looks at it: the late results
    // of files, when they changed since the last look.
    void LookAtWriteBack();
    // True when the result files in dir changed since the last look.
    bool WriteBackChanged(const QString& dir);
    // The write-back directory of the office's configuration, "" without one.
    QString OfficeWriteBack() const;
    // True when the caller named the payment (its months or its amount).
    bool PaymentKnown() const;
    // The closes put off during a wait, carried out now.
    void CloseWhatWasPutOff();
    // The earlier file becomes the one located and completed; from: who
    // says what it printed (its late result, or the operator).
    void Adopt(const VatStore::Entry& row, const QString& fileNumber, OutsideRequests::From from);
    // What the program did with the file located for, said: the journal
    // moves its row.
    void Say(OutsideRequests::Said said, const QString& outcome);
    // The file located for, as the journal is told of it.
    VatStore::Answered Answering() const;
    // The file exported here is still awaiting its outcome.
    bool InFlight() const;
    // The request of a file of this invoice.
    VatStore::Request RequestOfScreen(const QString& file) const;
    // The office's files whose outcome is not known, oldest first.
    QList<VatStore::Entry> UnknownFiles();
    void ListUnknownFiles();
    QString OfficeCode() const;
    QString OfficeName() const;
    QList<Vat::Line> Lines() const;
    // The invoice as the screen holds it, under the file number given.
    Vat::Invoice InvoiceOfScreen(const QString& fileNumber) const;

    std::unique_ptr<VatProgram> ownProgram_;
    VatProgram* program_;
    InterfaceDirs::Dirs dirs_;
    Vat::Numbering numbering_;
    QString fileNumber_;
    QString interfaceFile_;
    // The file last exported, from its journaling until its outcome is
    // said; gone with the dialog, it ends unknown.
    std::unique_ptr<OutsideRequests::Flight> flight_;
    qint64 fileId_ = 0; // the journal row of the file located for (the flight's, or an earlier file's)
    OutsideRequests::From from_ = OutsideRequests::From::Party; // who says what an earlier file printed
    bool replyTakenBack_ = false; // the flight's reply was taken back with a completion that failed
    bool adopted_ = false;        // the located invoice answers an earlier export
    QString printed_;             // the number the program's result printed
    QSet<QString> keep_;          // result files of other payments' unknown files
    bool listed_ = false;
    bool waiting_ = false;
    QTimer* look_ = nullptr;      // the write-back directory looked at while open
    QString writeBack_;           // the directory looked at
    QString lookedAt_;            // its result files at the last look
    bool looking_ = false;
    bool inExec_ = false;
    QList<QPointer<QWidget>> closesPutOff_; // windows under it closed during a wait
};
