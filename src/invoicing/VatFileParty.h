#pragma once
// The VAT program as a party of the request host: the interface file of one
// invoice, written whole into the export directory (batch) or the manual
// export directory (manual), and the program's result file watched for in
// the write-back directory during the file's wait and after it while the
// program runs (one watch per file, until its result came).
//
// A print is located in the ticket books by the dialog before it is
// recorded: the reply is the dialog's to match while it is there, through
// the host's handle (OutsideRequests::Matched: the file in flight at this
// desk until the located ticket is completed or the dialog leaves it); with
// no dialog there to locate it, a print is recorded as made and unapplied,
// its number voided in its book, for the cashier to settle.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "common/Decimal.h"
#include "invoicing/VatExchange.h"
#include "invoicing/VatStore.h"
#include "requests/RequestHost.h"

class VatProgram;

class VatFileParty : public OutsideRequests::Adaptor {
public:
    // The file of an invoice, as it is handed to the program.
    struct File {
        QString dir;       // the export directory (the manual one for manual)
        QString writeBack; // where the program's result comes
        QString fileNumber;
        qint32 start = 0;  // the office's start number it was named by
        QByteArray bytes;  // the interface file
        bool manual = false;
        QStringList books; // the ticket type's books, where a print is looked for
        QString typeCode;  // that ticket type's code, kept with the request before the file goes
        QString answer;    // heard after its watch is gone: its result file's name as a look listed it
    };

    // The payment an invoice is for, as its caller knows it: its
    // registration, months, payer (empty: the buyer's name) and amount.
    struct Payment {
        qint64 registrationId = 0;
        QList<qint64> months;
        QString payer;
        Decimal amount;
    };
    // What the VAT dialog hands over, as it stands: the payment, the office
    // and its operator, the invoice (buyer, lines, goods-code version), the
    // ticket type chosen and the books of a type, where the program's
    // results come and, for an export, where the file goes and the office's
    // numbering. The party builds its file and its request from it.
    struct HandOff {
        Payment payment;
        QString office;
        QString operatorCode;
        Vat::Invoice invoice; // its file number given as the file is named
        QString typeCode;     // the VAT ticket type chosen; empty: none
        std::function<QStringList(const QString& typeCode)> booksOf;
        OutsideRequests::Check check; // the road's dry run of the months; none: no check
        std::shared_ptr<VatProgram> program;
        QString writeBack; // empty: not known
        QString exportDir;
        bool manual = false;
        Vat::Numbering numbering;
        // Whether the window may locate a late print of this payment now
        // (shown, free to export, waiting for no file's result). A file's
        // own answer during its wait is located by the window waiting for
        // it.
        std::function<bool()> mayLocate;
        // The window waits for its own file's result, or locates a print,
        // as it handed this over: no other print is handed to it meanwhile.
        bool busy = false;
    };
    // The party of the hand-off's payment, holding no file of its own (an
    // earlier file located for it, the window's payment as it stands).
    static std::shared_ptr<VatFileParty> of(const QSqlDatabase& db, const HandOff& h);
    // The party of a new file of the hand-off's invoice: named by the
    // office's numbering past every name on record (a program killed during
    // its wait left its start number behind), looked for in the books of the
    // type chosen, located while the window may locate it. Throws AppError.
    static std::shared_ptr<VatFileParty> exported(const QSqlDatabase& db, const HandOff& h);
    // The office's file of the hand-off's payment whose outcome is not
    // known, oldest first (0: none). Throws AppError.
    static qint64 unknownFileOf(const QSqlDatabase& db, const HandOff& h);

    // The seconds the program has to write its result.
    static constexpr int WaitSeconds = 90;

    VatFileParty(const QSqlDatabase& db, const OutsideRequests::Request& request, std::shared_ptr<VatProgram> program,
                 OutsideRequests::Check check = {});

    static OutsideRequests::PartyTexts texts();
    // A file's row alone, as the book asks of it: a print's
    // (UnrecordedPrint::PrintRow).
    static std::shared_ptr<OutsideRequests::Adaptor> ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e);
    OutsideRequests::Party party() const override;
    OutsideRequests::Request request() const override { return request_; }
    OutsideRequests::Check check() const override { return check_; }
    // An earlier file of the same payment: the same months, every one, for
    // the same amount (VatStore::SamePayment).
    bool same(const OutsideRequests::Entry& earlier) const override;
    int waitMs() const override { return (WaitSeconds + 1) * 1000; }
    QString waitText() const override;
    // What the row says of a file its run left without a result; its name
    // is passed then, as it is when its wait's deadline passes.
    QString leftText(bool windowClosed) const override;
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override;
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override;
    OutsideRequests::Apply apply() override;
    void reconnect(const QSqlDatabase& now) override { db_ = now; }
    bool matchedFirst(const OutsideRequests::Reply& r) const override;
    // An earlier file of this payment without an outcome, asked before it is
    // exported again: printed, it is located by hand in the dialog
    // (foundMatchedFirst), never written unread.
    OutsideRequests::Question earlierQuestion(const OutsideRequests::Entry& e) const override;
    bool foundMatchedFirst() const override { return true; }
    QString findingOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f,
                           const OutsideRequests::Made& numbers) const override;
    // Its watch gone (the program that exported it ended): the result the
    // program left for it (File::answer), read once whole.
    void hear(const OutsideRequests::Back& back) override;
    // The party's hearing of its late results for a window (registered):
    // one look at the write-back directory the window's hand-off names (as
    // it stands: its payment, the chosen ticket type and the books of a
    // type), and for each file whose result lies there the party that reads
    // it, heard by the window's operator, looked for in the books of the
    // file's own type (else the chosen). A file found not printed is heard
    // whatever the window holds; another only once the window's payment is
    // known, and that payment's own only while the window is free to locate
    // its print (not busy, and it may locate), located there then.
    static OutsideRequests::RowHearing hearing(const QSqlDatabase& db, const HandOff& window);

    // The file this request hands over (before Host::run): its name is the
    // request's code.
    void prepare(const File& file);
    // Whether a window is there to locate a print of this file now.
    void locatedBy(std::function<bool()> there);
    const File& file() const { return file_; }
    // A print handed to the dialog to locate, left without being located:
    // what its row says, and this request's own file passes its name.
    QString unmatched(const OutsideRequests::Entry& row, const OutsideRequests::Reply& r) override;
    // The print `located` hands over, located by the operator on another
    // number than the program printed: what the program printed stays on
    // the file's row, made and not collected, holding the payment's months
    // and its number (voided in its book) until it is settled; written
    // through that handle alone. False when the row was settled meanwhile
    // elsewhere (nothing written). Throws AppError.
    bool keepUnlocated(const OutsideRequests::Matched& located);

    // What the party and its file's watch share.
    struct Watched;

private:
    // The file's name passed (its wait went without a result).
    void passNumber();

    QSqlDatabase db_;
    OutsideRequests::Request request_;
    OutsideRequests::Check check_;
    std::shared_ptr<VatProgram> program_;
    File file_;
    std::shared_ptr<Watched> watched_;
};
