// The cashier's electronic invoice; see EInvoiceRoad.h.
#include "cashier/EInvoiceRoad.h"

#include <QPointer>
#include <QWidget>

#include "cashier/EInvoiceParty.h"
#include "cashier/RequestReconciliation.h"
#include "platform/Errors.h"
#include "requests/RequestHost.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/SystemSettings.h"

namespace Cashier {

EInvoiceRoad::EInvoiceRoad(QWidget* window, RequestReconciliation& requests) : window_(window), requests_(requests) {}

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
    // The host records the request, the months checked as the recording
    // will check them and taken for it, before the invoice is asked for.
    const auto party = EInvoiceParty::of(
        DbConnection(), {recordOf(screen), screen.request, screen.months, LoginState.UserCode, endpoint_}, window_);
    // While the service answers, the window holds the months as they are,
    // and an answer after the wait is kept until its end is told. The
    // window may close during the wait, and this with it: from here on only
    // what is on the stack is used until it is known alive.
    party->onSent([this, &hold](qint64 id) {
        kept_.reset();
        kept_.emplace(id);
        hold(true);
    });
    keptFor_ = party->record();
    const QPointer<QWidget> alive(window_);
    // An answer after the wait ended is recorded against the request, once,
    // whether the window is still there or not, and told while it is.
    const OutsideRequests::LateTold lateTold = [this, record = party->record()](const OutsideRequests::Late& late) {
        if (this->late)
            this->late(EInvoiceAnswered(ReadHost(late, WebStore::InvoiceMadeAfterNotMade)), record);
    };
    OutsideRequests::Asked asked;
    const bool ran = Trap([&] { asked = OutsideRequests::Host::run(DbConnection(), window_, party, lateTold); },
                          ReportDescriptionInfo);
    party->onSent({});
    if (!ran || !alive)
        return std::nullopt;
    if (asked.end == OutsideRequests::Asked::End::Refused) {
        requests_.refused(*asked.refused);
        return std::nullopt;
    }
    if (asked.end == OutsideRequests::Asked::End::Found || asked.end == OutsideRequests::Asked::End::PutOff) {
        requests_.settledFirst(*party, asked);
        return std::nullopt;
    }
    if (asked.end == OutsideRequests::Asked::End::Left) {
        kept_.reset();
        return std::nullopt;
    }
    hold(false);
    const EInvoiceOutcome outcome = EInvoiceAnswered(ReadHost(asked, WebStore::InvoiceMadeAfterNotMade));
    // The party answered after the wait but before its end was told (the
    // time-out's box still open): what it made is the one thing said, not
    // again as recorded before. An outcome not known is told by the window,
    // and an answer coming meanwhile is kept until it has been
    // (tellKeptAnswer).
    if (tellKept())
        return std::nullopt;
    if (outcome.kind != EInvoiceOutcome::Unknown)
        kept_.reset();
    return outcome;
}

bool EInvoiceRoad::tellKept()
{
    const std::optional<OutsideRequests::Late> late = kept_ ? kept_->take() : std::nullopt;
    if (!late)
        return false;
    const EInvoiceOutcome news = EInvoiceAnswered(ReadHost(*late, WebStore::InvoiceMadeAfterNotMade));
    if (!told(news))
        return false;
    kept_.reset();
    if (this->late)
        this->late(news, keptFor_);
    return true;
}

bool EInvoiceRoad::tellKeptAnswer()
{
    const bool told = tellKept();
    kept_.reset();
    return told;
}

} // namespace Cashier
