// The cashier window's electronic invoice.
#include "cashier/Cashier.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/Http.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/EInvoicing.h"
#include "cashier/WebStore.h"
#include "requests/OutsideRequests.h"
#include "platform/ExchangeWait.h"
#include "shell/LoginState.h"

using Cashier::RowState;

using namespace CashierWindow;

bool frm停车费收费::IssueEInvoice()
{
    if (exchanging_ || EInvoiceEndpoint.isEmpty())
        return false;
    // The months must pair with the lines before the service is asked.
    QList<Cashier::TickedMonth> ticked;
    for (int i = 0; i < sheet_.rows.size(); ++i) {
        const Cashier::ReceivableRow& row = sheet_.rows[i];
        if (row.state == RowState::Ticked)
            ticked << Cashier::TickedMonth{i + 1, row.r.zjId, row.r.item, row.r.amount.rounded(2)};
    }
    const Cashier::Pairing pairing = Cashier::PairMonths(ticked, sheet_.lines);
    if (!pairing.ok()) {
        MsgBox::show(pairing.refusal);
        return false;
    }
    if (sheet_.lines.count() == 0 || !shown_)
        return false;

    const Cashier::EInvoiceRequest request = EInvoiceRequestOfScreen();
    const WebStore::EInvoiceRecord record = EInvoiceRecordOfScreen(pairing);
    QList<qint64> months;
    for (const Cashier::TickedMonth& t : ticked)
        months << t.zjId;
    // Before the invoice is asked for: the months checked as the recording
    // will check them, and taken for this request.
    OutsideRequests::Request journaled = WebStore::invoiceRequest(record, months, LoginState.UserCode);
    journaled.waitSeconds = Http::timeoutMs() / 1000 + 1;
    const qint64 requestId =
        requests_.journal(journaled, [&] { return WebStore::checkInvoiceMonths(DbConnection(), record); });
    if (requestId == 0)
        return false;
    const std::optional<Cashier::EInvoiceOutcome> outcome = AskForEInvoice(request, record, requestId);
    if (!outcome)
        return false;

    if (outcome->error)
        ReportDescriptionInfo(*outcome->error);
    if (!outcome->message.isEmpty())
        MsgBox::show(outcome->message);
    if (outcome->kind == Cashier::EInvoiceOutcome::MonthTaken || outcome->kind == Cashier::EInvoiceOutcome::Ended)
        StartNewCollection();
    if (outcome->kind != Cashier::EInvoiceOutcome::Recorded)
        return false;
    RelistSelected();
    ClearLines();
    for (QLineEdit* t : Text1)
        t->setText(QStringLiteral("0"));
    return true;
}

std::optional<Cashier::EInvoiceOutcome> frm停车费收费::AskForEInvoice(const Cashier::EInvoiceRequest& request,
                                                                   const WebStore::EInvoiceRecord& record,
                                                                   qint64 requestId)
{
    const QString by = LoginState.UserCode;

    // While the service answers, the button and the months stay as they are.
    exchanging_ = true;
    Picture4->Command12->setEnabled(false);
    LockForPayment(true);
    const QPointer<frm停车费收费> alive(this);
    // An answer after the wait ended is recorded against the request, once,
    // whether this window is still there or not.
    const Http::LateAnswer late = [requestId, record, by](const Http::Reply& reply) {
        Cashier::EInvoiceAnswered(DbConnection(), record, reply, Clock::now(), requestId, OutsideRequests::Event::Answered,
                                  by);
    };
    Http::PostResult post;
    {
        const Exchange::InFlight inFlight(this, QStringLiteral("电子发票"));
        post = Http::HttpPost(EInvoiceEndpoint, Cashier::EInvoiceBody(request), 1, this,
                              QStringLiteral("正在等待电子发票服务答复"), late);
    }
    const Cashier::EInvoiceOutcome outcome =
        Cashier::EInvoiceAnswered(DbConnection(), record, post.reply, Clock::now(), requestId, OutsideRequests::Event::Answered, by);
    if (post.abandoned() || !alive)
        return std::nullopt;
    exchanging_ = false;
    Picture4->Command12->setEnabled(true);
    LockForPayment(paidOnline_);
    return outcome;
}

Cashier::EInvoiceRequest frm停车费收费::EInvoiceRequestOfScreen() const
{
    Cashier::EInvoiceRequest request = Picture4->EnteredEInvoiceRequest();
    request.lines = sheet_.lines.lines;
    return request;
}

WebStore::EInvoiceRecord frm停车费收费::EInvoiceRecordOfScreen(const Cashier::Pairing& pairing) const
{
    WebStore::EInvoiceRecord record;
    // The screen's collection, received and issued today; the remark goes
    // with the invoice request, not with the collection.
    record.c = CollectionOfScreen(pairing);
    CashierStore::Collection& c = record.c;
    c.preIssue = false;
    c.receiptDate = c.issueDate = c.today;
    c.remark.clear();
    QStringList types;
    for (const Cashier::TicketEntry& e : typeEntries_)
        types << e.text();
    record.bookType = Cashier::EInvoiceBookType(types);
    record.zhId = Cashier::AccountOfRow(shown_ ? shown_->r.ZH_ID : QString());
    record.contract = Cashier::ContractOfRow(shown_ ? shown_->r.客户编号 : QString());
    return record;
}
