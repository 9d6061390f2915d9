#include "invoicing/VatFileParty.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include "common/Sql.h"
#include "invoicing/VatProgram.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/Errors.h"

using namespace OutsideRequests;

namespace {

constexpr int kPollMs = 250;     // a look during the wait
constexpr int kLateMs = 1000;    // the first look after it, doubled at each look
constexpr int kLateMaxMs = 60000;
const QString kNoResult = QStringLiteral("开票软件没有回写开票结果");

// A result file is read once its first line has ended.
bool whole(const std::optional<QByteArray>& bytes) { return bytes && bytes->contains("\r\n"); }

QString fileNumberOf(const QString& file)
{
    return file.endsWith(QStringLiteral(".XML"), Qt::CaseInsensitive) ? file.chopped(4) : file;
}

} // namespace

// What the party and the watch of its file share.
struct VatFileParty::Watched {
    std::shared_ptr<VatProgram> program;
    QString writeBack;
    QString fileNumber;
    bool ran = false;                // the run is over: what comes is late
    Came came = Came::Deadline;      // what ended the wait
    std::function<void()> whileWaiting;
};

namespace {

// The watch of one file's result in the write-back directory: during the
// wait, the answer files that came since the file was handed over (the
// result file once it is whole, or a note of the program's) end it, and so
// does the deadline by the clock; after it, the result file alone, looked
// for less and less often while the program runs. Its result handed over,
// the watch ends.
class ResultWatch : public QObject {
public:
    ResultWatch(const Back& back, std::shared_ptr<VatFileParty::Watched> w, QSet<QString> before)
        : QObject(QCoreApplication::instance()), back_(back), w_(std::move(w)), before_(std::move(before))
    {
        const QDateTime now = Clock::now();
        start_ = now.addMSecs(-now.time().msec()).addSecs(now.time().msec() >= 500 ? 1 : 0);
        seen_ = w_->program->resultsSeen(w_->writeBack);
        connect(&timer_, &QTimer::timeout, this, &ResultWatch::look);
        timer_.start(kPollMs);
    }

private:
    void look()
    {
        // Never inside another statement's transaction, nor inside a look.
        if (looking_ || Sql::Transaction::anyOpen())
            return;
        const QPointer<ResultWatch> self(this);
        looking_ = true;
        const bool ended = waitOver_ ? lookLate() : lookInWait();
        if (!self)
            return;
        looking_ = false;
        if (ended) {
            timer_.stop();
            deleteLater();
        }
    }

    bool lookInWait()
    {
        VatProgram& program = *w_->program;
        if (w_->ran) {
            toLate();
            return false;
        }
        QSet<QString> come;
        for (const QString& name : program.answerFiles(w_->writeBack) - before_)
            if (Vat::EndsWaitFor(name, w_->fileNumber))
                come.insert(name);
        const QString name = Vat::ResultFileName(w_->fileNumber);
        const std::optional<QByteArray> bytes = come.isEmpty() ? std::nullopt : program.read(w_->writeBack, name);
        if (answer_.over(come, bytes)) {
            w_->came = bytes ? VatFileParty::Came::Result : VatFileParty::Came::NoResultFile;
            if (bytes) {
                back_({true, *bytes, {}});
                return true;
            }
            toLate();
            back_({true, {}, {}});
            return false;
        }
        if (start_.secsTo(Clock::now()) > VatFileParty::WaitSeconds) {
            w_->came = VatFileParty::Came::Deadline;
            toLate();
            back_({false, {}, kNoResult});
            return false;
        }
        // The other files' late results, as they come.
        QString seen = program.resultsSeen(w_->writeBack);
        if (seen != seen_) {
            seen_ = std::move(seen);
            if (w_->whileWaiting)
                w_->whileWaiting();
        }
        return false;
    }

    bool lookLate()
    {
        const auto bytes = w_->program->read(w_->writeBack, Vat::ResultFileName(w_->fileNumber));
        if (!whole(bytes)) {
            timer_.setInterval(qMin(timer_.interval() * 2, kLateMaxMs));
            return false;
        }
        back_({true, *bytes, {}});
        return true;
    }

