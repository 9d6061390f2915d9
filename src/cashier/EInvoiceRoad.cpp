// The cashier's electronic invoice; see EInvoiceRoad.h.
#include "cashier/EInvoiceRoad.h"

#include <QPointer>
#include <QWidget>

#include "cashier/RequestReconciliation.h"
#include "requests/OutsideRequests.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/Http.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/SystemSettings.h"

namespace Cashier {

EInvoiceRoad::EInvoiceRoad(QWidget* window, RequestReconciliation& requests)
    : window_(window), requests_(requests),
      late_(told, [this](const EInvoiceOutcome& outcome, const WebStore::EInvoiceRecord& record) {
          if (late)
              late(outcome, record);
      })
{
}

bool EInvoiceRoad::told(const EInvoiceOutcome& outcome)
{
    return outcome.kind == EInvoiceOutcome::Recorded || outcome.kind == EInvoiceOutcome::MonthTaken ||
           outcome.kind == EInvoiceOutcome::NotRecorded;
}

bool EInvoiceRoad::readEndpoint()
{
    endpoint_.clear();
    Trap([&] { endpoint_ = SystemSettings::value(DbConnection(), QStringLiteral("电子发票接口URL")).value_or(QString()).trimmed(); },
         ReportDescriptionInfo);
    return offered();
}

WebStore::EInvoiceRecord EInvoiceRoad::recordOf(const Screen& screen)
{
    WebStore::EInvoiceRecord record;
    record.c = screen.collection;
    CashierStore::Collection& c = record.c;
    c.preIssue = false;
    c.receiptDate = c.issueDate = c.today;
    c.remark.clear();
    record.bookType = EInvoiceBookType(screen.ticketTypes);
    record.zhId = AccountOfRow(screen.account);
    record.contract = ContractOfRow(screen.contract);
    return record;
}

std::optional<EInvoiceOutcome> EInvoiceRoad::issue(const Screen& screen, const std::function<void(bool held)>& hold)
{
    const WebStore::EInvoiceRecord record = recordOf(screen);
    const QString by = LoginState.UserCode;
    // Before the invoice is asked for: the months checked as the recording
    // will check them, and taken for this request.
    OutsideRequests::Request journaled = WebStore::invoiceRequest(record, screen.months, by);
    journaled.waitSeconds = Http::timeoutMs() / 1000 + 1;
    const std::unique_ptr<OutsideRequests::Flight> flight =
        requests_.journal(journaled, [&] { return WebStore::checkInvoiceMonths(DbConnection(), record); });
    if (!flight)
        return std::nullopt;
    const qint64 requestId = flight->id();

    // While the service answers, the window holds the months as they are.
    // It may close during the wait, and this with it: from here on only
    // what is on the stack is used.
    hold(true);
    const QPointer<QWidget> alive(window_);
    const QString endpoint = endpoint_;
    // An answer after the wait ended is recorded against the request, once,
    // whether the window is still there or not.
    const Http::LateAnswer lateAnswer = late_.waitFor(alive, requestId, [requestId, record, by](const Http::Reply& reply) {
        return EInvoiceAnswered(DbConnection(), record, reply, Clock::now(), requestId, OutsideRequests::From::Party, by);
    }, record);
    Http::PostResult post;
    {
        const Exchange::InFlight inFlight(alive, QStringLiteral("电子发票"));
        post = Http::HttpPost(endpoint, EInvoiceBody(screen.request), 1, alive, QStringLiteral("正在等待电子发票服务答复"),
                              lateAnswer);
    }
    const EInvoiceOutcome outcome =
        EInvoiceAnswered(DbConnection(), record, post.reply, Clock::now(), requestId, OutsideRequests::From::Party, by);
    if (post.abandoned() || !alive)
        return std::nullopt;
    hold(false);
    // The party answered after the wait but before its end was told (the
    // time-out's box still open): what it made is the one thing said, not
    // again as recorded before. An outcome not known is told by the window,
    // and an answer coming meanwhile is kept until it has been
    // (tellKeptAnswer).
    if (late_.news() || outcome.kind != EInvoiceOutcome::Unknown)
        if (tellKeptAnswer())
            return std::nullopt;
    return outcome;
}

bool EInvoiceRoad::tellKeptAnswer()
{
    const auto kept = late_.waitEnded();
    if (!kept)
        return false;
    late_.tell(*kept);
    return true;
}

} // namespace Cashier
