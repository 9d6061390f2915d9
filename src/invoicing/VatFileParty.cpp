#include "invoicing/VatFileParty.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "common/Sql.h"
#include "invoicing/UnrecordedPrint.h"
#include "invoicing/VatExchange.h"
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

} // namespace

// What the party and the watch of its file share.
struct VatFileParty::Watched {
    std::shared_ptr<VatProgram> program;
    QString writeBack;
    QString fileNumber;
    bool over = false; // its run is over, or it is heard without one: what comes is late
    qint64 id = 0;     // its journal row, once it is sent
    // The print last read came after the file was found not printed: it is
    // recorded then, never located.
    bool refusedBefore = false;
    std::function<void()> passName; // its file's name passed: its wait went without a result
    std::function<bool()> locator; // whether a window is there to locate a print now
    bool heard = false;            // its result was heard after the run (VatFileParty::hear): the watch ends
};

namespace {

// Its file's name passed, once, the start number moved past it (a failure
// leaves it: a later export skips every name on record all the same).
void passName(VatFileParty::Watched& w)
{
    const std::function<void()> pass = std::exchange(w.passName, nullptr);
    if (!pass)
        return;
    try {
        pass();
    } catch (const AppError&) {
    }
}

// The watch of one file's result in the write-back directory: during the
// wait, the answer files that came since the file was handed over (the
// result file once it is whole, or a note of the program's) end it, and so
// does the deadline by the clock; after it, the result file alone, looked
// for less and less often while the program runs. Its result handed over,
// the watch ends.
class ResultWatch : public QObject {
public:
    ResultWatch(const Back& back, std::shared_ptr<VatFileParty::Watched> w, std::unique_ptr<ResultLook> look)
        : QObject(QCoreApplication::instance()), back_(back), w_(std::move(w)), look_(std::move(look))
    {
        const QDateTime now = Clock::now();
        start_ = now.addMSecs(-now.time().msec()).addSecs(now.time().msec() >= 500 ? 1 : 0);
        connect(&timer_, &QTimer::timeout, this, &ResultWatch::look);
        timer_.start(kPollMs);
    }

private:
    void look()
    {
        // Never inside another statement's transaction, nor inside a look.
        if (looking_ || Sql::Transaction::anyOpen())
            return;
        if (w_->heard) {
            timer_.stop();
            deleteLater();
            return;
        }
        // Its run over, what it hands over now is late.
        if (back_.late())
            w_->over = true;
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
        // The run ended before its result came (its window closed, its
        // wait over): the program may print it yet, and its name is passed.
        if (w_->over) {
            passName(*w_);
            toLate();
            return false;
        }
        // One listing of the directory a look; what came is worked out only
        // when it changed.
        const ResultLook::Seen seen = look_->look();
        if (seen.over) {
            if (seen.result) {
                back_({true, *seen.result, {}});
                return true;
            }
            toLate();
            back_({true, {}, {}});
            return false;
        }
        if (start_.secsTo(Clock::now()) > VatFileParty::WaitSeconds) {
            passName(*w_);
            toLate();
            back_({false, {}, kNoResult});
            return false;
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
    std::unique_ptr<ResultLook> look_;
    QDateTime start_;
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

namespace {

// The books of ticket type `type`, as `booksOf` gives them; none when no
// type is named or they cannot be read (a print is then recorded without
// its book).
QStringList booksOfType(const std::function<QStringList(const QString&)>& booksOf, const QString& type)
{
    if (!booksOf || type.isEmpty())
        return {};
    try {
        return booksOf(type);
    } catch (const std::exception&) {
        return {};
    }
}

// The request of the hand-off's payment, by its operator.
Request requestOf(const VatFileParty::HandOff& h)
{
    Request r;
    r.office = h.office;
    r.registrationId = h.payment.registrationId;
    r.months = h.payment.months;
    r.payer = h.payment.payer.isEmpty() ? h.invoice.buyer[0] : h.payment.payer;
    r.amount = h.payment.amount;
    r.operatorCode = h.operatorCode;
    return r;
}

} // namespace

std::shared_ptr<VatFileParty> VatFileParty::of(const QSqlDatabase& db, const HandOff& h)
{
    auto party = std::make_shared<VatFileParty>(db, requestOf(h), h.program, h.check);
    File file;
    file.writeBack = h.writeBack;
    file.typeCode = h.typeCode;
    party->prepare(file);
    return party;
}

std::shared_ptr<VatFileParty> VatFileParty::exported(const QSqlDatabase& db, const HandOff& h)
{
    const std::shared_ptr<VatFileParty> party = of(db, h);
    File file;
    file.dir = h.exportDir;
    file.writeBack = h.writeBack;
    file.manual = h.manual;
    file.start = h.numbering.start;
    // A name on record is never written again, whatever became of its file.
    const QSet<QString> used = VatStore::fileNamesUsed(db, h.office);
    while (used.contains(Vat::InterfaceFileName(Vat::FileNumber(h.numbering.prefix, file.start))))
        ++file.start;
    file.fileNumber = Vat::FileNumber(h.numbering.prefix, file.start);
    Vat::Invoice invoice = h.invoice;
    invoice.fileNumber = file.fileNumber;
    file.bytes = Vat::InterfaceFile(invoice);
    file.books = booksOfType(h.booksOf, h.typeCode);
    file.typeCode = h.typeCode;
    party->prepare(file);
    party->locatedBy(h.mayLocate);
    return party;
}

qint64 VatFileParty::unknownFileOf(const QSqlDatabase& db, const HandOff& h)
{
    const Request mine = requestOf(h);
    for (const VatStore::Entry& row : VatStore::unknownFiles(db, h.office))
        if (VatStore::SamePayment(row.request, mine))
            return row.id;
    return 0;
}

PartyTexts VatFileParty::texts()
{
    return {QStringLiteral("增值税发票"), QStringLiteral("增值税发票打印"), QStringLiteral("停车费收费")};
}

std::shared_ptr<Adaptor> VatFileParty::ofRow(const QSqlDatabase& db, const Entry& e)
{
    return std::make_shared<UnrecordedPrint::PrintRow>(db, e);
}

Party VatFileParty::party() const { return Registration<VatFileParty>::party(); }

bool VatFileParty::same(const Entry& earlier) const { return VatStore::SamePayment(earlier.request, request_); }

QString VatFileParty::waitText() const { return QStringLiteral("正在等待增值税开票软件回写开票结果"); }

QString VatFileParty::leftText(bool windowClosed) const
{
    // Its run left it without a result: the program may print it yet, and
    // no later export takes its name.
    passName(*watched_);
    return windowClosed ? QStringLiteral("等待开票结果时窗口关闭") : kNoResult;
}

void VatFileParty::prepare(const File& file)
{
    file_ = file;
    request_.code = Vat::InterfaceFileName(file.fileNumber);
    watched_->writeBack = file.writeBack;
    watched_->fileNumber = file.fileNumber;
}

void VatFileParty::locatedBy(std::function<bool()> there) { watched_->locator = std::move(there); }

Sending VatFileParty::send(const Back& back)
{
    watched_->id = back.requestId();
    if (!file_.fileNumber.isEmpty())
        watched_->passName = [db = db_, office = request_.office, start = file_.start] {
            VatStore::passFileNumber(db, office, start);
        };
    // The type whose books a print of it is located in, kept before the
    // file goes: a desk that goes during the wait leaves it on record.
    if (!file_.typeCode.isEmpty()) {
        try {
            VatStore::keepFileType(db_, back.requestId(), file_.typeCode);
        } catch (const AppError& e) {
            return {false, QStringLiteral("接口文件未能写入"), false, e.description()};
        }
    }
    // A file that lay there before the hand-over is not its answer.
    std::unique_ptr<ResultLook> look =
        file_.manual ? nullptr : std::make_unique<ResultLook>(*program_, file_.writeBack, file_.fileNumber);
    const QString error = program_->handOver(QDir(file_.dir).filePath(request_.code), file_.bytes);
    if (!error.isEmpty())
        return {false, QStringLiteral("接口文件未能写入"), false, error};
    if (file_.manual) {
        // The operator imports it by hand and says what became of it.
        back({true, {}, {}});
        return {true, {}, true};
    }
    new ResultWatch(back, watched_, std::move(look));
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
        r.outcome = watched_->over ? QStringLiteral("开票软件回写：开票失败") : QStringLiteral("开票失败");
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
        watched_->refusedBefore = row.state == State::Refused;
        r.made.book = VatStore::bookOfPrinted(db_, result.number, file_.books, file_.typeCode);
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

void VatFileParty::hear(const Back& back)
{
    watched_->over = true;
    // By the name a look listed it under; this party's own file, whose watch
    // may still look for it, by its own name.
    const auto bytes =
        program_->read(file_.writeBack, file_.answer.isEmpty() ? Vat::ResultFileName(file_.fileNumber) : file_.answer);
    if (!whole(bytes))
        return;
    watched_->heard = true;
    back({true, *bytes, {}});
}

RowHearing VatFileParty::hearing(const QSqlDatabase& db, const HandOff& window)
{
    if (!window.program || window.writeBack.isEmpty())
        return {};
    // One look at the write-back directory for every file heard.
    const auto look = std::make_shared<const AnswerLook>(window.program->look(window.writeBack));
    if (look->files().isEmpty())
        return {};
    const Request mine = requestOf(window);
    const bool known = !mine.months.isEmpty() || !mine.amount.isZero();
    const std::function<bool()> free = [window] { return !window.busy && window.mayLocate && window.mayLocate(); };
    // The chosen type's books, read once, when a file needs them.
    const auto chosen = std::make_shared<std::optional<QStringList>>();
    return [db, window, mine, look, known, chosen, free](const Entry& row) -> std::shared_ptr<Adaptor> {
        const QString fileNumber = Vat::FileNumberOf(row.request.code);
        const QString answer = look->named(Vat::ResultFileName(fileNumber));
        // The window's payment's file is located there, while nothing else
        // is in hand; any open file could be its while it is not known.
        const bool ours = known && VatStore::SamePayment(row.request, mine);
        if (answer.isEmpty() || (row.state != State::Refused && (!known || (ours && !free()))))
            return nullptr;
        if (!*chosen)
            *chosen = booksOfType(window.booksOf, window.typeCode);
        // Heard by the window's operator: what it voids is voided by them.
        Request request = row.request;
        request.operatorCode = window.operatorCode;
        auto party = std::make_shared<VatFileParty>(db, request, window.program);
        File file;
        file.writeBack = window.writeBack;
        file.fileNumber = fileNumber;
        // The books of the type it was exported for, when that was kept;
        // a number none of them holds is looked for in every book of that
        // type (the operator may draw none of them).
        file.books = **chosen;
        file.typeCode = window.typeCode;
        try {
            const QString type = VatStore::fileType(db, row.id);
            if (!type.isEmpty()) {
                file.typeCode = type;
                file.books = window.booksOf ? window.booksOf(type) : QStringList();
            }
        } catch (const std::exception&) {
            file.books = **chosen;
        }
        file.answer = answer;
        party->prepare(file);
        party->locatedBy([free, ours] { return ours && free(); });
        return party;
    };
}

bool VatFileParty::matchedFirst(const Reply& r) const
{
    // During its wait, by the window waiting for it; after it, only while a
    // window may locate it now.
    return r.said == Said::Made &&
           (file_.manual ||
            (!watched_->refusedBefore && (!watched_->over || (watched_->locator && watched_->locator()))));
}

QString VatFileParty::unmatched(const Entry& row, const Reply& r)
{
    // A later export must not take this file's name: its late answer would
    // be read as the answer to another invoice.
    if (row.id == watched_->id)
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

bool VatFileParty::keepUnlocated(const Matched& located)
{
    Reply kept = located.reply();
    kept.said = Said::Made;
    kept.unapplied = true;
    kept.recording = false;
    kept.outcome = unappliedOutcome(ticketText(kept.made.book, kept.made.number), Vat::PrintNotLocatedWhy);
    return located.confirm(kept, apply()).end.ended == Ended::Moved;
}

Question VatFileParty::earlierQuestion(const Entry& e) const
{
    Question q{Vat::UnknownQuestion(e.request.code),
               {{Finding::Made, QStringLiteral("已开出，定位这张发票"), {}}, {Finding::NotMade, QStringLiteral("未开出，重新导出"), {}}}};
    q.buttonsNamed = true;
    return q;
}

QString VatFileParty::findingOutcome(const Entry& e, Finding f, const Made& numbers) const
{
    if (f == Finding::NotMade)
        return QStringLiteral("开票软件的记录中未开出");
    return Adaptor::findingOutcome(e, f, numbers);
}