    void toLate()
    {
        waitOver_ = true;
        timer_.setInterval(kLateMs);
    }

    Back back_;
    std::shared_ptr<VatFileParty::Watched> w_;
    QSet<QString> before_;
    QDateTime start_;
    QString seen_;
    Vat::AnswerWatch answer_;
    QTimer timer_;
    bool waitOver_ = false;
    bool looking_ = false;
};

} // namespace

VatFileParty::VatFileParty(const QSqlDatabase& db, const Request& request, std::shared_ptr<VatProgram> program,
                           Check check)
    : db_(db), request_(request), check_(std::move(check)), program_(std::move(program)),
      watched_(std::make_shared<Watched>())
{
    request_.party = Party::VatFile;
    watched_->program = program_;
}

PartyTexts VatFileParty::texts()
{
    return {QStringLiteral("增值税发票"), QStringLiteral("增值税发票打印"), QStringLiteral("停车费收费")};
}

Party VatFileParty::party() const { return Registration<VatFileParty>::party(); }

bool VatFileParty::same(const Entry& earlier) const { return VatStore::SamePayment(earlier.request, request_); }

QString VatFileParty::waitText() const { return QStringLiteral("正在等待增值税开票软件回写开票结果"); }

QString VatFileParty::leftText(bool windowClosed) const
{
    return windowClosed ? QStringLiteral("等待开票结果时窗口关闭") : kNoResult;
}

void VatFileParty::prepare(const File& file)
{
    file_ = file;
    request_.code = Vat::InterfaceFileName(file.fileNumber);
    watched_->writeBack = file.writeBack;
    watched_->fileNumber = file.fileNumber;
}

void VatFileParty::whileWaiting(std::function<void()> look) { watched_->whileWaiting = std::move(look); }

void VatFileParty::ran()
{
    watched_->ran = true;
    watched_->whileWaiting = nullptr;
}

VatFileParty::Came VatFileParty::came() const { return watched_->came; }

Sending VatFileParty::send(const Back& back)
{
    runId_ = back.requestId();
    // A file that lay there before the hand-over is not its answer.
    const QSet<QString> before = file_.manual ? QSet<QString>() : program_->answerFiles(file_.writeBack);
    error_ = program_->handOver(QDir(file_.dir).filePath(request_.code), file_.bytes);
    if (!error_.isEmpty())
        return {false, QStringLiteral("接口文件未能写入"), false};
    if (file_.manual) {
        // The operator imports it by hand and says what became of it.
        back({true, {}, {}});
        return {true, {}, true};
    }
    new ResultWatch(back, watched_, before);
    return {};
}

Reply VatFileParty::read(const Delivery& d)
{
    Reply r;
    if (file_.manual) {
        r.said = Said::Made;
        return r;
    }
    if (d.bytes.isEmpty()) {
        r.outcome = QStringLiteral("未找到开票结果文件");
        return r;
    }
    const Vat::Result result = Vat::ParseResult(d.bytes);
    if (result.kind == Vat::Result::Failed) {
        r.said = Said::NotMade;
        r.outcome = watched_->ran ? QStringLiteral("开票软件回写：开票失败") : QStringLiteral("开票失败");
        return r;
    }
    // Located by the dialog, or else recorded as printed and not collected,
    // in the book of the type that holds it.
    r.said = Said::Made;
    r.made.number = result.number;
    r.unapplied = true;
    try {
        const Entry row = byCode(db_, Party::VatFile, request_.office, request_.code);
        // Done with this number already: nothing new. Another number for
        // the same file is what the program made too: kept beside it.
        if (row.state == State::Done && row.made.number == result.number)
            return {};
        refusedBefore_ = row.state == State::Refused;
        r.made.book = VatStore::bookOfPrinted(db_, result.number, file_.books);
        r.outcome = unappliedOutcome(ticketText(r.made.book, result.number),
                                     row.state == State::Refused ? QStringLiteral("此前已登记为未开出")
                                                                 : CollectionNotRecorded);
    } catch (const AppError&) {
        r.outcome = unappliedOutcome(ticketText({}, result.number), CollectionNotRecorded);
    }
    return r;
}

