// The office of outside requests; see RequestOffice.h.
#include "simulation/RequestOffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QHashSeed>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <random>

#include "cashier/CashierStore.h"
#include "cashier/EInvoiceParty.h"
#include "cashier/QrPaymentParty.h"
#include "cashier/Tickets.h"
#include "cashier/WebStore.h"
#include "common/Decimal.h"
#include "common/Dialect.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "invoicing/TaxPrintParty.h"
#include "invoicing/TaxRefundParty.h"
#include "invoicing/TaxStore.h"
#include "invoicing/VatExchange.h"
#include "invoicing/VatFileParty.h"
#include "invoicing/VatProgram.h"
#include "invoicing/VatStore.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestDriver.h"
#include "requests/TestRuns.h"
#include "settlement/SettlementSteps.h"
#include "settlement/SettlementStepsStore.h"
#include "requests/RequestHost.h"
#include "requests/RequestQuestion.h"
#include "support/CarriedBy.h"
#include "support/CarriedRefund.h"
#include "support/FakeVatProgram.h"
#include "support/RequestContract.h"
#include "support/Seed.h"
#include "support/TestWallet.h"
#include "support/WebReplies.h"

namespace RequestOffice {

using namespace OutsideRequests;
// How a request was settled (the settlement's steps are ::Settlement).
using Settlement = OutsideRequests::Settlement;

namespace {

const QString kOffice = QStringLiteral("01");
const QString kDept = QStringLiteral("D01");
const QString kItem = QStringLiteral("0501");
const QString kBook = QStringLiteral("B1");
const QString kNegativeBook = QStringLiteral("N1"); // the red letters' blanks
const QString kVatBook = QStringLiteral("V1");      // the VAT program's blanks
const QString kInvoiceCode = QStringLiteral("044001900111");
const int kBusyTimeoutMs = 30000;
// A slow party's wait: long enough that its renewal, every third of it,
// comes well before its end on a loaded machine; one seed in kSlowSeeds has
// one (it takes the seconds of a renewal).
const int kSlowWaitMs = 4000;
const quint32 kSlowSeeds = 40;

enum class PartyKind { Scan, EInvoice, Wallet, Print, Refund, Vat };
QString partyName(PartyKind p)
{
    switch (p) {
    case PartyKind::Scan: return QStringLiteral("scan");
    case PartyKind::EInvoice: return QStringLiteral("e-invoice");
    case PartyKind::Wallet: return QStringLiteral("wallet");
    case PartyKind::Print: return QStringLiteral("tax print");
    case PartyKind::Refund: return QStringLiteral("tax refund");
    case PartyKind::Vat: return QStringLiteral("vat file");
    }
    return {};
}
PartyKind kindOf(Party p)
{
    if (p == Party::QrPayment)
        return PartyKind::Scan;
    if (p == Party::EInvoice)
        return PartyKind::EInvoice;
    if (p == Party::TaxPrint)
        return PartyKind::Print;
    if (p == Party::TaxRefund)
        return PartyKind::Refund;
    if (p == Party::VatFile)
        return PartyKind::Vat;
    return PartyKind::Wallet;
}
// The tax program prints a ticket or a red letter: its number is a ticket of
// the books.
bool printsTickets(PartyKind p) { return p == PartyKind::Print || p == PartyKind::Refund || p == PartyKind::Vat; }
// The number a row keeps of what its party made; empty for none.
QString numberOnRow(const Entry& e)
{
    const PartyKind p = kindOf(e.request.party);
    if (printsTickets(p))
        return e.made.number;
    return p == PartyKind::EInvoice ? e.made.invoiceNumber : e.made.order;
}
// The month's column a row applied stamps with that number.
int stampedColumn(PartyKind p)
{
    return p == PartyKind::EInvoice || p == PartyKind::Print || p == PartyKind::Vat ? 1 : 0;
}

// What the party does with a request it is carried.
enum class Plan {
    InTimeMade,
    InTimeNotMade,
    LateMade,    // made some steps later, and answered then
    LateNotMade, // answered "not made" some steps later
    NeverMade,   // made now, never answered
    NeverNotMade,
    Twice,       // made, answered in time and the same answer again later
    TwiceOther,  // made, answered in time; made again later under other numbers, answered too
};
const char* planName(Plan p)
{
    switch (p) {
    case Plan::InTimeMade: return "made in time";
    case Plan::InTimeNotMade: return "not made in time";
    case Plan::LateMade: return "made late";
    case Plan::LateNotMade: return "not made late";
    case Plan::NeverMade: return "made, never answered";
    case Plan::NeverNotMade: return "not made, never answered";
    case Plan::Twice: return "made, answered twice";
    case Plan::TwiceOther: return "made twice, other numbers";
    }
    return "";
}
// What happens at the desk during the wait.
enum class AtWait { Nothing, Kill, Close, Quit };
const char* atWaitName(AtWait w)
{
    switch (w) {
    case AtWait::Nothing: return "";
    case AtWait::Kill: return ", desk killed at the wait";
    case AtWait::Close: return ", window closed at the wait";
    case AtWait::Quit: return ", program quit at the wait";
    }
    return "";
}

// One thing a party made: a payment or an e-invoice, under its numbers.
struct MadeThing {
    PartyKind party = PartyKind::Scan;
    qint64 request = 0; // the journal row it was made for
    QString number;     // the payment's order, the invoice's number, the ticket printed
    QString second;     // the merchant order; the invoice code; the ticket's book
    QDateTime at;       // when it was made (the party's clock: the server's)
    Decimal amount;
    int step = 0; // the step it was made in
    // An answer with it reached a desk that heard it, or an operator read
    // it in the party's records: the program could know of it.
    bool reached = false;
};

// A request as its party keeps it.
struct Carried {
    PartyKind party = PartyKind::Scan;
    int desk = 0;
    int deskRun = 0;
    qint64 request = 0;
    Decimal amount;
    Plan plan = Plan::InTimeMade;
    std::shared_ptr<Contract::FakeCarrier> carrier;
    Back back;
    int carriedAt = 0; // the step
    // A print: the ticket it was sent for, the paper the program prints on.
    QString book, number;
    // Its adaptor, alive while its program may still hear an answer.
    std::weak_ptr<Adaptor> adaptor;
};

// An answer the party gives in a later step.
struct LateAnswer {
    int carried = 0; // index in carried_
    int atStep = 0;
    bool made = false;  // makes (a new thing) as it answers
    int thing = -1;     // the thing it answers with (made earlier), -1: not made / new
};

// A desk: its connection and its program run.
struct Desk {
    QString name;
    QString userCode;
    qint64 clockOffset = 0; // seconds its clock stands from the server's
    int run = 0;
    Run identity;
    QString connection;
    QSqlDatabase db;
    bool dying = false; // killed during a wait: its run writes nothing more
    // What lives only in its program: the windows and adaptors of its runs.
    QList<std::shared_ptr<QWidget>> windows;
    // The book as it last read it, and when.
    QList<BookLine> book;
    int bookStep = 0;
    // A payer's open months as it last listed them.
    qint64 listedPayer = 0;
    QList<std::pair<qint64, Decimal>> listed;
    // Those months as the window read them then (a print refuses one
    // invoiced or collected since).
    QList<Ledger::Month> listedRead;
    // The free tickets its print window listed last.
    QList<TicketStock::FreeNumber> freeListed;
};

// The operator at the desks: answers the host's questions as the
// simulation planned them, records every box.
class Operator final : public MsgBox::Backend {
public:
    struct Box {
        QString desk;
        QString text;
        MsgBox::Icon icon;
    };
    Operator() { MsgBox::setBackend(this); }
    ~Operator() override { MsgBox::setBackend(nullptr); }

    std::function<QString()> desk;  // the desk asked
    std::function<bool()> dying;    // the desk asked is being killed
    // The answer to the next question of a settle-first conversation, and
    // the numbers typed into its input boxes.
    std::optional<MsgBox::Result> finding;
    QHash<QString, QString> typed; // by a word of the prompt
    QList<Box> boxes;
    QList<Box> errors; // boxes that told the operator of a failure

