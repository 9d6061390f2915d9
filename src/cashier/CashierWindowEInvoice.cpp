// The cashier window's electronic invoice (WindowRoads): the screen's
// collection handed to the e-invoice road as a plain value, and its outcome
// shown.
#include "cashier/CashierWindowRoads.h"
#include "cashier/Cashier.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "cashier/EInvoiceRoad.h"

namespace Cashier {

bool WindowRoads::IssueEInvoice()
{
    if (exchanging() || !eInvoice_.offered())
        return false;
    // The months must pair with the lines before the service is asked.
    QList<TickedMonth> ticked;
    for (int i = 0; i < w_.sheet_.rows.size(); ++i) {
        const ReceivableRow& row = w_.sheet_.rows[i];
        if (row.state == RowState::Ticked)
            ticked << TickedMonth{i + 1, row.r.zjId, row.r.item, row.r.amount.rounded(2)};
    }
    const Pairing pairing = PairMonths(ticked, w_.sheet_.lines);
    if (!pairing.ok()) {
        MsgBox::show(pairing.refusal);
        return false;
    }
    if (w_.sheet_.lines.count() == 0 || !w_.shown_)
        return false;

    EInvoiceRoad::Screen screen = EInvoiceOfScreen(pairing);
    for (const TickedMonth& t : ticked)
        screen.months << t.zjId;
    // While the service answers, the button and the months stay as they are.
    const std::optional<EInvoiceOutcome> outcome = eInvoice_.issue(screen, [this](bool held) {
        eInvoiceWaiting_ = held;
        w_.Picture4->Command12->setEnabled(!held);
        LockForPayment(held || scan_->paid());
    });
    if (!outcome)
        return false;

    if (outcome->error)
        MsgBox::show(*outcome->error, MsgBox::OKOnly, MsgBox::Information);
    if (!outcome->message.isEmpty())
        MsgBox::show(outcome->message);
    // The invoice's answer that came while its outcome was said unknown is
    // said now, in that box's place, and has relisted the months.
    if (eInvoice_.tellKeptAnswer())
        return false;
    if (outcome->kind == EInvoiceOutcome::MonthTaken || outcome->kind == EInvoiceOutcome::Ended)
        StartNewCollection();
    // The months are the request's now: shown held, ticked by nothing.
    if (outcome->kind == EInvoiceOutcome::Unknown)
        RelistHeldMonths();
    if (outcome->kind != EInvoiceOutcome::Recorded)
        return false;
    w_.RelistSelected();
    w_.ClearLines();
    for (QLineEdit* t : w_.Text1)
        t->setText(QStringLiteral("0"));
    return true;
}

EInvoiceRoad::Screen WindowRoads::EInvoiceOfScreen(const Pairing& pairing) const
{
    EInvoiceRoad::Screen screen;
    screen.collection = w_.CollectionOfScreen(pairing);
    screen.request = w_.Picture4->EnteredEInvoiceRequest();
    screen.request.lines = w_.sheet_.lines.lines;
    for (const TicketEntry& e : w_.typeEntries_)
        screen.ticketTypes << e.text();
    if (w_.shown_) {
        screen.account = w_.shown_->r.ZH_ID();
        screen.contract = w_.shown_->r.客户编号();
    }
    return screen;
}

void WindowRoads::LateEInvoice(const EInvoiceOutcome& outcome, const WebStore::EInvoiceRecord& record)
{
    QString text;
    switch (outcome.kind) {
    case EInvoiceOutcome::Recorded:
        text = QStringLiteral("电子发票的答复迟到：电子发票已开具（") + outcome.issued +
               QStringLiteral("），该笔收款已记录，所选月份已收款");
        break;
    case EInvoiceOutcome::MonthTaken:
    case EInvoiceOutcome::NotRecorded:
        text = QStringLiteral("电子发票的答复迟到：") + outcome.message;
        break;
    case EInvoiceOutcome::NotIssued:
    case EInvoiceOutcome::Unknown:
    case EInvoiceOutcome::Ended:
        return;
    }
    // Said once, in one box, after the months are listed as they now stand:
    // the database's failure before what was recorded, then what the
    // listing finds.
    if (outcome.kind != EInvoiceOutcome::Recorded || exchanging()) {
        SayLateAnswer(text, outcome.error, RelistAfterLateAnswer(record.c.djId));
        return;
    }
    // The collection it was asked for is recorded: its panel closes, a scan
    // it recorded is done with, and the months are listed as they stand.
    const bool shownParker = w_.shown_ && w_.shown_->r.登记ID == record.c.djId;
    if (!shownParker || (scan_->paid() && scan_->order() != record.c.scanOrder)) {
        SayLateAnswer(text, outcome.error, {});
        return;
    }
    SayLateAnswer(text, outcome.error, ListingNotes([this] {
                      w_.Picture4->hide();
                      CollectionRecorded();
                      w_.ClearLines();
                      w_.RelistSelected();
                  }));
}

} // namespace Cashier