Apply VatFileParty::apply()
{
    // A print recorded without its dialog is spent: it leaves the free
    // tickets of its book (a number no longer free there stays as it is).
    Apply a;
    a.keep = [db = db_, by = request_.operatorCode](const Entry& row) {
        if (!row.made.book.isEmpty() && !row.made.number.isEmpty())
            TicketStock::voidFreeNumber(db, row.made.book, row.made.number, Clock::now().date(), by,
                                        VatStore::PrintedNotCollected, row.id);
    };
    return a;
}

bool VatFileParty::matchedFirst(const Reply& r) const
{
    return r.said == Said::Made && (file_.manual || (!refusedBefore_ && locator_ && locator_()));
}

QString VatFileParty::unmatched(const Entry& row, const Reply& r)
{
    // A later export must not take this file's name: its late answer would
    // be read as the answer to another invoice.
    if (row.id == runId_)
        passNumber();
    // Cancelled with the program's print read and not located: the file is
    // settled by that result before the payment goes again.
    return r.made.number.isEmpty() ? kNoResult
                                   : QStringLiteral("开票软件回写已开出发票") + r.made.number +
                                         QStringLiteral("，未定位即取消打印");
}

void VatFileParty::passNumber()
{
    if (!file_.fileNumber.isEmpty())
        VatStore::passFileNumber(db_, request_.office, file_.start);
}

QList<Entry> VatFileParty::unknownFiles(const QSqlDatabase& db, const QString& office)
{
    return office.isEmpty() ? QList<Entry>() : pending(db, office, {Party::VatFile});
}

std::optional<Vat::Result> VatFileParty::resultOf(VatProgram& program, const QString& writeBack, const QString& file)
{
    const auto bytes = program.read(writeBack, Vat::ResultFileName(fileNumberOf(file)));
    if (!whole(bytes))
        return std::nullopt;
    return Vat::ParseResult(*bytes);
}

QSet<QString> VatFileParty::othersResults(const QSqlDatabase& db, const VatFileParty& a)
{
    QSet<QString> keep;
    for (const Entry& row : unknownFiles(db, a.request_.office))
        if (!a.same(row))
            keep.insert(Vat::ResultFileName(fileNumberOf(row.request.code)));
    return keep;
}

void VatFileParty::takeLateResults(const QSqlDatabase& db, VatProgram& program, const QString& writeBack,
                                   const VatFileParty& mine, bool paymentKnown, qint64 skip,
                                   const std::function<QStringList()>& books, QStringList& told)
{
    const QString office = mine.request_.office;
    if (writeBack.isEmpty() || office.isEmpty())
        return;
    QStringList files;
    for (const QString& name : program.answerFiles(writeBack))
        if (const QString file = Vat::AnsweredFile(name); !file.isEmpty())
            files << file;
    if (files.isEmpty())
        return;
    std::optional<QStringList> typeBooks;
    for (const Entry& row : VatStore::filesAwaitingResult(db, office, files)) {
        // This payment's file whose outcome is not known is settled as the
        // operator's next export settles it, never taken for another's.
        if (row.state != State::Refused && (row.id == skip || !paymentKnown || mine.same(row)))
            continue;
        const std::optional<Vat::Result> result = resultOf(program, writeBack, row.request.code);
        if (!result)
            continue;
        // The books of the type, where the printed number is looked for.
        if (result->kind == Vat::Result::Printed && !typeBooks)
            typeBooks = books ? books() : QStringList();
        const EndResult ended = VatStore::recordLateResult(db, row, *result, typeBooks.value_or(QStringList()),
                                                           mine.request_.operatorCode, Clock::now());
        if (ended.ended == Ended::Moved && result->kind == Vat::Result::Printed)
            told << Vat::LateUnappliedText(row.request.code, result->number, row.state == State::Refused);
    }
}
