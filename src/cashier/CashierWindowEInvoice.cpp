// The cashier window's electronic invoice: the screen's collection handed
// to the e-invoice road as a plain value, and its outcome shown.
#include "cashier/Cashier.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "cashier/EInvoiceRoad.h"

using Cashier::RowState;

bool frm停车费收费::IssueEInvoice()
{
    if (exchanging() || !eInvoice_.offered())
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

    Cashier::EInvoiceRoad::Screen screen = EInvoiceOfScreen(pairing);
    for (const Cashier::TickedMonth& t : ticked)
        screen.months << t.zjId;
    // While the service answers, the button and the months stay as they are.
    const std::optional<Cashier::EInvoiceOutcome> outcome = eInvoice_.issue(screen, [this](bool held) {
        eInvoiceWaiting_ = held;
        Picture4->Command12->setEnabled(!held);
        LockForPayment(held || scan_->paid());
    });
    if (!outcome)
        return false;

    if (outcome->error)
        ReportDescriptionInfo(*outcome->error);
    if (!outcome->message.isEmpty())
        MsgBox::show(outcome->message);
    // The invoice's answer that came while its outcome was said unknown is
    // said now, in that box's place, and has relisted the months.
    if (eInvoice_.tellKeptAnswer())
        return false;
    if (outcome->kind == Cashier::EInvoiceOutcome::MonthTaken || outcome->kind == Cashier::EInvoiceOutcome::Ended)
        StartNewCollection();
    // The months are the request's now: shown held, ticked by nothing.
    if (outcome->kind == Cashier::EInvoiceOutcome::Unknown)
        RelistHeldMonths();
    if (outcome->kind != Cashier::EInvoiceOutcome::Recorded)
        return false;
    RelistSelected();
    ClearLines();
    for (QLineEdit* t : Text1)
        t->setText(QStringLiteral("0"));
    return true;
}

Cashier::EInvoiceRoad::Screen frm停车费收费::EInvoiceOfScreen(const Cashier::Pairing& pairing) const
{
    Cashier::EInvoiceRoad::Screen screen;
    screen.collection = CollectionOfScreen(pairing);
    screen.request = Picture4->EnteredEInvoiceRequest();
    screen.request.lines = sheet_.lines.lines;
    for (const Cashier::TicketEntry& e : typeEntries_)
        screen.ticketTypes << e.text();
    if (shown_) {
        screen.account = shown_->r.ZH_ID;
        screen.contract = shown_->r.客户编号;
    }
    return screen;
}

void frm停车费收费::LateEInvoice(const Cashier::EInvoiceOutcome& outcome, const WebStore::EInvoiceRecord& record)
{
    QString text;
    switch (outcome.kind) {
    case Cashier::EInvoiceOutcome::Recorded:
        text = QStringLiteral("电子发票的答复迟到：电子发票已开具（") + outcome.issued +
               QStringLiteral("），该笔收款已记录，所选月份已收款");
        break;
    case Cashier::EInvoiceOutcome::MonthTaken:
    case Cashier::EInvoiceOutcome::NotRecorded:
        text = QStringLiteral("电子发票的答复迟到：") + outcome.message;
        break;
    case Cashier::EInvoiceOutcome::NotIssued:
    case Cashier::EInvoiceOutcome::Unknown:
    case Cashier::EInvoiceOutcome::Ended:
        return;
    }
    // Said once, in one box, after the months are listed as they now stand:
    // the database's failure before what was recorded, then what the
    // listing finds.
    if (outcome.kind != Cashier::EInvoiceOutcome::Recorded || exchanging()) {
        SayLateAnswer(text, outcome.error, RelistAfterLateAnswer(record.c.djId));
        return;
    }
    // The collection it was asked for is recorded: its panel closes, a scan
    // it recorded is done with, and the months are listed as they stand.
    const bool shownParker = shown_ && shown_->r.登记ID == record.c.djId;
    if (!shownParker || (scan_->paid() && scan_->order() != record.c.scanOrder)) {
        SayLateAnswer(text, outcome.error, {});
        return;
    }
    SayLateAnswer(text, outcome.error, ListingNotes([this] {
                      Picture4->hide();
                      CollectionRecorded();
                      ClearLines();
                      RelistSelected();
                  }));
}
