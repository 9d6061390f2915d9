// The cashier's requests to outside parties settled by the operator; see
// RequestReconciliation.h.
#include "cashier/RequestReconciliation.h"

#include <QDateTime>

#include "cashier/CashierStore.h"
#include "cashier/EInvoiceParty.h"
#include "cashier/QrPaymentParty.h"
#include "cashier/RowAdaptors.h"
#include "cashier/ScanPayment.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "requests/RequestBook.h"
#include "requests/RequestQuestion.h"
#include "requests/RequestBookWindow.h"
#include "shell/LoginState.h"

using OutsideRequests::Entry;
using OutsideRequests::Party;
using OutsideRequests::State;

namespace {

// This window, as the book names where a request is settled.
const QString kWindow = QStringLiteral("停车费收费");

QString outcomeOf(const Entry& e);
bool stillHolds(const Entry& e);

// What another desk recorded of the request meanwhile.
QString SettledElsewhere(qint64 id)
{
    Entry now;
    Trap([&] { now = OutsideRequests::read(DbConnection(), id); }, ReportDescriptionInfo);
    return QStringLiteral("该请求已在其他收费点登记了结果：") + outcomeOf(now) + QStringLiteral("，本次未记录");
}

// What became of a request, as the operator reads it.
QString outcomeOf(const Entry& e)
{
    return e.settlement != OutsideRequests::Settlement::None ? OutsideRequests::settlementText(e.settlement)
                                                             : OutsideRequests::stateText(e.state);
}

// Whether the request holds what it is for as it stands: without its
// outcome, or made and not yet applied (being recorded, or kept unapplied)
// until it is settled.
bool stillHolds(const Entry& e)
{
    if (e.state == State::Sent || e.state == State::Unknown)
        return true;
    return e.state == State::Done && e.settlement == OutsideRequests::Settlement::None && (e.unapplied || e.recording);
}

} // namespace