    MsgBox::Result show(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon icon, const QString&) override
    {
        boxes << Box{desk(), text, icon};
        if (dying())
            return (buttons & 0xff) == MsgBox::OK ? MsgBox::OK : MsgBox::Cancel;
        if (icon == MsgBox::Critical)
            errors << Box{desk(), text, icon};
        const int b = buttons & 0xff;
        if (b == MsgBox::YesNoCancel || b == MsgBox::YesNo) {
            // A settle-first question, or the close question of a wait
            // (always insisted on: the operator closes).
            // The close question of a wait: the operator insists.
            if (text.contains(QStringLiteral("其结果记为未知")))
                return MsgBox::Yes;
            if (finding) {
                const MsgBox::Result r = *std::exchange(finding, std::nullopt);
                return r == MsgBox::Cancel && b == MsgBox::YesNo ? MsgBox::No : r;
            }
            return MsgBox::Yes;
        }
        return MsgBox::OK;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString inputBox(const QString& prompt, const QString&, const QString&, bool* ok, int) override
    {
        boxes << Box{desk(), prompt, MsgBox::Question};
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            if (prompt.contains(it.key())) {
                *ok = true;
                return it.value();
            }
        *ok = false;
        return {};
    }
};

QSqlDatabase openDesk(const QString& connection, const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // One cache for every desk, read uncommitted: a desk's transaction keeps
    // no lock against the others until it writes, and what another desk
    // commits meanwhile is what it reads next, as on the server.
    db.setDatabaseName(QStringLiteral("file:") + path + QStringLiteral("?cache=shared"));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(kBusyTimeoutMs));
    if (!db.open())
        throw Sql::errorOf(db.lastError());
    Dialect::prepareEmbedded(db);
    Sql::exec(db, QStringLiteral("PRAGMA read_uncommitted = 1"));
    Sql::takeWriteLockAtBegin(db, false);
    return db;
}

QList<QVariantList> rowsOf(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw Sql::errorOf(q.lastError());
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

// A number as an operator or an input method may type it: as written, with
// blanks around or inside, or in full width.
QString typedForm(const QString& number, int form)
{
    switch (form) {
    case 1: return QStringLiteral(" ") + number + QStringLiteral(" ");
    case 2: {
        QString wide;
        for (const QChar c : number)
            wide += c.unicode() >= 0x21 && c.unicode() <= 0x7e ? QChar(c.unicode() - 0x21 + 0xff01) : c;
        return wide;
    }
    default: return number;
    }
}

class Office {
public:
    Office(const QString& path, const Options& o)
        : o_(o), rng_(o.seed), slowAfter_(o.seed % kSlowSeeds == 0 ? int(o.seed / kSlowSeeds % 3) : -1)
    {
        QHashSeed::setDeterministicGlobalSeed();
        const QString tag = QStringLiteral("request-office-%1-").arg(quintptr(this));
        const char* names[] = {"A", "B", "C"};
        const qint64 offsets[] = {-97, 0, 263};
        for (int i = 0; i < 3; ++i) {
            Desk& d = desks_[i];
            d.name = QString::fromLatin1(names[i]);
            d.userCode = QStringLiteral("100%1").arg(i + 1);
            d.clockOffset = offsets[i];
            tag_ = tag;
            path_ = path;
            start(i);
        }
        Schema::upgrade(desks_[0].db);
        seedOffice(desks_[0].db);
        openCommitted();
        setRuns({[this] { return desks_[current_].identity; },
                 [this](const Run& r) {
                     // A run is gone once its desk started again.
                     for (const Desk& d : desks_)
                         if (d.identity.host == r.host)
                             return d.identity.token != r.token;
                     return false;
                 }});
        operator_.desk = [this] { return desks_[current_].name; };
        operator_.dying = [this] { return desks_[current_].dying; };
        ProgramEnd::setHandler([] {});
        Sql::setBeforeStatement([this](const QSqlDatabase& db, const QString& sql) { between(db, sql); });
    }
    ~Office()
    {
        Sql::setBeforeStatement({});
        ProgramEnd::setHandler(nullptr);
        // The parties let go of every request: their carriers' backs go,
        // and with them what the host kept for late answers.
        toLocate_.clear();
        carried_.clear();
        for (int i = 0; i < 3; ++i) {
            current_ = i;
            desks_[i].windows.clear();
        }
        graveyard_.clear();
        setRuns({});
        Dialect::shiftEmbeddedServerClock(0);
        Clock::reset();
        QHashSeed::resetRandomGlobalSeed();
        for (Desk& d : desks_)
            stop(d);
        closeCommitted();
        for (const QString& c : closed_)
            QSqlDatabase::removeDatabase(c);
    }

    Result run()
    {
        for (step_ = 1; step_ <= o_.steps; ++step_) {
            const int d = pick(3);
            as(d, [&] {
                locateHeard();
                stepAt(d);
            });
            settleActInside();
            verify(QStringLiteral("after step %1").arg(step_));
            if (!result_.findings.isEmpty())
                return result_;
        }
        settleAll();
        verify(QStringLiteral("once every desk settled what the book lists"));
        return result_;
    }

private:
    int pick(int n) { return n <= 0 ? 0 : int(rng_() % quint32(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // ---- the desks -----------------------------------------------------------

    void start(int i)
    {
        Desk& d = desks_[i];
        ++d.run;
        d.identity = {QStringLiteral("收费点") + d.name, 4000000 + i * 1000 + d.run,
                      QStringLiteral("%1-%2").arg(d.name).arg(d.run)};
        d.connection = tag_ + d.name + QString::number(d.run);
        d.db = openDesk(d.connection, path_);
        d.dying = false;
        d.book.clear();
        d.listed.clear();
        d.listedRead.clear();
        d.freeListed.clear();
        d.listedPayer = 0;
    }
    void stop(Desk& d)
    {
        if (!d.db.isValid())
            return;
        Sql::takeWriteLockAtBegin(d.db, true);
        Sql::forgetStatements(d.db);
        d.db.close();
        d.db = QSqlDatabase();
        closed_ << d.connection;
    }

    // The desk `i` acts: its run is the program's, its clock the
    // workstation's.
    template <class F>
    void as(int i, F&& f)
    {
        const int before = current_;
        current_ = i;
        setClock();
        const auto back = qScopeGuard([&] {
            current_ = before;
            setClock();
        });
        f();
    }
    void setClock()
    {
        const QDateTime server = QDateTime::currentDateTime().addSecs(serverShift_);
        Clock::set(server.addSecs(desks_[current_].clockOffset));
    }
    Desk& desk() { return desks_[current_]; }

    // The desk is killed: nothing of its program lives on, its rows stay as
    // its run left them, and it starts again as a new run.
    void kill(int i)
    {
        Desk& d = desks_[i];
        // Its windows and the backs its parties keep go with the program,
        // saying nothing: kept aside until the office ends, their backs
        // dropped so that no late answer reaches it.
        stop(d);
        for (auto& w : d.windows)
            graveyard_ << w;
        d.windows.clear();
        dropBacks(i);
        start(i);
    }

    // The backs the parties keep for the desk's run: no answer reaches a
    // program that is no more.
    void dropBacks(int i)
    {
        for (Carried& c : carried_)
            if (c.desk == i && c.deskRun == desks_[i].run) {
                c.back = Back();
                c.carrier->back.reset();
            }
    }

    // Another desk takes a small step between a desk's statements: before
    // the first write of a transaction, never inside the other desks' own.
    void between(const QSqlDatabase& db, const QString& sql)
    {
        const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (!betweenOn_)
            followActInside(db, sql);
        if (verb == QStringLiteral("BEGIN")) {
            wrote_.remove(db.connectionName());
            laterAt_.remove(db.connectionName());
            return;
        }
        const bool write = verb == QStringLiteral("UPDATE") || verb == QStringLiteral("DELETE") || verb == QStringLiteral("INSERT");
        if (!write || Sql::Transaction::depth(db.connectionName()) == 0)
            return;
        if (renewInside_ && !renewInside_->tried && !betweenOn_ && renewInside_->connection == db.connectionName())
            renewInsideFinding(db);
        if (wrote_.contains(db.connectionName())) {
            actInside(db);
            return;
        }
        wrote_.insert(db.connectionName());
        if (!betweenOn_ && !verifying_ && chance(o_.insidePercent))
            laterAt_.insert(db.connectionName(), 1 + pick(6));
        if (betweenOn_ || verifying_ || !chance(o_.interleavePercent))
            return;
        int self = -1;
        for (int i = 0; i < 3; ++i)
            if (desks_[i].connection == db.connectionName())
                self = i;
        if (self < 0 || desks_[self].dying)
            return;
        const int other = (self + 1 + pick(2)) % 3;
        betweenOn_ = true;
        const auto back = qScopeGuard([&] { betweenOn_ = false; });
        as(other, [&] { smallStep(other, QStringLiteral("between %1's statements: ").arg(desks_[self].name)); });
    }

    // ---- another desk inside a desk's write ----------------------------------

    // Another desk acts before a later write of a desk's transaction: its
    // statements run on the writing desk's connection, as its own program
    // run (its token, its operator), as the server would let it act between
    // any two statements. The writing desk's rollback undoes the act too:
    // what the simulation recorded of it is taken back then.
    void actInside(const QSqlDatabase& db)
    {
        if (betweenOn_ || verifying_ || actInside_)
            return;
        const auto armed = laterAt_.find(db.connectionName());
        if (armed == laterAt_.end() || --armed.value() > 0)
            return;
        laterAt_.erase(armed);
        int self = -1;
        for (int i = 0; i < 3; ++i)
            if (desks_[i].connection == db.connectionName())
                self = i;
        if (self < 0 || desks_[self].dying)
            return;
        const int other = (self + 1 + pick(2)) % 3;
        if (desks_[other].dying)
            return;
        actInside_ = ActInside{db.connectionName(), Sql::Transaction::depth(db.connectionName()), false, {},
                               int(result_.steps.size())};
        betweenOn_ = true;
        const QSqlDatabase own = desks_[other].db;
        const std::optional<MsgBox::Result> finding = operator_.finding;
        const QHash<QString, QString> typed = operator_.typed;
        const auto back = qScopeGuard([&] {
            desks_[other].db = own;
            operator_.finding = finding;
            operator_.typed = typed;
            betweenOn_ = false;
        });
        desks_[other].db = db;
        actingInside_ = true;
        const auto acted = qScopeGuard([&] { actingInside_ = false; });
        const QString prefix = QStringLiteral("inside %1's write: ").arg(desks_[self].name);
        ++result_.roads[QStringLiteral("inside a write")];
        as(other, [&] {
            const int r = pick(3);
            if (r == 0) {
                try {
                    desk().book = book(db, kOffice);
                    desk().bookStep = step_;
                    desk().book.removeIf([&](const BookLine& l) { return !unwritten(db, {l.entry.id}, l.entry.request.months); });
                } catch (const AppError& e) {
                    failed(QStringLiteral("reading the book"), e);
                    return;
                }
                if (desk().book.isEmpty())
                    note(QStringLiteral("-"), QStringLiteral("read book"), QStringLiteral("nothing it has not written"));
                else
                    giveFinding();
            } else if (r == 1) {
                answerInside(other, own);
            } else {
                cash();
            }
        });
        for (int k = actInside_->firstStep; k < result_.steps.size(); ++k)
            result_.steps[k] = prefix + result_.steps[k];
    }

    // The office as committed, read on a connection of its own: what
    // another desk on the server reads while a desk's transaction is open.
    // A row that transaction has written is locked until it ends: another
    // desk acts inside it only on rows it has not written.
    void openCommitted()
    {
        committed_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), tag_ + QStringLiteral("committed"));
        committed_.setDatabaseName(path_);
        committed_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!committed_.open())
            throw Sql::errorOf(committed_.lastError());
        Dialect::prepareEmbedded(committed_);
    }
    void closeCommitted()
    {
        const QString name = committed_.connectionName();
        Sql::forgetStatements(committed_);
        committed_.close();
        committed_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Whether the journal rows `ids`, the months `months` and their holds
    // stand in the writing desk's transaction as committed.
    bool unwritten(const QSqlDatabase& writing, const QList<qint64>& ids, const QList<qint64>& months)
    {
        QList<std::pair<QString, QVariantList>> reads;
        for (const qint64 id : ids)
            reads << std::pair{QStringLiteral("SELECT * FROM 外部请求日志 WHERE ID = ?"), QVariantList{id}}
                  << std::pair{QStringLiteral("SELECT * FROM 外部请求占用 WHERE 请求ID = ? ORDER BY 类别, 对象ID"), QVariantList{id}};
        for (const qint64 m : months)
            reads << std::pair{QStringLiteral("SELECT * FROM WYZJ WHERE ZJ_ID = ?"), QVariantList{m}}
                  << std::pair{QStringLiteral("SELECT * FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = ?"), QVariantList{QStringLiteral("月份"), m}};
        for (const auto& [sql, values] : reads)
            if (rowsOf(writing, sql, values) != rowsOf(committed_, sql, values))
                return false;
        return true;
    }
    // The numbers free both in the writing desk's transaction and as
    // committed, held (or not) in both alike: a hold the writing desk has
    // taken off and not yet committed stands at every other desk.
    QList<TicketStock::FreeNumber> freeAsCommitted(const QSqlDatabase& writing, const QList<TicketStock::FreeNumber>& free)
    {
        QSet<qint64> committed;
        for (const TicketStock::FreeNumber& f : TicketStock::freeNumbers(committed_, kBook))
            committed.insert(f.id);
        const QString held = QStringLiteral("SELECT * FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = ?");
        QList<TicketStock::FreeNumber> out;
        for (const TicketStock::FreeNumber& f : free)
            if (committed.contains(f.id) && rowsOf(writing, held, {QStringLiteral("票据"), f.id}) ==
                                                 rowsOf(committed_, held, {QStringLiteral("票据"), f.id}))
                out << f;
        return out;
    }

    // The end of an answer another desk's program hears, written on the
    // connection it acts on (its adaptor's own given back after).
    void answerInside(int other, const QSqlDatabase& own)
    {
        QList<int> heard;
        for (int k = 0; k < late_.size(); ++k) {
            const Carried& c = carried_[late_[k].carried];
            // The scan's and the e-invoice's adaptors write through the
            // connection they are given again (reconnect()).
            const bool follows = c.party == PartyKind::Scan || c.party == PartyKind::EInvoice;
            if (follows && c.desk == other && c.deskRun == desks_[other].run && c.back.requestId() != 0 && !c.adaptor.expired())
                heard << k;
        }
        if (heard.isEmpty()) {
            note(QStringLiteral("-"), QStringLiteral("late answer"), QStringLiteral("none heard here"));
            return;
        }
        const int k = heard[pick(int(heard.size()))];
        const Carried c = carried_[late_[k].carried];
        const std::shared_ptr<Adaptor> adaptor = c.adaptor.lock();
        try {
            const QList<qint64> months = read(desk().db, c.request).request.months;
            if (!unwritten(desk().db, {c.request}, months)) {
                note(partyName(c.party), QStringLiteral("late answer"), QStringLiteral("request %1 waits for the write").arg(c.request));
                return;
            }
        } catch (const AppError& e) {
            failed(QStringLiteral("reading a row"), e);
            return;
        }
        const LateAnswer l = late_.takeAt(k);
        int thing = l.thing;
        if (l.made)
            thing = make(c);
        // Undone with the writing desk: neither the party's answer nor what
        // it made with it happened; the answer is still to come.
        actInside_->undo << [this, k, l] {
            if (l.made)
                made_.removeLast();
            late_.insert(std::min<int>(k, int(late_.size())), l);
        };
        if (thing >= 0)
            reach(thing);
        const QString what = thing < 0 ? QStringLiteral("not made") : QStringLiteral("made ") + made_[thing].number;
        adaptor->reconnect(desk().db);
        const auto reconnected = qScopeGuard([&] { adaptor->reconnect(own); });
        try {
            const Answered a = reply(desk().db, c.request, From::Party,
                                     adaptor->read(thing >= 0 ? madeReply(made_[thing]) : notMadeReply(c.party)),
                                     adaptor->apply(), desk().userCode, Clock::now());
            note(partyName(c.party), QStringLiteral("late answer"),
                 QStringLiteral("request %1 of desk %2: %3 -> %4").arg(c.request).arg(desk().name, what, a.end.entry.outcome));
        } catch (const AppError& e) {
            failed(QStringLiteral("a late answer"), e);
        }
    }

    // The thing read in the party's records reached the program; undone
    // with the write another desk acts inside.
    void reach(int thing)
    {
        if (actingInside_ && !made_[thing].reached)
            actInside_->undo << [this, thing] { made_[thing].reached = false; };
        made_[thing].reached = true;
    }

    // Whether the act inside a desk's write stands: its transaction
    // committed, or rolled back (to before the act) and the act with it.
    void followActInside(const QSqlDatabase& db, const QString& sql)
    {
        if (!actInside_ || actInside_->connection != db.connectionName())
            return;
        const QString text = sql.trimmed().toUpper();
        if (text == QStringLiteral("COMMIT")) {
            actInside_->committing = true;
        } else if (text == QStringLiteral("ROLLBACK")) {
            undoActInside();
        } else if (text.startsWith(QStringLiteral("ROLLBACK TO SAVEPOINT TOLVANE_SP"))) {
            // The savepoint of a guard open when the other desk acted.
            const int level = text.mid(QStringLiteral("ROLLBACK TO SAVEPOINT TOLVANE_SP").size()).toInt();
            if (level < actInside_->depth)
                undoActInside();
        } else if (actInside_->committing || Sql::Transaction::depth(db.connectionName()) == 0) {
            actInside_.reset(); // committed
        }
    }
    // After a step: an act whose transaction is over stands if it committed.
    void settleActInside()
    {
        if (!actInside_ || Sql::Transaction::depth(actInside_->connection) > 0)
            return;
        if (actInside_->committing)
            actInside_.reset();
        else
            undoActInside();
    }
    void undoActInside()
    {
        const ActInside act = *std::exchange(actInside_, std::nullopt);
        for (auto it = act.undo.crbegin(); it != act.undo.crend(); ++it)
            (*it)();
        result_.steps << QStringLiteral("   (the act inside the write was undone with it)");
        ++result_.roads[QStringLiteral("inside a write, undone")];
    }

    // ---- the office's rows ---------------------------------------------------

    void seedOffice(const QSqlDatabase& db)
    {
        Sql::Transaction tx(db);
        Seed::add(db, Seed::Office{.code = kOffice, .name = QStringLiteral("东区管理处"), .dept = kDept, .商用物业 = 0});
        Seed::add(db, Seed::FeeItem{.code = kItem, .name = QStringLiteral("月租停车费")});
        Sql::exec(db, QStringLiteral("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信')"));
        Sql::exec(db, QStringLiteral("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额, 类别, 摘要, 项目, 单价, 数量) VALUES ('01', '普通发票', 8, 0, '发票', 1, 1, 1, 1)"));
        Sql::exec(db, QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, '01')"), {kBook});
        Sql::exec(db, QStringLiteral("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', ?)"), {kDept});
        Sql::exec(db, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', ?)"), {kBook});
        for (int n = 1; n <= o_.steps + 40; ++n) {
            const QString number = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
            ticketIds_.insert(kBook + QLatin1Char(' ') + number, Seed::add(db, Seed::Ticket{.book = kBook, .number = number}));
        }
        // The red letters' book is a tax-control book, as a refund offers it.
        Sql::exec(db, QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控) VALUES (?, '01', 1)"), {kNegativeBook});
        Sql::exec(db, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', ?)"), {kNegativeBook});
        for (int n = 1; n <= o_.steps; ++n) {
            const QString number = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
            ticketIds_.insert(kNegativeBook + QLatin1Char(' ') + number,
                              Seed::add(db, Seed::Ticket{.book = kNegativeBook, .number = number}));
        }
        Sql::exec(db, QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, '01')"), {kVatBook});
        Sql::exec(db, QStringLiteral("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', ?)"), {kVatBook});
        for (int n = 1; n <= o_.steps; ++n) {
            const QString number = QStringLiteral("9%1").arg(n, 7, 10, QLatin1Char('0'));
            ticketIds_.insert(kVatBook + QLatin1Char(' ') + number, Seed::add(db, Seed::Ticket{.book = kVatBook, .number = number}));
        }
        const QString amounts[] = {QStringLiteral("100.00"), QStringLiteral("150.00"), QStringLiteral("120.50")};
        for (int i = 1; i <= o_.registrations; ++i) {
            const qint64 dj = Seed::add(db, Seed::Registration{.id = i, .office = kOffice,
                                                               .space = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                                                               .plate = QStringLiteral("粤A%1").arg(i, 5, 10, QLatin1Char('0')),
                                                               .owner = QStringLiteral("车主%1").arg(i)});
            payers_ << dj;
            for (int m = 1; m <= 6; ++m)
                Seed::add(db, Seed::Month{.registration = dj, .month = QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0')),
                                          .item = kItem, .amount = amounts[i % 3]});
        }
        tx.commit();
    }

    // A payer's open months as the cashier lists them: ZJ_ID and amount.
    QList<std::pair<qint64, Decimal>> openMonths(qint64 dj)
    {
        QList<std::pair<qint64, Decimal>> out;
        for (const QVariantList& r : rowsOf(desk().db,
                                            QStringLiteral("SELECT ZJ_ID, ZJ_JE FROM WYZJ WHERE DJ_ID = ? AND ZJ_SKRQ IS NULL"
                                                           " AND 交易订单号 IS NULL AND 发票号码 IS NULL ORDER BY ZJ_CNY"),
                                            {dj}))
            out << std::pair{r[0].toLongLong(), Decimal::fromSql(r[1])};
        return out;
    }

    // ---- a step -------------------------------------------------------------

    void note(const QString& party, const QString& road, const QString& what)
    {
        const QString line = QStringLiteral("%1 %2 %3 %4: %5").arg(step_).arg(desk().name, party, road, what);
        result_.steps << line;
        ++result_.roads[road];
        if (party != QStringLiteral("-"))
            ++result_.roads[party + QLatin1Char(' ') + road];
        if (o_.trace)
            qInfo("%s", qPrintable(line));
    }

    void stepAt(int i)
    {
        const int r = pick(100);
        if (r < 35)
            request(i);
        else if (r < 50)
            answerLate();
        else if (r < 62)
            readBook();
        else if (r < 77)
            giveFinding();
        else if (r < 85)
            cash();
        else if (r < 90)
            killBetweenSteps(i);
        else
            moveClock();
    }
    // What another desk does between a desk's statements: nothing that
    // waits.
    void smallStep(int i, const QString& prefix)
    {
        const int steps = result_.steps.size();
        const int r = pick(5);
        if (r == 4) {
            const std::optional<MsgBox::Result> finding = operator_.finding;
            const QHash<QString, QString> typed = operator_.typed;
            request(i, true);
            operator_.finding = finding;
            operator_.typed = typed;
        } else if (r == 0)
            answerLate();
        else if (r == 1)
            giveFinding();
        else if (r == 2)
            cash();
        else
            moveClock();
        for (int k = steps; k < result_.steps.size(); ++k)
            result_.steps[k] = prefix + result_.steps[k];
    }

    void moveClock()
    {
        const int seconds = pick(4) == 0 ? 600 + pick(3600) : pick(90);
        serverShift_ += seconds;
        Dialect::shiftEmbeddedServerClock(serverShift_);
        setClock();
        note(QStringLiteral("-"), QStringLiteral("clock"), QStringLiteral("+%1 s").arg(seconds));
    }

    void killBetweenSteps(int i)
    {
        note(QStringLiteral("-"), QStringLiteral("kill"), QStringLiteral("run %1 killed, started again").arg(desks_[i].run));
        kill(i);
    }

    // ---- requests -----------------------------------------------------------

    Plan pickPlan()
    {
        const Plan plans[] = {Plan::InTimeMade, Plan::InTimeNotMade, Plan::LateMade, Plan::LateNotMade,
                              Plan::NeverMade,  Plan::NeverNotMade,  Plan::Twice,    Plan::TwiceOther};
        return plans[pick(8)];
    }

    // The party's reply for a thing made, or "not made".
    Delivery madeReply(const MadeThing& t) const
    {
        if (t.party == PartyKind::Wallet)
            return {true, "paid " + t.number.mid(1).toUtf8(), {}};
        if (t.party == PartyKind::Vat)
            return {true, FakeVatProgram::ResultLine(vatFileOf(t.request), true, t.number), {}};
        if (t.party == PartyKind::Scan)
            return {true, WebReplies::qrPaid({t.number, t.second, Sql::dateTimeText(t.at), t.amount.toString(2), QStringLiteral("o_abc")}), {}};
        return {true,
                WebReplies::eInvoiceIssued(QStringLiteral("<FP_DM>") + t.second + QStringLiteral("</FP_DM><FP_HM>") + t.number +
                                           QStringLiteral("</FP_HM><PDF_URL><![CDATA[http://fp.example/pdf?id=%1]]></PDF_URL>").arg(t.number)),
                {}};
    }
    Delivery notMadeReply(PartyKind p, qint64 request = 0) const
    {
        if (p == PartyKind::Wallet)
            return {true, "no", {}};
        if (p == PartyKind::Vat)
            return {true, FakeVatProgram::ResultLine(vatFileOf(request), false, {}), {}};
        return p == PartyKind::Scan ? Delivery{true, WebReplies::qrCode(102, QStringLiteral("余额不足")), {}}
                                    : Delivery{true, WebReplies::eInvoiceRefused(QStringLiteral("开具失败")), {}};
    }
    // The party makes a thing for request `c` now: in its records from now on.
    int make(const Carried& c)
    {
        ++numbers_;
        MadeThing t;
        t.party = c.party;
        t.request = c.request;
        t.amount = c.amount;
        t.at = QDateTime::currentDateTime().addSecs(serverShift_);
        t.at = t.at.addMSecs(-t.at.time().msec());
        t.step = step_;
        if (c.party == PartyKind::Scan) {
            t.number = QStringLiteral("42000%1").arg(numbers_, 6, 10, QLatin1Char('0'));
            t.second = QStringLiteral("SH%1").arg(numbers_, 6, 10, QLatin1Char('0'));
        } else if (c.party == PartyKind::Print) {
            t.number = c.number;
            t.second = c.book;
        } else if (c.party == PartyKind::Refund) {
            // The red letter: on the program's next negative blank.
            t.number = QStringLiteral("%1").arg(++negatives_, 8, 10, QLatin1Char('0'));
            t.second = kNegativeBook;
        } else if (c.party == PartyKind::Vat) {
            // On the VAT program's next blank.
            t.number = QStringLiteral("9%1").arg(++vatPrints_, 7, 10, QLatin1Char('0'));
            t.second = kVatBook;
        } else if (c.party == PartyKind::Wallet) {
            t.number = QStringLiteral("T%1").arg(numbers_, 6, 10, QLatin1Char('0'));
            t.second = QStringLiteral("M%1").arg(numbers_, 6, 10, QLatin1Char('0'));
        } else {
            t.number = QStringLiteral("%1").arg(numbers_, 8, 10, QLatin1Char('0'));
            t.second = kInvoiceCode;
        }
        made_ << t;
        return int(made_.size()) - 1;
    }

    std::shared_ptr<Adaptor> adaptorFor(PartyKind p, qint64 dj, const QList<std::pair<qint64, Decimal>>& months,
                                        Contract::FakeCarrier& carrier)
    {
        const QString payer = QStringLiteral("车主%1【粤A%2】").arg(dj).arg(dj, 5, 10, QLatin1Char('0'));
        QList<qint64> ids;
        for (const auto& m : months)
            ids << m.first;
        if (p == PartyKind::Wallet)
            return walletFor(dj, payer, months, carrier);
        if (p == PartyKind::Vat)
            return vatFor(dj, payer, months, carrier);
        if (p == PartyKind::Scan) {
            WebStore::QrRecord record;
            record.officeCode = kOffice;
            record.wallet = QStringLiteral("微信");
            record.djId = dj;
            record.months = ids;
            for (const auto& m : months)
                record.listed.insert(m.first, m.second);
            return std::make_shared<CarriedBy<Cashier::QrPaymentParty>>(carrier, desk().db, record,
                                                                         QStringLiteral("1345678%1").arg(step_, 5, 10, QLatin1Char('0')),
                                                                         payer, desk().userCode, nullptr, QString());
        }
        WebStore::EInvoiceRecord record;
        record.c = collectionOf(dj, months);
        record.c.payer = payer;
        return std::make_shared<CarriedBy<Cashier::EInvoiceParty>>(carrier, desk().db, record, Cashier::EInvoiceRequest{}, ids,
                                                                    desk().userCode, nullptr, QString());
    }

    // The interface file a VAT request was exported as.
    QString vatFileOf(qint64 request) const
    {
        return Vat::FileNumberOf(OutsideRequests::read(desks_[current_].db, request).request.code);
    }

    // The VAT file's party as the VAT dialog makes it, its file exchange
    // faked: an export of the payer's months, its prints looked for in the
    // VAT book, located while its window is there.
    class CarriedVat final : public VatFileParty {
    public:
        CarriedVat(const QSqlDatabase& db, const Request& r, const Check& check, Contract::FakeCarrier& c)
            : VatFileParty(db, r, std::make_shared<FileVatProgram>(), check), carrier_(c)
        {
        }
        Sending send(const Back& back) override { return carrier_.carry(back); }
        int waitMs() const override { return carrier_.waitMs; }

    private:
        Contract::FakeCarrier& carrier_;
    };
    // The cashier's collection of the payer's months, as its window enters it.
    CashierStore::Collection collectionOf(qint64 dj, const QList<std::pair<qint64, Decimal>>& months)
    {
        CashierStore::Collection c;
        c.officeCode = kOffice;
        c.deptCode = kDept;
        c.djId = dj;
        c.payer = QStringLiteral("车主%1").arg(dj);
        c.method = QStringLiteral("现金");
        c.userName = c.issuer = c.collector = desk().userCode;
        c.receiptDate = c.issueDate = c.today = Clock::today();
        QHash<QString, Cashier::InvoiceLine> lines;
        for (const auto& m : months) {
            Cashier::InvoiceLine& line = lines[m.second.toString(2)];
            line.项目 = QStringLiteral("月租停车费");
            line.收费项目代号 = kItem;
            line.数量 += 1;
            line.单价 = m.second;
            line.金额 += m.second;
            line.不含税金额 += m.second;
            c.total += m.second;
            c.months << std::pair{m.first, m.second};
            c.listed.insert(m.first, m.second);
        }
        c.lines = lines.values();
        return c;
    }
    std::shared_ptr<Adaptor> vatFor(qint64 dj, const QString& payer, const QList<std::pair<qint64, Decimal>>& months,
                                    Contract::FakeCarrier& carrier)
    {
        Request r;
        r.office = kOffice;
        r.registrationId = dj;
        r.payer = payer;
        for (const auto& m : months) {
            r.months << m.first;
            r.amount += m.second;
        }
        r.operatorCode = desk().userCode;
        // The months checked by the collection's own transitions as the
        // file is journaled, as the cashier's dialog checks them.
        WebStore::EInvoiceRecord check;
        check.c = collectionOf(dj, months);
        const QSqlDatabase db = desk().db;
        auto party = std::make_shared<CarriedVat>(db, r, [db, check] { return WebStore::checkInvoiceMonths(db, check); }, carrier);
        VatFileParty::File file;
        ++vatFiles_;
        file.fileNumber = QStringLiteral("888%1").arg(vatFiles_, 8, 10, QLatin1Char('0'));
        file.start = vatFiles_;
        file.books = {kVatBook};
        party->prepare(file);
        // Located while the window that exported it is there.
        const QPointer<QWidget> window = desk().windows.isEmpty() ? nullptr : desk().windows.last().get();
        party->locatedBy([window] { return !window.isNull(); });
        return party;
    }

    // The VAT dialog locates a print of its file in the VAT book and the
    // cashier records the collection on that ticket; or the dialog is
    // closed first (now and then), the print left unlocated.
    void locateVat(const Matched& matched, const Reply& reply, qint64 id, qint64 payer,
                   const QList<std::pair<qint64, Decimal>>& months)
    {
        if (!matched)
            return;
        try {
            if (!fresh_ && chance(15)) {
                matched.leaveUnknown();
                note(partyName(PartyKind::Vat), QStringLiteral("left"), QStringLiteral("request %1: print %2 not located").arg(id).arg(reply.made.number));
                return;
            }
            const QString book = reply.made.book.isEmpty() ? kVatBook : reply.made.book;
            const qint64 ticket = ticketIds_.value(book + QLatin1Char(' ') + reply.made.number);
            const VatStore::Completion done =
                VatStore::complete(desk().db, kOffice, std::nullopt, book, reply.made.number, ticket, matched, true);
            QString what = done == VatStore::Completion::Done ? QStringLiteral("located") : QStringLiteral("not located (%1)").arg(int(done));
            // Not located: the dialog is closed on it.
            if (done != VatStore::Completion::Done && matched.open())
                matched.leaveUnknown();
            if (done == VatStore::Completion::Done)
                for (MadeThing& t : made_)
                    if (t.party == PartyKind::Vat && t.number == reply.made.number)
                        t.reached = true;
            if (done == VatStore::Completion::Done) {
                CashierStore::Collection c = collectionOf(payer, months);
                c.kind = Cashier::NumberedType;
                c.book = book;
                c.number = reply.made.number;
                c.printed = true;
                c.ticketId = ticket;
                c.requestId = id;
                c.userCode = desk().userCode;
                c.now = Clock::now();
                const CashierStore::RecordResult r = CashierStore::recordCollection(desk().db, c);
                what += r.outcome == CashierStore::Recorded::Done ? QStringLiteral(", collection recorded")
                                                                  : QStringLiteral(", collection refused");
            }
            note(partyName(PartyKind::Vat), QStringLiteral("locate"), QStringLiteral("request %1, print %2: %3").arg(id).arg(reply.made.number).arg(what));
        } catch (const AppError& e) {
            // The dialog's own refusal, told as it is (a number on record
            // for another file): the dialog closed on it.
            if (e.number() != ErrNo::InvalidUse) {
                failed(QStringLiteral("locating a VAT print"), e);
                return;
            }
            note(partyName(PartyKind::Vat), QStringLiteral("locate"),
                 QStringLiteral("request %1, print %2: refused (%3)").arg(id).arg(reply.made.number, e.description()));
            if (matched.open())
                matched.leaveUnknown();
        }
    }
    // The VAT dialog after its run: a print read, located; an earlier file
    // found printed, its print (as the operator read it) located.
    void vatAfterRun(const Asked& asked, qint64 payer, const QList<std::pair<qint64, Decimal>>& months)
    {
        if (asked.end == Asked::End::Found) {
            if (!asked.matched)
                return;
            if (planned_ < 0) {
                asked.matched.leaveUnknown();
                return;
            }
            Reply r;
            r.made.book = kVatBook;
            r.made.number = made_[planned_].number;
            locateVat(asked.matched, r, asked.matched.id(), payer, months);
        } else if (asked.toMatch) {
            locateVat(asked.matched, asked.reply, asked.id, payer, months);
        }
    }
    // A VAT file printed and not heard: the operator, reading the print in
    // the VAT program's records, exports the same payment again; its
    // dialog asks of the earlier file first, and he locates its print.
    void exportAgain(const BookLine& line)
    {
        const Entry& e = line.entry;
        QList<std::pair<qint64, Decimal>> months;
        for (const qint64 m : e.request.months)
            for (const QVariantList& r : rowsOf(desk().db, QStringLiteral("SELECT ZJ_JE FROM WYZJ WHERE ZJ_ID = ?"), {m}))
                months << std::pair{m, Decimal::fromSql(r[0])};
        desk().windows << std::make_shared<QWidget>();
        QWidget* const window = desk().windows.last().get();
        auto carrier = std::make_shared<Contract::FakeCarrier>();
        const std::shared_ptr<Adaptor> adaptor = vatFor(e.request.registrationId, e.request.payer, months, *carrier);
        // Asked anew (the earlier found not printed after all): not printed.
        carrier->onCarry = [this, weak = std::weak_ptr<Contract::FakeCarrier>(carrier)](const Back& b) {
            weak.lock()->inSend = notMadeReply(PartyKind::Vat, b.requestId());
        };
        operator_.finding.reset();
        operator_.typed.clear();
        QString saw;
        try {
            if (const std::optional<Entry> earlier = Host::earlier(desk().db, *adaptor))
                planFinding(*earlier);
            const Asked asked = Host::run(desk().db, window, adaptor);
            saw = endText(asked);
            vatAfterRun(asked, e.request.registrationId, months);
        } catch (const AppError& err) {
            failed(QStringLiteral("exporting a VAT file again"), err);
        }
        operator_.finding.reset();
        operator_.typed.clear();
        note(partyName(PartyKind::Vat), QStringLiteral("export again"), QStringLiteral("request %1 printed, not heard: %2").arg(e.id).arg(saw));
    }
    // The late prints heard for a window of this desk's run, located now.
    void locateHeard()
    {
        for (int k = 0; k < toLocate_.size();) {
            const ToLocate l = toLocate_[k];
            if (desks_[l.desk].run != l.run) {
                toLocate_.removeAt(k); // its window went with its program
                continue;
            }
            if (l.desk != current_) {
                ++k;
                continue;
            }
            toLocate_.removeAt(k);
            locateVat(l.matched, l.reply, l.id, l.payer, l.months);
        }
    }

    // The wallet's payment of the months: the same months of the payer asked
    // again are the same payment.
    std::shared_ptr<Adaptor> walletFor(qint64 dj, const QString& payer, const QList<std::pair<qint64, Decimal>>& months,
                                       Contract::FakeCarrier& carrier)
    {
        TestWallet::Asked asked;
        asked.registration = dj;
        asked.office = kOffice;
        asked.payer = payer;
        asked.operatorCode = desk().userCode;
        QList<qint64> sorted;
        for (const auto& m : months) {
            asked.months << m.first;
            asked.amount += m.second;
            sorted << m.first;
        }
        std::sort(sorted.begin(), sorted.end());
        asked.code = QStringLiteral("W-%1-%2").arg(dj).arg(idsText(sorted));
        return std::make_shared<TestWallet>(asked, carrier, desk().db);
    }
    // The months listed, as the window reads them.
    void readListed()
    {
        QList<qint64> ids;
        for (const auto& m : desk().listed)
            ids << m.first;
        desk().listedRead = TaxStore::monthsAsRead(desk().db, ids);
    }
    PartyKind pickParty()
    {
        const PartyKind kinds[] = {PartyKind::Scan,  PartyKind::EInvoice, PartyKind::Wallet,
                                   PartyKind::Print, PartyKind::Refund,   PartyKind::Vat};
        return kinds[pick(6)];
    }


    // ---- the tax program: prints and refunds ------------------------------
    //
    // Its window drives the program and the operator says what came out,
    // within the send: it is never late and never answers twice. The
    // program prints on the paper the operator chose (the ticket the request
    // holds) and keeps what it printed: the truth the oracle holds the
    // ticket books to.

    // What became of a run at the tax program.
    struct TaxRoad {
        const char* name;
        bool printed;   // the program printed (the invoice, the red letter)
        int came;       // TaxPrintCame::Kind or TaxRefundCame::Kind as int; -1: the desk killed at the wait
        bool confirm = true; // a red letter read: confirmed in the window's second step
    };
    TaxRoad printRoad(bool between)
    {
        using K = TaxPrintCame::Kind;
        static const TaxRoad roads[] = {
            {"printed", true, int(K::Printed)},
            {"printed", true, int(K::Printed)},
            {"printed, its number not read", true, int(K::NoNumber)},
            {"printed not right", true, int(K::PrintedWrongly)},
            {"not printed", false, int(K::NotWorked)},
            {"stopped before printing", false, int(K::Stopped)},
            {"window closed, printed", true, int(K::Closed)},
            {"killed at the print", true, -1},
            {"killed before printing", false, -1},
        };
        if (between)
            return roads[chance(50) ? 0 : 4];
        return roads[pick(int(std::size(roads)))];
    }
    TaxRoad refundRoad(bool between)
    {
        using K = TaxRefundCame::Kind;
        static const TaxRoad roads[] = {
            {"red-lettered", true, int(K::RedLettered)},
            {"red-lettered", true, int(K::RedLettered)},
            {"red-lettered, window closed unconfirmed", true, int(K::RedLettered), false},
            {"red-lettered, not done", true, int(K::NotDone)},
            {"not right", false, int(K::NotRight)},
            {"not worked", false, int(K::NotWorked)},
            {"window closed, red-lettered", true, int(K::Closed)},
            {"killed at the refund", true, -1},
            {"killed before the red letter", false, -1},
        };
        if (between)
            return roads[chance(50) ? 0 : 5];
        return roads[pick(int(std::size(roads)))];
    }
    Delivery taxCame(PartyKind p, const TaxRoad& road, const QString& book, const QString& number) const
    {
        if (p == PartyKind::Print) {
            const auto k = TaxPrintCame::Kind(road.came);
            const bool named = k == TaxPrintCame::Kind::Printed || k == TaxPrintCame::Kind::PrintedWrongly;
            return {true, TaxPrintCame{k, named ? book : QString(), named ? number : QString()}.bytes(), {}};
        }
        const auto k = TaxRefundCame::Kind(road.came);
        const bool named = k == TaxRefundCame::Kind::RedLettered;
        return {true, TaxRefundCame{k, named ? book : QString(), named ? number : QString()}.bytes(), {}};
    }

    // The print's adaptor and the refund's, their window-driver run faked.
    class CarriedPrint final : public TaxPrintParty {
    public:
        CarriedPrint(const QSqlDatabase& db, const Request& r, const QList<Ledger::Month>& read, Contract::FakeCarrier& c)
            : TaxPrintParty(db, r, TaxPrintParty::Desk{.monthsRead = read}), carrier_(c)
        {
        }
        Sending send(const Back& back) override { return carrier_.carry(back); }
        int waitMs() const override { return carrier_.waitMs; }

    private:
        Contract::FakeCarrier& carrier_;
    };
    using CarriedRefund = Contract::CarriedRefund;

    // A print of the months on a free ticket of the book, from the cashier
    // or the settlement's steps; recorded by its caller once printed.
    void print(int i, bool between, qint64 payer, const QList<std::pair<qint64, Decimal>>& months)
    {
        // The free numbers as the window lists them: now, or as it listed
        // them some steps ago (one printed, issued or voided since).
        QList<TicketStock::FreeNumber> free = desk().freeListed;
        if (free.isEmpty() || !chance(30)) {
            try {
                free = TaxStore::freeNumbers(desk().db, kBook);
            } catch (const AppError& e) {
                failed(QStringLiteral("listing the free tickets"), e);
                return;
            }
            desk().freeListed = free;
        }
        if (free.isEmpty()) {
            note(partyName(PartyKind::Print), QStringLiteral("request"), QStringLiteral("no free ticket"));
            return;
        }
        const TicketStock::FreeNumber ticket = free[pick(std::min<int>(3, int(free.size())))];
        Request r;
        r.office = kOffice;
        r.registrationId = payer;
        r.payer = QStringLiteral("车主%1").arg(payer);
        for (const auto& m : months) {
            r.months << m.first;
            r.amount += m.second;
        }
        r.tickets = {ticket.id};
        r.code = kBook + QLatin1Char(' ') + ticket.number;
        r.operatorCode = desk().userCode;
        auto carrier = std::make_shared<Contract::FakeCarrier>();
        const auto adaptor = std::make_shared<CarriedPrint>(desk().db, r, desk().listedRead, *carrier);
        taxRun(i, PartyKind::Print, printRoad(between), r, adaptor, carrier, kBook, ticket.number,
               [this, payer, months](const Asked& asked) { recordPrinted(asked, payer, months); });
    }

    // The refund of an invoice the program printed earlier, as the operator
    // reads it in the program's records: mostly one still set aside.
    void refund(int i, bool between)
    {
        QList<int> printed, free;
        try {
            for (int t = 0; t < made_.size(); ++t)
                if (made_[t].party == PartyKind::Print) {
                    printed << t;
                    if (!TicketStock::freeNumbersOf(desk().db, made_[t].second, made_[t].number).isEmpty())
                        free << t;
                }
        } catch (const AppError& e) {
            failed(QStringLiteral("reading the printed invoices"), e);
            return;
        }
        const QList<int>& from = !free.isEmpty() && chance(80) ? free : printed;
        if (from.isEmpty()) {
            note(partyName(PartyKind::Refund), QStringLiteral("request"), QStringLiteral("nothing printed to refund"));
            return;
        }
        const MadeThing t = made_[from[pick(int(from.size()))]];
        const Entry print = read(desk().db, t.request);
        Request r;
        r.office = kOffice;
        r.registrationId = print.request.registrationId;
        r.payer = print.request.payer;
        r.tickets = {print.request.tickets.value(0)};
        r.amount = t.amount;
        r.code = QStringLiteral("退 ") + t.second + QLatin1Char(' ') + t.number;
        r.operatorCode = desk().userCode;
        auto carrier = std::make_shared<Contract::FakeCarrier>();
        const auto adaptor = std::make_shared<CarriedRefund>(desk().db, r, &noSteps_, *carrier);
        taxRun(i, PartyKind::Refund, refundRoad(between), r, adaptor, carrier, kNegativeBook, QString(),
               [this, adaptor, printId = t.request](const Asked& asked) {
                   const bool before = read(desk().db, printId).settlement == Settlement::RedLettered;
                   confirmRedLetter(asked, *adaptor);
                   // The print kept unapplied handed its ticket to the refund,
                   // and the red letter settled it.
                   if (!before && read(desk().db, printId).settlement == Settlement::RedLettered)
                       ++result_.roads[QStringLiteral("tax refund: print handed over")];
               });
    }

    // A print made and kept unapplied hands its ticket to its refund: the
    // refund is never refused as held by the very print it refunds.
    void refundRefusedByItsPrint(const Request& r, const Asked& asked)
    {
        if (r.tickets.isEmpty())
            return;
        // Refused for the hold alone (a ticket voided meanwhile, say by a
        // finding inside this write and undone with it, is refused rightly).
        if (!asked.refused || !asked.refused->text.startsWith(QStringLiteral("所选票据已被一笔外部请求占用")))
            return;
        const TicketStock::Ticket ticket = TicketStock::read(desk().db, r.tickets[0]);
        if (ticket.heldBy == 0)
            return;
        const Entry holder = read(desk().db, ticket.heldBy);
        if (holder.request.party == Party::TaxPrint && holder.state == State::Done && holder.unapplied && !holder.recording &&
            holder.settlement == Settlement::None && holder.made.number.trimmed() == ticket.number.trimmed())
            oracleSaw(QStringLiteral("the refund %1 is refused, its ticket held by request %2, the print it refunds: %3")
                          .arg(r.code)
                          .arg(holder.id)
                          .arg(asked.refused->text));
    }

    // The run of a print or a refund: the program prints (or not) as the
    // road says, the operator says what came out; `after` is what its
    // window does with what came.
    void taxRun(int i, PartyKind p, const TaxRoad& road, const Request& r, const std::shared_ptr<Adaptor>& adaptor,
                const std::shared_ptr<Contract::FakeCarrier>& carrier, const QString& book, const QString& number,
                const std::function<void(const Asked&)>& after)
    {
        desk().windows << std::make_shared<QWidget>();
        QWidget* const window = desk().windows.last().get();
        const int run = desk().run;
        const bool killed = road.came < 0;
        carrier->waitMs = killed ? 60000 : 5;
        carrier->onCarry = [=, this, weak = std::weak_ptr<Contract::FakeCarrier>(carrier)](const Back& b) {
            const std::shared_ptr<Contract::FakeCarrier> carrier = weak.lock();
            Carried c;
            c.party = p;
            c.desk = i;
            c.deskRun = run;
            c.request = b.requestId();
            c.amount = r.amount;
            c.carrier = carrier;
            c.back = b;
            c.carriedAt = step_;
            c.book = book;
            c.number = number;
            carried_ << c;
            const int thing = road.printed ? make(c) : -1;
            if (killed) {
                carrier->duringWait = [this, i, p](const Back& back) { atTheWait(i, AtWait::Kill, back, std::nullopt, p); };
                return;
            }
            const Delivery came = taxCame(p, road, thing >= 0 ? made_[thing].second : book,
                                          thing >= 0 ? made_[thing].number : number);
            // The operator read its number off the paper as he said so.
            if (thing >= 0 && !TaxPrintCame::of(came.bytes).value_or(TaxPrintCame{}).number.isEmpty())
                made_[thing].reached = true;
            if (thing >= 0 && !TaxRefundCame::of(came.bytes).value_or(TaxRefundCame{}).number.isEmpty())
                made_[thing].reached = true;
            carrier->inSend = came;
        };

        operator_.finding.reset();
        operator_.typed.clear();
        // Another desk's run between this one's statements reads its own.
        const auto outer = qScopeGuard([this, was = planned_] { planned_ = was; });
        planned_ = -1;
        try {
            if (const std::optional<Entry> e = Host::earlier(desk().db, *adaptor))
                planFinding(*e);
        } catch (const AppError& e) {
            failed(QStringLiteral("reading the earlier request"), e);
            return;
        }
        QString saw;
        std::optional<Asked> asked;
        try {
            asked = Host::run(desk().db, window, adaptor, [this, i, run](const Late& l) {
                if (l.error && desks_[i].run == run)
                    oracleSaw(QStringLiteral("a late answer to request %1 could not be written: %2").arg(l.id).arg(l.error->description()));
            });
            saw = endText(*asked);
            if (asked->error && !desks_[i].dying && desks_[i].run == run)
                oracleSaw(QStringLiteral("the answer to request %1 could not be written: %2").arg(asked->id).arg(asked->error->description()));
        } catch (const AppError& e) {
            if (!desks_[i].dying && desks_[i].run == run)
                failed(QStringLiteral("the run"), e);
            saw = QStringLiteral("thrown: ") + e.description();
        }
        note(partyName(p), QStringLiteral("request"),
             QStringLiteral("%1 %2, registration %3, %4 month(s), %5: %6")
                 .arg(r.code)
                 .arg(idsText(r.tickets))
                 .arg(r.registrationId)
                 .arg(r.months.size())
                 .arg(QString::fromLatin1(road.name), saw));
        ++result_.roads[partyName(p) + QStringLiteral(": ") + QString::fromLatin1(road.name)];
        if (p == PartyKind::Refund && asked && asked->end == Asked::End::Refused)
            refundRefusedByItsPrint(r, *asked);
        operator_.finding.reset();
        operator_.typed.clear();
        if (desks_[i].dying) {
            kill(i);
            return;
        }
        if (asked && !asked->error) {
            if (!road.confirm && asked->toMatch) {
                // The window closed before the number was confirmed.
                desk().windows.removeAll(desk().windows.last());
                note(partyName(p), QStringLiteral("left"), QStringLiteral("request %1 closed unconfirmed").arg(asked->id));
                return;
            }
            after(*asked);
        }
    }

    // A print kept unapplied red-lettered in the tax program itself, its
    // red letter recorded from the book: the negative book and number typed
    // as read off the program's records. False when the book offers no red
    // letter for it now.
    bool redLetterFromBook(const BookLine& line)
    {
        const std::optional<Offer> offer = offerOf(line, Finding::RedLettered);
        if (!offer)
            return false;
        // The program prints it on its next negative blank.
        MadeThing t;
        t.party = PartyKind::Refund;
        t.request = line.entry.id;
        t.number = QStringLiteral("%1").arg(++negatives_, 8, 10, QLatin1Char('0'));
        t.second = kNegativeBook;
        t.amount = line.entry.request.amount;
        t.step = step_;
        t.reached = true;
        type(t);
        const std::optional<Made> typed = readNumbers(*offer, line.entry);
        operator_.typed.clear();
        const qint64 id = line.entry.id;
        if (!typed) {
            note(partyName(PartyKind::Print), QStringLiteral("book red letter"),
                 QStringLiteral("request %1: red letter %2, the numbers typed not taken").arg(id).arg(t.number));
            return true;
        }
        try {
            const Written w = writeFinding(desk().db, line, Finding::RedLettered, *typed, desk().userCode, Clock::now());
            if (w.written)
                bookRedLetters_ << t;
            note(partyName(PartyKind::Print), QStringLiteral("book red letter"),
                 QStringLiteral("request %1 (book read at step %2): red letter %3 -> %4%5")
                     .arg(id)
                     .arg(desk().bookStep)
                     .arg(t.number, w.written ? QStringLiteral("written") : QStringLiteral("not written"),
                          w.text.isEmpty() ? QString() : QStringLiteral(" (") + w.text + QLatin1Char(')')));
        } catch (const AppError& e) {
            failed(QStringLiteral("a red letter from the book"), e);
        }
        return true;
    }

    // The print's caller records the invoice printed (the settlement's
    // ticket on its months) for the request still recording it; refused,
    // its number is set aside as misprinted. Now and then the desk is
    // killed first: nobody records it.
    void recordPrinted(const Asked& asked, qint64 payer, const QList<std::pair<qint64, Decimal>>& months)
    {
        using End = Asked::End;
        Entry row;
        if (asked.end == End::Answered && asked.reply.recording && asked.answered.end.ended == Ended::Moved &&
            asked.answered.end.entry.recording)
            row = asked.answered.end.entry;
        else if (asked.end == End::Found && !asked.answered.end.unapplied && asked.answered.end.entry.recording)
            row = asked.answered.end.entry;
        else
            return;
        if (chance(10)) {
            note(partyName(PartyKind::Print), QStringLiteral("kill"),
                 QStringLiteral("request %1 printed, desk killed before recording it").arg(row.id));
            kill(current_);
            return;
        }
        try {
            SettlementStepsStore::InvoiceRecording rec;
            const QList<TicketStock::FreeNumber> ticket = TicketStock::freeNumbersOf(desk().db, row.made.book, row.made.number);
            rec.issue.ticketId = ticket.size() == 1 ? ticket.first().id : row.request.tickets.value(0);
            rec.issue.book = row.made.book;
            rec.issue.number = row.made.number;
            rec.issue.deptCode = kDept;
            rec.issue.issueDate = rec.issue.receiptDate = Clock::today();
            rec.issue.payer = row.request.payer;
            rec.issue.issuer = rec.issue.collector = desk().userCode;
            rec.issue.amount = row.request.amount;
            rec.issue.method = QStringLiteral("现金");
            rec.registrationId = qint32(payer);
            for (const auto& m : months) {
                rec.collectedMonths << m.first;
                rec.listed.insert(m.first, m.second);
            }
            rec.today = Clock::today();
            rec.userCode = desk().userCode;
            rec.requestId = row.id;
            rec.now = Clock::now();
            Ledger::Result held;
            QString unrecorded;
            const auto outcome = SettlementStepsStore::recordInvoice(desk().db, rec, &held, &unrecorded);
            QString what = outcome == SettlementStepsStore::Outcome::Done ? QStringLiteral("recorded")
                                                                           : QStringLiteral("refused (%1)").arg(int(outcome));
            if (outcome != SettlementStepsStore::Outcome::Done) {
                const bool voided = SettlementStepsStore::voidMisprinted(
                    desk().db, ::Settlement::IssuedTicket{row.made.book, row.made.number, rec.issue.ticketId, row.id},
                    Clock::today(), desk().userCode, unrecorded);
                what += voided ? QStringLiteral(", its number voided as misprinted") : QStringLiteral(", set aside");
            }
            note(partyName(PartyKind::Print), QStringLiteral("record"), QStringLiteral("request %1: %2").arg(row.id).arg(what));
        } catch (const AppError& e) {
            failed(QStringLiteral("recording a print"), e);
        }
    }

    // The refund's window confirms the red letter read (or, for an earlier
    // refund found made, the one the operator read in the program's
    // records) in its second step.
    void confirmRedLetter(const Asked& asked, TaxRefundParty& refund)
    {
        QString book, number;
        if (asked.toMatch) {
            book = asked.reply.made.book;
            number = asked.reply.made.number;
        } else if (asked.end == Asked::End::Found && asked.matched && planned_ >= 0) {
            book = made_[planned_].second;
            number = made_[planned_].number;
        } else {
            return;
        }
        try {
            const TaxStore::Recorded r = TaxStore::confirmRedLetter(desk().db, asked.matched, refund, book, number);
            note(partyName(PartyKind::Refund), QStringLiteral("confirm"),
                 QStringLiteral("request %1, red letter %2: %3").arg(asked.id).arg(number).arg(int(r)));
        } catch (const AppError& e) {
            failed(QStringLiteral("confirming a red letter"), e);
        }
    }

    // between: another desk's request taken between a desk's statements,
    // answered within its send (nothing waits there).
    void request(int i, bool between = false)
    {
        const PartyKind p = pickParty();
        if (p == PartyKind::Refund) {
            refund(i, between);
            return;
        }
        const qint64 dj = payers_[pick(int(payers_.size()))];
        // The months as the window lists them: now, or as listed some steps
        // ago (the same months asked again after an earlier request).
        QList<std::pair<qint64, Decimal>> months;
        if (between && !busyMonths_.isEmpty()) {
            // Mostly on the months the other desk is writing.
            months = busyMonths_;
            desk().listedPayer = busyPayer_;
            desk().listed = months;
            readListed();
        } else if (desk().listedPayer != 0 && chance(40)) {
            months = desk().listed;
        } else {
            months = openMonths(dj);
            const int n = months.isEmpty() ? 0 : 1 + pick(std::min<int>(2, int(months.size())));
            months = months.mid(0, n);
            desk().listedPayer = dj;
            desk().listed = months;
            readListed();
        }
        if (months.isEmpty()) {
            note(partyName(p), QStringLiteral("request"), QStringLiteral("nothing open for registration %1").arg(dj));
            return;
        }
        const qint64 payer = desk().listedPayer;
        if (p == PartyKind::Print) {
            print(i, between, payer, months);
            return;
        }
        const Plan plan = between ? (chance(50) ? Plan::InTimeMade : Plan::InTimeNotMade) : pickPlan();
        const int w = between ? 9 : pick(10);
        const AtWait atWait = w == 0 ? AtWait::Kill : w == 1 ? AtWait::Close : w == 2 ? AtWait::Quit : AtWait::Nothing;

        // The window that asks, open until the operator closes it or the
        // program goes.
        desk().windows << std::make_shared<QWidget>();
        QWidget* const window = desk().windows.last().get();
        auto carrier = std::make_shared<Contract::FakeCarrier>();
        const std::shared_ptr<Adaptor> adaptor = adaptorFor(p, payer, months, *carrier);
        const int run = desk().run;
        Decimal amount;
        for (const auto& m : months)
            amount += m.second;

        // The party: what it makes and when it answers, decided as the
        // request reaches it.
        carrier->waitMs = atWait == AtWait::Nothing ? 5 : 60000;
        const bool slow = !between && atWait == AtWait::Nothing && slowParty(*carrier, plan);
        // The carrier keeps this: it holds itself through a weak pointer.
        carrier->onCarry = [=, this, weak = std::weak_ptr<Contract::FakeCarrier>(carrier),
                            weakAdaptor = std::weak_ptr<Adaptor>(adaptor)](const Back& b) {
            const std::shared_ptr<Contract::FakeCarrier> carrier = weak.lock();
            Carried c;
            c.party = p;
            c.desk = i;
            c.deskRun = run;
            c.request = b.requestId();
            c.amount = amount;
            c.plan = plan;
            c.carrier = carrier;
            c.back = b;
            c.carriedAt = step_;
            c.adaptor = weakAdaptor;
            carried_ << c;
            const int carriedIndex = int(carried_.size()) - 1;
            switch (plan) {
            case Plan::InTimeMade:
            case Plan::Twice:
            case Plan::TwiceOther: {
                const int t = make(c);
                carrier->inSend.reset();
                carrier->duringWait = [this, t, i, atWait, p](const Back& back) {
                    if (atWait == AtWait::Nothing) {
                        pastDueAtWait(i, back.requestId());
                        hand(back, t);
                    } else
                        atTheWait(i, atWait, back, t, p);
                };
                if (plan == Plan::Twice)
                    late_ << LateAnswer{carriedIndex, step_ + 1 + pick(5), false, t};
                if (plan == Plan::TwiceOther)
                    late_ << LateAnswer{carriedIndex, step_ + 1 + pick(5), true, -1};
                break;
            }
            case Plan::InTimeNotMade:
                carrier->duringWait = [this, i, atWait, p](const Back& back) {
                    if (atWait == AtWait::Nothing) {
                        pastDueAtWait(i, back.requestId());
                        hand(back, -1, p);
                    } else
                        atTheWait(i, atWait, back, -1, p);
                };
                break;
            case Plan::LateMade:
                late_ << LateAnswer{carriedIndex, step_ + 1 + pick(8), true, -1};
                break;
            case Plan::LateNotMade:
                late_ << LateAnswer{carriedIndex, step_ + 1 + pick(8), false, -1};
                break;
            case Plan::NeverMade:
                make(c);
                break;
            case Plan::NeverNotMade: break;
            }
            if (between && carrier->duringWait) {
                // Handed over in the send itself.
                if (plan == Plan::InTimeMade)
                    made_.last().reached = true;
                carrier->inSend = plan == Plan::InTimeMade ? madeReply(made_.last()) : notMadeReply(p, b.requestId());
                carrier->duringWait = nullptr;
            }
            if (atWait != AtWait::Nothing && !carrier->duringWait)
                carrier->duringWait = [this, i, atWait, p](const Back& back) { atTheWait(i, atWait, back, std::nullopt, p); };
            if (slow)
                outlastDue(*carrier, i);
        };

        // Asked first of an earlier request of the same months: the operator
        // answers from the party's records as he read them some steps ago.
        operator_.finding.reset();
        operator_.typed.clear();
        try {
            if (const std::optional<Entry> e = Host::earlier(desk().db, *adaptor))
                planFinding(*e);
        } catch (const AppError& e) {
            failed(QStringLiteral("reading the earlier request"), e);
            return;
        }

        QString saw;
        if (!between) {
            busyPayer_ = payer;
            busyMonths_ = months;
        }
        const auto idle = qScopeGuard([&] {
            if (!between) {
                busyMonths_.clear();
            }
        });
        try {
            const Asked asked = Host::run(desk().db, window, adaptor, [this, i, run, adaptor, payer, months](const Late& l) {
                if (l.error && desks_[i].run == run)
                    oracleSaw(QStringLiteral("a late answer to request %1 could not be written: %2").arg(l.id).arg(l.error->description()));
                if (l.toMatch)
                    toLocate_ << ToLocate{i, run, l.id, l.reply, l.matched, adaptor, payer, months};
            });
            saw = endText(asked);
            if (p == PartyKind::Vat && !desks_[i].dying)
                vatAfterRun(asked, payer, months);
            if (asked.error && !desks_[i].dying && desks_[i].run == run)
                oracleSaw(QStringLiteral("the answer to request %1 could not be written: %2").arg(asked.id).arg(asked.error->description()));
        } catch (const AppError& e) {
            if (!desks_[i].dying && desks_[i].run == run)
                failed(QStringLiteral("the run"), e);
            saw = QStringLiteral("thrown: ") + e.description();
        }
        const bool killed = desks_[i].dying;
        note(partyName(p), QStringLiteral("request"),
             QStringLiteral("registration %1, %2 month(s), %3 %4%5: %6")
                 .arg(payer)
                 .arg(months.size())
                 .arg(amount.toString(2), QString::fromLatin1(planName(plan)), QString::fromLatin1(atWaitName(atWait)), saw));
        if (killed)
            kill(i);
        else if (atWait == AtWait::Quit)
            quit(i);
        operator_.finding.reset();
        operator_.typed.clear();
    }

    // What the desk does at its wait: killed (the reply, if any, still made
    // by the party but heard by nobody), its window closed, or the program
    // quit; the reply, if it comes in time, after that.
    // The party's answer handed to the back: made (the thing `thing`) or,
    // for -1, not made.
    void hand(const Back& back, int thing, PartyKind p = PartyKind::Scan)
    {
        // A VAT print heard is handed to its window to locate: it reaches
        // the books as it is located, or kept as the window goes.
        if (thing >= 0 && back.requestId() != 0 && made_[thing].party != PartyKind::Vat)
            made_[thing].reached = true;
        back(thing >= 0 ? madeReply(made_[thing]) : notMadeReply(p, back.requestId()));
    }

    void atTheWait(int i, AtWait w, const Back& back, std::optional<int> reply, PartyKind p)
    {
        Desk& d = desks_[i];
        switch (w) {
        case AtWait::Kill:
            // From here on the run writes nothing: whatever it tries fails,
            // as a program that is no more writes nothing.
            d.dying = true;
            Sql::exec(d.db, QStringLiteral("PRAGMA query_only = 1"));
            dropBacks(i);
            // The wait ends as the program does.
            if (!d.windows.isEmpty())
                d.windows.last().reset();
            return;
        case AtWait::Close:
            if (!d.windows.isEmpty())
                d.windows.last().reset();
            break;
        case AtWait::Quit: ProgramEnd::end(); break;
        case AtWait::Nothing: break;
        }
        if (reply && chance(50))
            hand(back, *reply, p);
    }

    // The program quit: its windows gone, its carriers' listening with
    // them; started again.
    void quit(int i)
    {
        Desk& d = desks_[i];
        d.windows.clear();
        dropBacks(i);
        stop(d);
        start(i);
    }

    QString endText(const Asked& a) const
    {
        switch (a.end) {
        case Asked::End::Refused: return QStringLiteral("refused") + (a.refused ? QStringLiteral(" (") + a.refused->text + QLatin1Char(')') : QString());
        case Asked::End::NotSent: return QStringLiteral("not sent");
        case Asked::End::Answered: return QStringLiteral("request %1 answered: ").arg(a.id) + a.reply.outcome;
        case Asked::End::Unknown: return QStringLiteral("request %1 unknown").arg(a.id);
        case Asked::End::Left: return QStringLiteral("request %1 left").arg(a.id);
        case Asked::End::Found: return QStringLiteral("earlier request %1 found made").arg(a.id);
        case Asked::End::PutOff: return QStringLiteral("earlier request %1 put off").arg(a.id);
        }
        return {};
    }

    // ---- the party's records, as the operator reads them --------------------

    // The records some steps ago: what the party had made for request `id`
    // by then; none when the request had not reached it by then.
    std::optional<QList<int>> recordsOf(qint64 id, int stale)
    {
        const int asOf = step_ - stale;
        bool carried = false;
        for (const Carried& c : carried_)
            if (c.request == id && c.carriedAt <= asOf)
                carried = true;
        if (!carried)
            return std::nullopt;
        QList<int> out;
        for (int t = 0; t < made_.size(); ++t)
            if (made_[t].request == id && made_[t].step <= asOf)
                out << t;
        return out;
    }
    int staleness() { return !fresh_ && chance(30) ? 1 + pick(4) : 0; }
    int typedFormOf() { return pick(3); }

    Made numbersOf(const MadeThing& t)
    {
        Made m;
        const int form = typedFormOf();
        if (printsTickets(t.party)) {
            m.book = typedForm(t.second, form);
            m.number = typedForm(t.number, form);
        } else if (t.party == PartyKind::Scan || t.party == PartyKind::Wallet) {
            m.order = typedForm(t.number, form);
            m.merchantOrder = typedForm(t.second, form);
            if (t.party == PartyKind::Scan)
                m.paidAt = t.at;
        } else {
            m.invoiceCode = typedForm(t.second, form);
            m.invoiceNumber = typedForm(t.number, form);
        }
        return m;
    }

    // The settle-first question of a run, answered from the records.
    void planFinding(const Entry& e)
    {
        const std::optional<QList<int>> records = recordsOf(e.id, staleness());
        if (!records) {
            operator_.finding = MsgBox::Cancel;
            return;
        }
        if (records->isEmpty()) {
            operator_.finding = MsgBox::No;
            return;
        }
        operator_.finding = MsgBox::Yes;
        // Settling the day, he locates the VAT print the row names, else
        // one the books do not hold yet (of two the program made for the
        // file).
        QList<int> offered = *records;
        if (fresh_ && made_[offered.first()].party == PartyKind::Vat) {
            QList<int> named, unheld;
            for (const int t : offered) {
                if (made_[t].number == e.made.number.trimmed())
                    named << t;
                if (!onSomeRow(made_[t]))
                    unheld << t;
            }
            if (!named.isEmpty())
                offered = named;
            else if (!unheld.isEmpty())
                offered = unheld;
        }
        planned_ = offered[pick(int(offered.size()))];
        MadeThing& t = made_[planned_];
        // A VAT print the operator reads reaches the program only as he
        // locates it.
        if (t.party != PartyKind::Vat)
            t.reached = true;
        type(t);
    }
    // Whether a journal row holds the numbers of `t`.
    bool onSomeRow(const MadeThing& t)
    {
        for (const QVariantList& r : rowsOf(desk().db, QStringLiteral("SELECT ID FROM 外部请求日志"))) {
            const Entry e = read(desk().db, r[0].toLongLong());
            if (kindOf(e.request.party) == t.party && numberOnRow(e) == t.number)
                return true;
        }
        return false;
    }
    // What the operator types into the input boxes of a made finding: the
    // numbers of `t`, as read in the party's records.
    void type(const MadeThing& t)
    {
        const Made m = numbersOf(t);
        operator_.typed.clear();
        operator_.typed.insert(QStringLiteral("交易单号"), m.order);
        operator_.typed.insert(QStringLiteral("商户订单号"), m.merchantOrder);
        operator_.typed.insert(QStringLiteral("支付时间"), Sql::dateTimeText(t.at));
        operator_.typed.insert(QStringLiteral("发票代码"), m.invoiceCode);
        operator_.typed.insert(QStringLiteral("发票号码"), printsTickets(t.party) ? m.number : m.invoiceNumber);
        operator_.typed.insert(QStringLiteral("票据簿"), m.book);
    }

    // ---- a wait outlasting its due time -------------------------------------

    // Whether the party answering at the wait is slow: its answer comes
    // once the row's due time has passed by the database's clock. Taken
    // from the seed, so that the other roads of a seed stay as they were.
    bool slowParty(Contract::FakeCarrier& carrier, Plan plan)
    {
        const bool atTheWait = plan == Plan::InTimeMade || plan == Plan::InTimeNotMade || plan == Plan::Twice ||
                               plan == Plan::TwiceOther;
        if (!atTheWait || slowAfter_ < 0)
            return false;
        if (slowAfter_ > 0) {
            --slowAfter_;
            return false;
        }
        carrier.waitMs = kSlowWaitMs;
        return true;
    }

    // Before the slow party answers, the database's clock passes the row's
    // due time: the desk renews it while it waits (by the database's
    // clock), so that another desk's book does not list it meanwhile.
    void outlastDue(Contract::FakeCarrier& carrier, int i)
    {
        slowAfter_ = -1; // carried: the seed's one slow party
        carrier.duringWait = [this, i, answer = carrier.duringWait](const Back& back) {
            const qint64 id = back.requestId();
            const QSqlDatabase db = desks_[i].db;
            serverShift_ += kSlowWaitMs / 1000 + 2;
            Dialect::shiftEmbeddedServerClock(serverShift_);
            setClock();
            findingOnCarried(i, id);
            // Until the desk has renewed it, or its wait is nearly over.
            QElapsedTimer waited;
            waited.start();
            try {
                for (Entry e = read(db, id); e.state == State::Sent && e.dueAt <= serverNow(db); e = read(db, id)) {
                    if (waited.elapsed() >= kSlowWaitMs * 9 / 10)
                        break;
                    QEventLoop tick;
                    QTimer::singleShot(100, &tick, &QEventLoop::quit);
                    tick.exec();
                }
                const int other = (i + 1) % 3;
                bool listed = false;
                as(other, [&] {
                    for (const BookLine& line : book(desk().db, kOffice))
                        listed = listed || line.entry.id == id;
                });
                note(QStringLiteral("-"), QStringLiteral("slow party"),
                     QStringLiteral("request %1 of desk %2 waited for past its due time").arg(id).arg(desks_[i].name));
                // Still sent: its desk renewed it. A row another desk ended
                // before the renewal (it was open in the book until then) is
                // listed as what it came to.
                if (listed && read(db, id).state == State::Sent)
                    oracleSaw(QStringLiteral("request %1, still waited for at desk %2, is in desk %3's book")
                                  .arg(id)
                                  .arg(desks_[i].name, desks_[(i + 1) % 3].name));
            } catch (const AppError& e) {
                failed(QStringLiteral("a slow party's wait"), e);
            }
            if (answer)
                answer(back);
        };
    }

    // Now and then a desk's wait outlasts its row's due time before the
    // party answers (a loaded machine, a stall): the database's clock passes
    // it, and another desk may give a finding on the row meanwhile.
    void pastDueAtWait(int i, qint64 id)
    {
        if (id == 0 || !chance(8))
            return;
        try {
            const QSqlDatabase db = desks_[i].db;
            const Entry e = read(db, id);
            if (e.state != State::Sent || !e.dueAt.isValid())
                return;
            const qint64 seconds = std::max<qint64>(0, serverNow(db).secsTo(e.dueAt)) + 1;
            serverShift_ += seconds;
            Dialect::shiftEmbeddedServerClock(serverShift_);
            setClock();
            note(QStringLiteral("-"), QStringLiteral("clock"),
                 QStringLiteral("+%1 s, past the due time of request %2 while desk %3 waits").arg(seconds).arg(id).arg(desks_[i].name));
        } catch (const AppError& e) {
            failed(QStringLiteral("reading a row"), e);
            return;
        }
        findingOnCarried(i, id);
    }

    // While the slow party's desk still waits, its row is past its due time
    // by the database's clock: another desk finds it in its book and gives
    // a finding, and the waiting desk's renewal lands between the finding's
    // read and its write (on the finder's connection, as the waiting desk's
    // run, as the server would let it). A row its desk has renewed is that
    // desk's again: the finding is not written on it.
    void findingOnCarried(int i, qint64 id)
    {
        const int other = (i + 1 + pick(2)) % 3;
        if (desks_[other].dying)
            return;
        as(other, [&] {
            std::optional<BookLine> line;
            try {
                for (const BookLine& l : book(desk().db, kOffice))
                    if (l.entry.id == id)
                        line = l;
            } catch (const AppError& e) {
                failed(QStringLiteral("reading the book"), e);
                return;
            }
            if (!line)
                return;
            renewInside_ = RenewInside{desk().connection, id, i};
            const auto disarm = qScopeGuard([&] { renewInside_.reset(); });
            desk().book = {*line};
            desk().bookStep = step_;
            giveFinding();
            if (!renewInside_->renewed)
                return;
            try {
                const Entry now = read(desk().db, id);
                if (now.state != State::Sent)
                    oracleSaw(QStringLiteral("request %1, renewed by desk %2 still waiting for it, was ended by desk %3's finding (%4: %5)")
                                  .arg(id)
                                  .arg(desks_[i].name, desk().name, stateText(now.state), now.outcome));
            } catch (const AppError& e) {
                failed(QStringLiteral("reading a row"), e);
            }
        });
    }
    void renewInsideFinding(const QSqlDatabase& db)
    {
        RenewInside& r = *renewInside_;
        r.tried = true;
        betweenOn_ = true;
        const auto back = qScopeGuard([&] { betweenOn_ = false; });
        as(r.sender, [&] {
            try {
                r.renewed = renewWait(db, r.id, kSlowWaitMs / 1000);
            } catch (const AppError& e) {
                failed(QStringLiteral("a renewal"), e);
            }
            note(QStringLiteral("-"), QStringLiteral("renewal"),
                 QStringLiteral("request %1 renewed inside another desk's finding: %2")
                     .arg(r.id)
                     .arg(r.renewed ? QStringLiteral("renewed") : QStringLiteral("not renewed")));
        });
    }

    // ---- late answers -------------------------------------------------------

    void answerLate()
    {
        // A late answer comes through the program's event loop: never in
        // the middle of that desk's own statements.
        QList<int> due;
        for (int k = 0; k < late_.size(); ++k)
            if (late_[k].atStep <= step_ && Sql::Transaction::depth(desks_[carried_[late_[k].carried].desk].connection) == 0)
                due << k;
        if (due.isEmpty()) {
            note(QStringLiteral("-"), QStringLiteral("late answer"), QStringLiteral("none due"));
            return;
        }
        const LateAnswer l = late_.takeAt(due[pick(int(due.size()))]);
        const Carried c = carried_[l.carried];
        int thing = l.thing;
        if (l.made)
            thing = make(c);
        const QString what = thing < 0 ? QStringLiteral("not made")
                                       : QStringLiteral("made ") + made_[thing].number + (l.made ? QString() : QStringLiteral(" again"));
        // Heard by the program that sent it while it runs; else by nobody.
        const bool heard = c.back.requestId() != 0;
        note(partyName(c.party), QStringLiteral("late answer"),
             QStringLiteral("request %1 of desk %2: %3%4")
                 .arg(c.request)
                 .arg(desks_[c.desk].name, what, heard ? QString() : QStringLiteral(", heard by nobody")));
        if (!heard)
            return;
        as(c.desk, [&] {
            try {
                hand(c.back, thing, c.party);
            } catch (const AppError& e) {
                failed(QStringLiteral("a late answer"), e);
            }
        });
    }

    // ---- the book -----------------------------------------------------------

    void readBook()
    {
        try {
            desk().book = book(desk().db, kOffice);
            desk().bookStep = step_;
            note(QStringLiteral("-"), QStringLiteral("read book"), QStringLiteral("%1 line(s)").arg(desk().book.size()));
        } catch (const AppError& e) {
            failed(QStringLiteral("reading the book"), e);
        }
    }

    static std::optional<Offer> offerOf(const BookLine& line, Finding f)
    {
        for (const Offer& o : line.question.offers)
            if (o.finding == f)
                return o;
        return std::nullopt;
    }

    void giveFinding()
    {
        if (desk().book.isEmpty()) {
            readBook();
            return;
        }
        const BookLine line = desk().book.takeAt(pick(int(desk().book.size())));
        const qint64 id = line.entry.id;
        const PartyKind p = kindOf(line.entry.request.party);
        Finding f = Finding::NotMade;
        int thing = -1; // the thing read as made
        Made read;
        QString what;
        if (line.kind == BookLine::Kind::Open) {
            const std::optional<QList<int>> records = recordsOf(id, staleness());
            if (!records) {
                note(partyName(p), QStringLiteral("finding"), QStringLiteral("request %1 not in the party's records yet").arg(id));
                return;
            }
            if (!records->isEmpty()) {
                f = Finding::Made;
                thing = (*records)[pick(int(records->size()))];
                type(made_[thing]);
                what = QStringLiteral("made ") + made_[thing].number;
            } else {
                what = QStringLiteral("not made");
            }
        } else {
            if (p == PartyKind::Print && chance(40) && redLetterFromBook(line))
                return;
            // Made and unapplied: settled as its question offers, without
            // numbers to read.
            QList<Offer> plain;
            for (const Offer& o : line.question.offers)
                if (o.reads.isEmpty())
                    plain << o;
            if (plain.isEmpty()) {
                note(partyName(p), QStringLiteral("settle"), QStringLiteral("request %1: nothing to offer").arg(id));
                return;
            }
            f = plain[pick(int(plain.size()))].finding;
            what = QStringLiteral("settled as ") + plain[0].text;
            for (const Offer& o : plain)
                if (o.finding == f)
                    what = QStringLiteral("settled as ") + o.text;
        }
        const std::optional<Offer> offer = offerOf(line, f);
        if (!offer && p == PartyKind::Vat && f == Finding::Made) {
            // Exporting again sends a request, which no desk does inside
            // another desk's write.
            if (actingInside_) {
                note(partyName(p), QStringLiteral("finding"), QStringLiteral("request %1: printed, to export again later").arg(id));
                return;
            }
            exportAgain(line);
            return;
        }
        if (!offer) {
            note(partyName(p), QStringLiteral("finding"), QStringLiteral("request %1: %2 not offered").arg(id).arg(what));
            return;
        }
        // The numbers as the book's window reads them from what he types.
        const std::optional<Made> typed = readNumbers(*offer, line.entry);
        operator_.typed.clear();
        if (!typed) {
            note(partyName(p), QStringLiteral("finding"), QStringLiteral("request %1: %2, the numbers typed not taken").arg(id).arg(what));
            return;
        }
        read = *typed;
        try {
            const QDateTime at = Clock::now();
            const QHash<qint64, Entry> before = journalNow();
            const Written w = writeFinding(desk().db, line, f, read, desk().userCode, at);
            signedByTheFinder(before, at);
            if (thing >= 0)
                reach(thing);
            note(partyName(p), line.kind == BookLine::Kind::Open ? QStringLiteral("finding") : QStringLiteral("settle"),
                 QStringLiteral("request %1 (book read at step %2): %3 -> %4%5")
                     .arg(id)
                     .arg(desk().bookStep)
                     .arg(what, w.written ? QStringLiteral("written") : QStringLiteral("not written"),
                          w.text.isEmpty() ? QString() : QStringLiteral(" (") + w.text + QLatin1Char(')')));
        } catch (const AppError& e) {
            failed(QStringLiteral("a finding"), e);
        }
    }

    // The journal's rows as they stand, by ID.
    QHash<qint64, Entry> journalNow()
    {
        QHash<qint64, Entry> rows;
        for (const QVariantList& r : rowsOf(desk().db, QStringLiteral("SELECT ID FROM 外部请求日志")))
            rows.insert(r[0].toLongLong(), OutsideRequests::read(desk().db, r[0].toLongLong()));
        return rows;
    }

    // A finding is signed by the operator who gives it, whoever sent the
    // request: each row it ended at `at` (the one shown, or one it kept
    // apart) names him.
    void signedByTheFinder(const QHash<qint64, Entry>& before, const QDateTime& at)
    {
        for (const Entry& e : journalNow()) {
            const Entry was = before.value(e.id);
            const bool endedNow = e.endedAt.isValid() && qAbs(e.endedAt.msecsTo(at)) < 1000 &&
                                  (was.id == 0 || was.endedAt != e.endedAt || was.endedBy != e.endedBy);
            if (endedNow && e.endedBy.trimmed() != desk().userCode)
                oracleSaw(QStringLiteral("request %1, found at desk %2, is signed by %3")
                              .arg(e.id)
                              .arg(desk().name, e.endedBy.isEmpty() ? QStringLiteral("nobody") : e.endedBy));
        }
    }

    // ---- cash ---------------------------------------------------------------

    void cash()
    {
        // Between another desk's statements, mostly on what it is writing.
        const bool onBusy = betweenOn_ && !busyMonths_.isEmpty() && chance(70);
        const qint64 dj = onBusy ? busyPayer_
                          : desk().listedPayer != 0 && chance(50) ? desk().listedPayer
                                                                   : payers_[pick(int(payers_.size()))];
        const QList<std::pair<qint64, Decimal>> months =
            onBusy ? busyMonths_
            : dj == desk().listedPayer && !desk().listed.isEmpty() ? desk().listed : openMonths(dj).mid(0, 1);
        if (months.isEmpty()) {
            note(QStringLiteral("-"), QStringLiteral("cash"), QStringLiteral("nothing open for registration %1").arg(dj));
            return;
        }
        try {
            QList<TicketStock::FreeNumber> free = TicketStock::freeNumbers(desk().db, kBook);
            if (actingInside_) {
                QList<qint64> ids;
                for (const auto& m : months)
                    ids << m.first;
                if (!unwritten(desk().db, {}, ids)) {
                    note(QStringLiteral("-"), QStringLiteral("cash"), QStringLiteral("registration %1: its months wait for the write").arg(dj));
                    return;
                }
                free = freeAsCommitted(desk().db, free);
            }
            if (free.isEmpty()) {
                note(QStringLiteral("-"), QStringLiteral("cash"), QStringLiteral("no free number"));
                return;
            }
            CashierStore::Collection c;
            c.kind = Cashier::NumberedType;
            c.book = kBook;
            c.number = free.first().number;
            c.deptCode = kDept;
            c.officeCode = kOffice;
            c.djId = dj;
            c.receiptDate = c.issueDate = c.today = Clock::today();
            c.payer = QStringLiteral("车主");
            c.issuer = c.collector = c.userName = desk().userCode;
            c.method = QStringLiteral("现金");
            Cashier::InvoiceLine line;
            line.项目 = QStringLiteral("月租停车费");
            line.收费项目代号 = kItem;
            for (const auto& m : months) {
                if (line.数量 > 0 && line.单价 != m.second)
                    break;
                line.单价 = m.second;
                line.数量 += 1;
                line.金额 += m.second;
                c.total += m.second;
                c.months.append({m.first, m.second});
                c.listed.insert(m.first, m.second);
            }
            c.lines = {line};
            const qint64 wasPayer = busyPayer_;
            const QList<std::pair<qint64, Decimal>> wasMonths = busyMonths_;
            busyPayer_ = dj;
            busyMonths_ = c.months;
            const auto done = qScopeGuard([&] {
                busyPayer_ = wasPayer;
                busyMonths_ = wasMonths;
            });
            const CashierStore::RecordResult r = CashierStore::recordCollection(desk().db, c);
            if (r.outcome == CashierStore::Recorded::Done && !cashIssued_.contains(c.number)) {
                cashIssued_.insert(c.number);
                // Undone with the write another desk acts inside: the
                // number was never issued.
                if (actingInside_)
                    actInside_->undo << [this, number = c.number] { cashIssued_.remove(number); };
            }
            note(QStringLiteral("-"), QStringLiteral("cash"),
                 QStringLiteral("registration %1, %2 month(s): %3")
                     .arg(dj)
                     .arg(c.months.size())
                     .arg(r.outcome == CashierStore::Recorded::Done ? QStringLiteral("collected") : QStringLiteral("refused")));
        } catch (const AppError& e) {
            failed(QStringLiteral("cash"), e);
        }
    }

    // ---- the end: every desk settles what the book lists ------------------

    // The day's end at the desk: what its windows were told is located
    // and its windows closed, a print never located left as they go.
    void endOfDay()
    {
        QCoreApplication::processEvents();
        locateHeard();
        desk().windows.clear();
    }

    void settleAll()
    {
        // The parties answer nothing more; every desk's waits are over.
        late_.clear();
        fresh_ = true;
        serverShift_ += 7200;
        Dialect::shiftEmbeddedServerClock(serverShift_);
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i < 3; ++i)
                as(i, [&] {
                    endOfDay();
                    try {
                        for (const BookLine& line : book(desk().db, kOffice)) {
                            desk().book = {line};
                            desk().bookStep = step_;
                            if (line.kind == BookLine::Kind::Open || round > 0)
                                giveFinding();
                        }
                    } catch (const AppError& e) {
                        failed(QStringLiteral("settling the book"), e);
                    }
                });
        const QList<BookLine> left = [&] {
            QList<BookLine> out;
            as(0, [&] { out = book(desk().db, kOffice); });
            return out;
        }();
        for (const BookLine& line : left)
            if (line.kind == BookLine::Kind::Open)
                oracleSaw(QStringLiteral("request %1 still without an outcome once every desk settled the book").arg(line.entry.id));
    }

    // ---- the oracle ---------------------------------------------------------

    void failed(const QString& where, const AppError& e)
    {
        if (desk().dying)
            return;
        oracleSaw(QStringLiteral("thrown at %1: %2").arg(where, e.description()));
    }
    void oracleSaw(const QString& what)
    {
        const QString line = QStringLiteral("step %1: %2").arg(step_).arg(what);
        if (!result_.findings.contains(line))
            result_.findings << line;
        result_.steps << QStringLiteral("   oracle: ") + what;
    }

    struct Row {
        Entry e;
        QList<qint64> holds;
    };

    void verify(const QString& when)
    {
        verifying_ = true;
        const auto back = qScopeGuard([&] { verifying_ = false; });
        Q_UNUSED(when);
        const QSqlDatabase db = desks_[0].db;
        for (const Operator::Box& b : std::exchange(operator_.errors, {}))
            oracleSaw(QStringLiteral("desk %1 told of a failure: %2").arg(b.desk, b.text));

        QHash<qint64, Row> rows;
        for (const QVariantList& r : rowsOf(db, QStringLiteral("SELECT ID FROM 外部请求日志")))
            rows[r[0].toLongLong()].e = read(db, r[0].toLongLong());
        QHash<qint64, qint64> holderOf; // month -> request
        for (const QVariantList& r : rowsOf(db, QStringLiteral("SELECT 类别, 对象ID, 请求ID FROM 外部请求占用"))) {
            if (r[0].toString() == QStringLiteral("月份"))
                holderOf.insert(r[1].toLongLong(), r[2].toLongLong());
            rows[r[2].toLongLong()].holds << r[1].toLongLong();
        }

        // 1. Each thing made is on exactly one row: its numbers on it, or
        // its request still without an outcome (listed, or in its wait).
        for (const MadeThing& t : made_) {
            QList<qint64> on;
            for (const Row& r : rows)
                if (kindOf(r.e.request.party) == t.party && numberOnRow(r.e) == t.number)
                    on << r.e.id;
            if (on.size() > 1)
                oracleSaw(QStringLiteral("%1 %2 on %3 rows").arg(partyName(t.party), t.number).arg(on.size()));
            if (on.isEmpty()) {
                const Entry& sent = rows.value(t.request).e;
                if (sent.state != State::Sent && sent.state != State::Unknown && !lostToTheOperator(t))
                    oracleSaw(QStringLiteral("%1 %2 made for request %3 is on no row (that request %4: %5)")
                                  .arg(partyName(t.party), t.number)
                                  .arg(t.request)
                                  .arg(stateText(sent.state), sent.outcome));
            }
            // 5. The money the party took is the money on its row.
            if (on.size() == 1 && rows.value(on[0]).e.request.amount != t.amount)
                oracleSaw(QStringLiteral("%1 %2 took %3, its row says %4")
                              .arg(partyName(t.party), t.number, t.amount.toString(2), rows.value(on[0]).e.request.amount.toString(2)));
        }
        // Nothing is on a row that no party made.
        for (const Row& r : rows) {
            const QString number = numberOnRow(r.e);
            if (number.isEmpty())
                continue;
            const bool made = std::any_of(made_.cbegin(), made_.cend(), [&](const MadeThing& t) {
                return t.party == kindOf(r.e.request.party) && t.number == number;
            });
            if (!made)
                oracleSaw(QStringLiteral("request %1 records %2, which its party never made").arg(r.e.id).arg(number));
        }

        // 2. No month collected or invoiced twice: a row made and applied
        // has its months stamped with its own numbers.
        // A print is recorded on the months of the invoice its caller
        // records (one found printed before the same invoice is printed
        // again: the window's months now): its ticket is checked below.
        for (const Row& r : rows) {
            if (r.e.state != State::Done || r.e.unapplied || r.e.recording)
                continue;
            if (r.e.settlement != Settlement::None && r.e.settlement != Settlement::Applied)
                continue;
            if (r.e.request.party == Party::TaxPrint)
                continue;
            for (qint64 m : r.e.request.months) {
                const QList<QVariantList> month =
                    rowsOf(db, QStringLiteral("SELECT 交易订单号, 发票号码 FROM WYZJ WHERE ZJ_ID = ?"), {m});
                const QString stamped =
                    month.isEmpty() ? QString() : month[0][stampedColumn(kindOf(r.e.request.party))].toString();
                const QString own = numberOnRow(r.e);
                if (stamped != own)
                    oracleSaw(QStringLiteral("request %1 applied %2 to month %3, which carries %4")
                                  .arg(r.e.id)
                                  .arg(own)
                                  .arg(m)
                                  .arg(stamped.isEmpty() ? QStringLiteral("nothing") : stamped));
            }
        }

        // 3. Holds: none by a row with its outcome (made and unapplied
        // aside); a row without one holds what it was sent for.
        for (const Row& r : rows) {
            const bool open = r.e.state == State::Sent || r.e.state == State::Unknown;
            const bool keeps = r.e.state == State::Done && (r.e.unapplied || r.e.recording) && r.e.settlement == Settlement::None;
            if (!open && !keeps && !r.holds.isEmpty())
                oracleSaw(QStringLiteral("request %1 (%2: %3) still holds %4")
                              .arg(r.e.id)
                              .arg(stateText(r.e.state), r.e.outcome, idsText(r.holds)));
            if (open)
                for (qint64 m : r.e.request.months)
                    if (holderOf.value(m) != r.e.id)
                        oracleSaw(QStringLiteral("request %1 (%2) does not hold month %3 (held by %4)")
                                      .arg(r.e.id)
                                      .arg(stateText(r.e.state))
                                      .arg(m)
                                      .arg(holderOf.value(m)));
        }
        // A month held by a request is taken by no other road meanwhile.
        for (auto it = holderOf.cbegin(); it != holderOf.cend(); ++it) {
            const Entry& e = rows.value(it.value()).e;
            if (e.state != State::Sent && e.state != State::Unknown)
                continue;
            const QList<QVariantList> month =
                rowsOf(db, QStringLiteral("SELECT ZJ_SKRQ, 交易订单号, 发票号码 FROM WYZJ WHERE ZJ_ID = ?"), {it.key()});
            // A print invoices months a scan paid (that scan's collection
            // recorded with it): its order on them is no taking.
            const bool scanTakes = e.request.party != Party::TaxPrint;
            if (!month.isEmpty() && (!month[0][0].isNull() || (scanTakes && !month[0][1].toString().isEmpty()) ||
                                     !month[0][2].toString().isEmpty()))
                oracleSaw(QStringLiteral("month %1 held by request %2 without an outcome was taken meanwhile").arg(it.key()).arg(e.id));
        }

        // 4. The book lists exactly the rows without an outcome whose wait
        // is over and the made-and-unapplied ones.
        const QDateTime now = serverNow(db);
        QSet<qint64> listed;
        for (const BookLine& line : book(db, kOffice))
            listed.insert(line.entry.id);
        for (const Row& r : rows) {
            const bool madeUnapplied = r.e.state == State::Done && r.e.unapplied && r.e.settlement == Settlement::None;
            const bool waiting = r.e.state == State::Sent || r.e.state == State::Unknown;
            if (madeUnapplied && !listed.contains(r.e.id))
                oracleSaw(QStringLiteral("request %1 made and unapplied is not in the book").arg(r.e.id));
            if (!waiting && !madeUnapplied && !r.e.recordingLeft(now) && listed.contains(r.e.id))
                oracleSaw(QStringLiteral("request %1 (%2: %3) is in the book").arg(r.e.id).arg(stateText(r.e.state), r.e.outcome));
            // Without an outcome and its sender gone, it is in the book.
            if (waiting && gone(r.e.run) && !listed.contains(r.e.id))
                oracleSaw(QStringLiteral("request %1 of a desk gone is not in the book").arg(r.e.id));
        }
        verifyTickets(db, rows);
    }

    // 2. The tickets, read through the ticket book's owner, against what
    // the tax program printed: no number printed twice or printed and
    // issued by another road; each printed number issued, voided or held by
    // a row that keeps it (or its request still without an outcome); a
    // print applied has its ticket issued, never voided.
    void verifyTickets(const QSqlDatabase& db, const QHash<qint64, Row>& rows)
    {
        // The numbers a print or a refund offers now, as its window lists them.
        QHash<QString, QSet<QString>> offeredIn;
        const auto offered = [&](const QString& book) -> const QSet<QString>& {
            if (!offeredIn.contains(book)) {
                QSet<QString> numbers;
                for (const TicketStock::FreeNumber& n : TaxStore::freeNumbers(db, book))
                    numbers.insert(n.number);
                offeredIn.insert(book, numbers);
            }
            return offeredIn[book];
        };
        const auto keeps = [](const Entry& e) {
            return e.id != 0 && (e.state == State::Sent || e.state == State::Unknown ||
                                 (e.state == State::Done && (e.unapplied || e.recording) && e.settlement == Settlement::None));
        };
        QHash<QString, qint64> printedFor; // ticket -> the print that printed it
        for (const MadeThing& t : made_) {
            if (!printsTickets(t.party))
                continue;
            const QString key = t.second + QLatin1Char(' ') + t.number;
            const TicketStock::Ticket ticket = TicketStock::read(db, ticketIds_.value(key));
            if (ticket.id == 0) {
                oracleSaw(QStringLiteral("%1 %2 printed for request %3 is in no book").arg(partyName(t.party), key).arg(t.request));
                continue;
            }
            const bool lost = lostToTheOperator(t);
            if (t.party == PartyKind::Print && !lost) {
                if (printedFor.contains(key))
                    oracleSaw(QStringLiteral("ticket %1 printed twice, for requests %2 and %3").arg(key).arg(printedFor.value(key)).arg(t.request));
                printedFor.insert(key, t.request);
                if (cashIssued_.contains(t.number))
                    oracleSaw(QStringLiteral("ticket %1 printed for request %2 and issued by a cash collection").arg(key).arg(t.request));
            }
            if (!ticket.issued.isEmpty() || !ticket.voided.isEmpty() || lost)
                continue;
            if (ticket.heldBy != 0 && keeps(rows.value(ticket.heldBy).e)) {
                // Kept by a print made (or a refund), its paper is printed:
                // the next print or red letter is never offered it.
                const Entry& holder = rows.value(ticket.heldBy).e;
                if (!lost && (holder.state == State::Done || holder.request.party == Party::TaxRefund) &&
                    offered(t.second).contains(t.number))
                    oracleSaw(QStringLiteral("%1 %2 printed for request %3, kept by request %4, is offered to the next print")
                                  .arg(partyName(t.party), key)
                                  .arg(t.request)
                                  .arg(holder.id));
                continue;
            }
            const Entry& sent = rows.value(t.request).e;
            if (sent.state == State::Sent || sent.state == State::Unknown)
                continue;
            oracleSaw(QStringLiteral("%1 %2 printed for request %3 (%4: %5) is free in its book%6")
                          .arg(partyName(t.party), key)
                          .arg(t.request)
                          .arg(stateText(sent.state), sent.outcome)
                          .arg(ticket.heldBy ? QStringLiteral(", held by request %1, which has its outcome").arg(ticket.heldBy) : QString()));
        }
        // A red letter recorded from the book voids its negative blank and
        // the print's ticket, and settles the print.
        for (const MadeThing& t : bookRedLetters_) {
            const TicketStock::Ticket negative = TicketStock::read(db, ticketIds_.value(t.second + QLatin1Char(' ') + t.number));
            const Entry& print = rows.value(t.request).e;
            const QString key = Sql::code(print.made.book) + QLatin1Char(' ') + print.made.number.trimmed();
            const TicketStock::Ticket printed = TicketStock::read(db, ticketIds_.value(key));
            if (negative.voided.isEmpty() || printed.voided.isEmpty() || print.settlement != Settlement::RedLettered)
                oracleSaw(QStringLiteral("red letter %1 of print %2 recorded from the book: negative %3, ticket %4 %5, print %6")
                              .arg(t.number)
                              .arg(t.request)
                              .arg(negative.voided.isEmpty() ? QStringLiteral("not voided") : QStringLiteral("voided"), key,
                                   printed.voided.isEmpty() ? QStringLiteral("not voided") : QStringLiteral("voided"),
                                   settlementText(print.settlement)));
        }
        for (const Row& r : rows) {
            if (r.e.request.party != Party::TaxPrint || r.e.state != State::Done || r.e.made.number.isEmpty())
                continue;
            const bool applied = r.e.settlement == Settlement::Applied ||
                                 (r.e.settlement == Settlement::None && !r.e.unapplied && !r.e.recording);
            if (!applied)
                continue;
            const QString key = Sql::code(r.e.made.book) + QLatin1Char(' ') + r.e.made.number.trimmed();
            const TicketStock::Ticket ticket = TicketStock::read(db, ticketIds_.value(key));
            if (ticket.issued.isEmpty() || !ticket.voided.isEmpty())
                oracleSaw(QStringLiteral("request %1 applied its print of %2, whose ticket is %3")
                              .arg(r.e.id)
                              .arg(key, ticket.id == 0               ? QStringLiteral("in no book")
                                        : ticket.issued.isEmpty() ? QStringLiteral("not issued")
                                                                   : QStringLiteral("voided")));
            // On the months of its registration it invoiced, and on none
            // of another's.
            QSet<qint64> registrations;
            for (const QVariantList& m : rowsOf(db, QStringLiteral("SELECT DJ_ID FROM WYZJ WHERE 票据入库单编号 = ? AND 发票号码 = ?"),
                                                {Sql::code(r.e.made.book), r.e.made.number.trimmed()}))
                registrations.insert(m[0].toLongLong());
            if (registrations != QSet<qint64>{r.e.request.registrationId})
                oracleSaw(QStringLiteral("request %1 applied its print of %2 for registration %3; the months carrying it are of %4")
                              .arg(r.e.id)
                              .arg(key)
                              .arg(r.e.request.registrationId)
                              .arg(registrations.isEmpty() ? QStringLiteral("none") : idsText(registrations.values())));
        }
    }

    // A thing made whose answer reached nobody, that no answer still to
    // come carries, and whose request the operator found not made from
    // records read before it was made: his word against the party's, which
    // nothing in the program can hear.
    bool lostToTheOperator(const MadeThing& t) const
    {
        if (t.reached)
            return false;
        for (const LateAnswer& l : late_)
            if (carried_[l.carried].request == t.request && carried_[l.carried].back.requestId() != 0)
                return false;
        return true;
    }

    Options o_;
    std::mt19937 rng_;
    int slowAfter_ = -1; // the requests answered at the wait before the slow party's; -1: none (or carried)
    QString tag_, path_;
    Desk desks_[3];
    int current_ = 0;
    int step_ = 0;
    qint64 serverShift_ = 0;
    int numbers_ = 0;
    int negatives_ = 0; // the red letters the tax program printed
    int vatPrints_ = 0; // the invoices the VAT program printed
    int vatFiles_ = 0;  // the interface files exported
    // Prints of VAT files heard late while their window was there: located
    // at that desk's next step (never inside another desk's statements).
    struct ToLocate {
        int desk = 0;
        int run = 0;
        qint64 id = 0;
        Reply reply;
        Matched matched;
        std::shared_ptr<Adaptor> adaptor;
        qint64 payer = 0;
        QList<std::pair<qint64, Decimal>> months;
    };
    QList<ToLocate> toLocate_;
    int planned_ = -1;  // the thing the operator read for the settle-first question
    Contract::NoTaxSteps noSteps_; // the refund window's side of its steps, never asked
    QHash<QString, qint64> ticketIds_; // "book number" -> 票据 ID
    QSet<QString> cashIssued_;         // the numbers cash collections issued
    // Red letters of prints recorded from the book: the print's request,
    // the negative number.
    QList<MadeThing> bookRedLetters_;
    QList<qint64> payers_;
    QList<MadeThing> made_;
    QList<Carried> carried_;
    QList<LateAnswer> late_;
    QList<std::shared_ptr<QWidget>> graveyard_;
    QStringList closed_;
    QSet<QString> wrote_;
    QHash<QString, int> laterAt_; // the later write another desk acts before, by connection
    struct ActInside {
        QString connection;
        int depth = 0;        // the writing desk's guards open when it acted
        bool committing = false;
        QList<std::function<void()>> undo;
        int firstStep = 0;
    };
    std::optional<ActInside> actInside_;
    bool actingInside_ = false;
    // The renewal of a row still waited for, to land inside another desk's
    // finding on it.
    struct RenewInside {
        QString connection; // the finder's
        qint64 id = 0;
        int sender = 0;
        bool tried = false;
        bool renewed = false;
    };
    std::optional<RenewInside> renewInside_;
    QSqlDatabase committed_;
    bool betweenOn_ = false;
    bool verifying_ = false;
    // The payer and months a desk is writing, for another desk to act on
    // between its statements.
    qint64 busyPayer_ = 0;
    QList<std::pair<qint64, Decimal>> busyMonths_;
    bool fresh_ = false; // the operators read the parties' records as they are now
    Operator operator_;
    Result result_;
};

} // namespace

Options scaled(quint32 seed, int scale)
{
    Options o;
    o.seed = seed;
    o.steps *= std::max(1, scale);
    o.registrations *= std::max(1, scale);
    return o;
}

Result run(const QString& path, const Options& o)
{
    Office office(path, o);
    return office.run();
}

} // namespace RequestOffice
