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
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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
    };
    // What ended the file's wait.
    enum class Came { Result, NoResultFile, Deadline };

    // The seconds the program has to write its result.
    static constexpr int WaitSeconds = 90;

    VatFileParty(const QSqlDatabase& db, const OutsideRequests::Request& request, std::shared_ptr<VatProgram> program,
                 OutsideRequests::Check check = {});

    static OutsideRequests::PartyTexts texts();
    OutsideRequests::Party party() const override;
    OutsideRequests::Request request() const override { return request_; }
    OutsideRequests::Check check() const override { return check_; }
    // An earlier file of the same payment: months in common, or the same
    // payer and amount (VatStore::SamePayment).
    bool same(const OutsideRequests::Entry& earlier) const override;
    int waitMs() const override { return (WaitSeconds + 1) * 1000; }
    QString waitText() const override;
    QString leftText(bool windowClosed) const override;
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override;
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override;
    OutsideRequests::Apply apply() override;
    bool matchedFirst(const OutsideRequests::Reply& r) const override;

    // The file this request hands over (before Host::run): its name is the
    // request's code.
    void prepare(const File& file);
    // Whether a window is there to locate a print of this file now.
    void locatedBy(std::function<bool()> there) { locator_ = std::move(there); }
    // Called during the file's wait when the write-back directory changed
    // (the late results of other files lie there).
    void whileWaiting(std::function<void()> look);
    // The run ended (whatever its end): what comes now is late.
    void ran();
    // What ended the wait, and why the file was not written.
    Came came() const;
    QString error() const { return error_; }
    // The print last read came after the file was found not printed: it is
    // recorded, never located.
    bool refusedBefore() const { return refusedBefore_; }
    const File& file() const { return file_; }
    // The journal's ID of the file this request sent (0 before).
    qint64 runId() const { return runId_; }
    QString fileNumber() const { return file_.fileNumber; }
    // A print handed to the dialog to locate, left without being located:
    // what its row says, and this request's own file passes its name.
    QString unmatched(const OutsideRequests::Entry& row, const OutsideRequests::Reply& r) override;
    // The file's name passed (its wait went without a result).
    void passNumber();

    // ---- the office's other files ----
    // The office's files whose outcome is not known now, oldest first.
    static QList<OutsideRequests::Entry> unknownFiles(const QSqlDatabase& db, const QString& office);
    // The result the program wrote for a file, once whole; none while there
    // is none.
    static std::optional<Vat::Result> resultOf(VatProgram& program, const QString& writeBack, const QString& file);
    // The result files of the office's unknown files of other payments than
    // `a`'s: kept when the directory is cleared.
    static QSet<QString> othersResults(const QSqlDatabase& db, const VatFileParty& a);
    // The late results lying in writeBack of the office's files refused or
    // whose outcome is not known, recorded (VatStore::recordLateResult);
    // those of `mine`'s payment that are unknown are left to be settled
    // before it goes (all of them when mine names no payment), and the file
    // `skip`. What the operator is told of them is added to `told`. Throws
    // AppError.
    static void takeLateResults(const QSqlDatabase& db, VatProgram& program, const QString& writeBack,
                                const VatFileParty& mine, bool paymentKnown, qint64 skip,
                                const std::function<QStringList()>& books, QStringList& told);

    // What the party and its file's watch share.
    struct Watched;

private:
    QSqlDatabase db_;
    OutsideRequests::Request request_;
    OutsideRequests::Check check_;
    std::shared_ptr<VatProgram> program_;
    File file_;
    std::shared_ptr<Watched> watched_;
    std::function<bool()> locator_;
    QString error_;
    qint64 runId_ = 0;
    bool refusedBefore_ = false; // the file a print read was for was found not printed
};