namespace Cashier {

RequestReconciliation::RequestReconciliation(std::function<void()> startNewCollection)
    : startNewCollection_(std::move(startNewCollection))
{
    RegisterRowAdaptors();
}

void RequestReconciliation::reconcileOffice(const QString& office)
{
    if (office.isEmpty())
        return;
    listAnsweredAfterClose(office);
    QList<OutsideRequests::BookLine> book;
    if (!Trap([&] { book = OutsideRequests::book(DbConnection(), office); }, ReportDescriptionInfo))
        return;
    // The book's lines settled in this window, whatever their party: those
    // without an outcome first, then those made and not applied. Each is
    // asked in turn: [取消] puts off that one alone.
    for (const OutsideRequests::BookLine& l : book)
        if (l.kind == OutsideRequests::BookLine::Kind::Open && l.settledIn == kWindow)
            reconcile(l.entry);
    for (const OutsideRequests::BookLine& l : book)
        if (l.kind != OutsideRequests::BookLine::Kind::Open && l.settledIn == kWindow)
            settleUnapplied(l.entry);
    listUnknownFiles(office);
    listUncollectedScans(office);
}

bool RequestReconciliation::holdsMonths(const Entry& e)
{
    return e.request.party == Party::QrPayment && e.state == State::Done && e.unapplied &&
           e.settlement == OutsideRequests::Settlement::None;
}

namespace {

// The request holding a month, in the office's words, and what to do and
// where.
struct Held {
    QString what, where;
};

Held heldOf(const Entry& e, const QDateTime& now)
{
    const QString party = OutsideRequests::partyText(e.request.party);
    // A row that cannot be read whole is settled nowhere here.
    if (!e.unreadable.isEmpty()) {
        const OutsideRequests::HeldMonth h = OutsideRequests::heldMonth(e, now);
        return {h.what(), h.todo()};
    }
    if (RequestReconciliation::holdsMonths(e))
        return {party + QStringLiteral("已扣款但未入账（") + e.madeText() + QStringLiteral("，金额 ") +
                    e.request.amount.toString(2) + QStringLiteral("）"),
                QStringLiteral("请点击该月份，按原月份入账或登记已退款")};
    const OutsideRequests::HeldMonth h = OutsideRequests::heldMonth(e, now);
    // A request whose outcome (or whose recording) can be settled now, of
    // a party settled in this window as it registered, is settled here, by
    // a click on the month.
    if (h.settledIn == kWindow && h.now == OutsideRequests::HeldMonth::Now::Settle)
        return {h.what(), QStringLiteral("请点击该月份，核对并登记其结果")};
    // A VAT file whose outcome is not known opens its dialog from the month.
    if (e.request.party == Party::VatFile && !h.done && h.now == OutsideRequests::HeldMonth::Now::Settle)
        return {h.what(), QStringLiteral("请点击该月份，在[") + h.settledIn + QStringLiteral("]中核对并登记其结果")};
    return {h.what(), h.todo()};
}

} // namespace

QString RequestReconciliation::heldText(const QString& month, const Entry& holder, const QDateTime& now)
{
    const Held h = heldOf(holder, now);
    return month.trimmed() + QStringLiteral("月份有一笔") + h.what + QStringLiteral("：") + h.where;
}

QString RequestReconciliation::heldRefusal(const QString& month, const Entry& holder, const QDateTime& now)
{
    const Held h = heldOf(holder, now);
    return month.trimmed() + QStringLiteral("月份有一笔") + h.what + QStringLiteral("，本次处理未记录：") + h.where;
}

bool RequestReconciliation::settledInVatDialog(qint64 id)
{
    bool vat = false;
    Trap([&] {
        const Entry e = OutsideRequests::read(DbConnection(), id);
        vat = e.id != 0 && e.request.party == Party::VatFile && e.open(OutsideRequests::serverNow(DbConnection()));
    }, ReportDescriptionInfo);
    return vat;
}

bool RequestReconciliation::held(const Ledger::Refusal& refusal)
{
    return settle(refusal.request, refusal.month);
}

bool RequestReconciliation::settle(qint64 id, const QString& month)
{
    Entry holder;
    QDateTime now;
    if (!Trap([&] {
            holder = OutsideRequests::read(DbConnection(), id);
            now = OutsideRequests::serverNow(DbConnection());
        }, ReportDescriptionInfo))
        return false;
    if (holder.id == 0)
        return true; // no such request now: the months are listed as they stand
    if (!holder.unreadable.isEmpty()) {
        MsgBox::show(heldRefusal(month, holder, now));
        return true;
    }
    // Read as it stands now, not as it was listed: ended meanwhile (recorded
    // at another desk, answered late), it holds the month no more.
    if (!stillHolds(holder)) {
        MsgBox::show(month.trimmed() + QStringLiteral("月份的") + OutsideRequests::partyText(holder.request.party) +
                     QStringLiteral("已登记了结果：") + outcomeOf(holder) + QStringLiteral("，所选月份按其现状重新列出"));
        return true;
    }
    const bool open = holder.open(now);
    const bool made = holder.state == State::Done && holder.settlement == OutsideRequests::Settlement::None &&
                      (holder.unapplied || holder.recordingLeft(now));
    // Settled in this window: here and then.
    if (open && OutsideRequests::settledIn(holder.request.party, false) == kWindow)
        return reconcile(holder);
    if (made && OutsideRequests::settledIn(holder.request.party, true) == kWindow)
        return settleUnapplied(holder);
    // Any other party's: the book of open requests, on that request.
    if ((open || made) && openBook(id))
        return true;
    MsgBox::show(heldRefusal(month, holder, now));
    return true;
}

std::optional<QString> RequestReconciliation::unknownScanAgain(qint64 id)
{
    Entry e;
    if (!Trap([&] { e = OutsideRequests::read(DbConnection(), id); }, ReportDescriptionInfo) || e.id == 0 ||
        (e.state != State::Sent && e.state != State::Unknown))
        return std::nullopt;
    return QStringLiteral("该笔扫码支付结果未知，可能已经扣款（金额 ") + e.request.amount.toString(2) +
           QStringLiteral("，发送于 ") + Sql::dateTimeText(e.sentAt) +
           QStringLiteral("），所选月份由其占用，不能再次扫码：请先核对扫码支付服务的交易记录，点击该月份登记其结果");
}

bool RequestReconciliation::openBook(qint64 id)
{
    return frm外部请求核对::OpenOn(id);
}

void RequestReconciliation::listUnknownFiles(const QString& office)
{
    QList<OutsideRequests::BookLine> files;
    if (!Trap([&] { files = OutsideRequests::book(DbConnection(), office, {Party::VatFile}); }, ReportDescriptionInfo))
        return;
    QString text;
    for (const OutsideRequests::BookLine& l : files)
        if (l.kind == OutsideRequests::BookLine::Kind::Open)
            text += QStringLiteral("\n") + OutsideRequests::listLine(l.entry);
    if (text.isEmpty())
        return;
    MsgBox::show(QStringLiteral("以下增值税接口文件的开票结果未知，其月份由其占用：请选择其车位，点击该月份，在[") +
                 OutsideRequests::settledIn(Party::VatFile, false) + QStringLiteral("]中核对并登记其结果：") + text);
}

void RequestReconciliation::listAnsweredAfterClose(const QString& office)
{
    const QList<OutsideRequests::Late> late = OutsideRequests::takeToldNowhere(DbConnection(), office, kWindow);
    if (late.isEmpty())
        return;
    QString text = QStringLiteral("以下请求的答复在[") + kWindow + QStringLiteral("]关闭后才到达，已按其答复登记：");
    for (const OutsideRequests::Late& l : late) {
        const Entry& e = l.answered.end.entry;
        text += QStringLiteral("\n") + OutsideRequests::partyText(e.request.party) + QStringLiteral("：") +
                OutsideRequests::describe(e) + QStringLiteral("，") + OutsideRequests::stateText(e.state);
    }
    MsgBox::show(text);
}

void RequestReconciliation::listUncollectedScans(const QString& office)
{
    QList<WebStore::UncollectedScan> scans;
    if (!Trap([&] { scans = WebStore::uncollectedScans(DbConnection(), office); }, ReportDescriptionInfo) || scans.isEmpty())
        return;
    QString text = QStringLiteral("以下扫码支付已扣款，但收款尚未记录，请选择其车位，按该笔扫码支付完成收款：");
    for (const WebStore::UncollectedScan& s : scans)
        text += QStringLiteral("\n交易单号 ") + s.order + QStringLiteral("，付款人 ") + s.payer + QStringLiteral("，月份 ") +
                s.months.join(QStringLiteral("、")) + QStringLiteral("，金额 ") + s.amount.toString(2);
    MsgBox::show(text);
}

bool RequestReconciliation::reconcile(const Entry& e)
{
    std::shared_ptr<OutsideRequests::Adaptor> party;
    if (!Trap([&] { party = OutsideRequests::adaptorOfRow(DbConnection(), e); }, ReportDescriptionInfo))
        return false;
    if (e.request.party == Party::QrPayment || e.request.party == Party::EInvoice)
        return findOut(*party, e);
    // Another party settled here: its question, the host's writing of the
    // finding, and what it wrote.
    const OutsideRequests::Question question = party->question(e);
    const std::optional<OutsideRequests::Chosen> chosen = OutsideRequests::askFinding(question, e);
    if (!chosen)
        return false;
    OutsideRequests::BookLine line;
    line.entry = e;
    line.question = question;
    OutsideRequests::Written written;
    if (!Trap([&] {
            written = OutsideRequests::writeFinding(DbConnection(), line, chosen->finding, chosen->read,
                                                    LoginState.UserCode, Clock::now());
        }, ReportDescriptionInfo))
        return false;
    MsgBox::show(written.text);
    return true;
}

void RequestReconciliation::settledFirst(const OutsideRequests::Adaptor& a, const OutsideRequests::Asked& asked)
{
    if (asked.end == OutsideRequests::Asked::End::Found)
        toldMade(a, asked.answered, asked.reply.outcome, asked.reply.made);
    startNewCollection_();
}

bool RequestReconciliation::findOut(OutsideRequests::Adaptor& a, const Entry& e)
{
    const std::optional<OutsideRequests::Chosen> chosen = OutsideRequests::askFinding(a.question(e), e);
    if (!chosen)
        return false;
    const bool made = chosen->finding == OutsideRequests::Finding::Made;
    // What the row says was recorded: the numbers on the row with those
    // typed that it lacked, or that nothing was made.
    const OutsideRequests::Made numbers = OutsideRequests::foundNumbers(a, e, chosen->read);
    const QString outcome = a.findingOutcome(e, chosen->finding, numbers);
    OutsideRequests::Answered answered;
    if (!Trap([&] {
            answered = OutsideRequests::Host::found(DbConnection(), a, e,
                                                    made ? OutsideRequests::Said::Made : OutsideRequests::Said::NotMade,
                                                    outcome, LoginState.UserCode, Clock::now(), chosen->read);
        }, ReportDescriptionInfo))
        return false;
    // Taken by another desk since it was asked: nothing written, and where
    // it is handled now said.
    if (answered.taken) {
        MsgBox::show(*answered.taken);
        return true;
    }
    const OutsideRequests::EndResult& ended = answered.end;
    if (!made) {
        if (ended.ended != OutsideRequests::Ended::Moved)
            MsgBox::show(RecordedBefore(ended.entry, true));
        return true;
    }
    if (ended.ended == OutsideRequests::Ended::AlreadySo) {
        MsgBox::show(RecordedBefore(ended.entry, true));
        return true;
    }
    toldMade(a, answered, outcome, numbers);
    return true;
}

void RequestReconciliation::toldMade(const OutsideRequests::Adaptor& a, const OutsideRequests::Answered& answered,
                                     const QString& outcome, const OutsideRequests::Made& numbers)
{
    // Any party but the scan says what it found in its own words.
    if (a.party() != Party::QrPayment) {
        MsgBox::show(a.foundMadeText(answered.end.entry, numbers));
        return;
    }
    const WebStore::ScanRecorded written = WebStore::scanRecorded(answered, outcome);
    switch (written.kind) {
    case WebStore::ScanRecorded::Applied:
        MsgBox::show(QStringLiteral("已登记该笔扫码支付（") + outcome + QStringLiteral("），所选月份按该笔支付收款"));
        break;
    case WebStore::ScanRecorded::Unapplied:
    case WebStore::ScanRecorded::Kept:
        MsgBox::show(QStringLiteral("已登记该笔扫码支付（") + outcome + QStringLiteral("），但") +
                     (written.refusal ? RefusalReason(*written.refusal) : written.failure) + QStringLiteral("：该笔款项记为未入账"));
        break;
    case WebStore::ScanRecorded::Ended: MsgBox::show(RecordedBefore(written.recorded, true)); break;
    }
}

bool RequestReconciliation::settleUnapplied(const Entry& e)
{
    std::shared_ptr<OutsideRequests::Adaptor> party;
    if (!Trap([&] { party = OutsideRequests::adaptorOfRow(DbConnection(), e); }, ReportDescriptionInfo))
        return false;
    const OutsideRequests::Question question = party->question(e);
    const std::optional<OutsideRequests::Chosen> chosen = OutsideRequests::askFinding(question, e);
    // [否] 以后再处理 of a question with one finding leaves it for later, as
    // [取消] does of one with two; only the latter puts the rest off.
    if (!chosen)
        return question.offers.size() == 1;
    OutsideRequests::Host::Settled settled;
    if (!Trap([&] {
            settled = OutsideRequests::Host::settle(DbConnection(), *party, e, chosen->finding, LoginState.UserCode,
                                                    Clock::now(), chosen->read);
        }, ReportDescriptionInfo))
        return false;
    if (!settled.settled) {
        MsgBox::show(settled.refused.isEmpty() ? SettledElsewhere(e.id) : settled.refused);
        return true;
    }
    // What the row now says of it, in its party's words (its adaptor's
    // settled outcome, as written).
    Entry now;
    if (Trap([&] { now = OutsideRequests::read(DbConnection(), e.id); }, ReportDescriptionInfo))
        MsgBox::show(QStringLiteral("已登记：") + now.outcome);
    return true;
}

void RequestReconciliation::refused(const OutsideRequests::NotSent& refused)
{
    const std::optional<Ledger::Refusal>& refusal = refused.refusal;
    if (refusal && refusal->why == Ledger::Why::Held) {
        // One whose outcome can be recorded now (unknown, its wait surely
        // over or its program gone) is settled here and now; one still
        // waiting at another desk is left to it, and said so.
        if (held(*refusal))
            startNewCollection_();
        return;
    }
    MsgBox::show(refused.text);
    startNewCollection_();
}

} // namespace Cashier
