// The tax-control print dialog and the journal of its prints: each print is
// journaled before the steps begin; the operator's confirmation ends it done,
// a program that could not be worked refused, and a run without a number, a
// stopped run or a closed dialog unknown. Before a print, an earlier print of
// the same invoice whose outcome is unknown is settled first, so that one
// invoice is never printed twice.
#include <QComboBox>
#include <QShowEvent>

#include "invoicing/TaxDialogHost.h"
#include "invoicing/TaxInvoicePrint.h"
#include "requests/OutsideRequests.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

QString bookOf(const QString& entry)
{
    const int blank = entry.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : entry.left(blank);
}

} // namespace

TaxStore::Request frm税控发票打印::RequestOfScreen() const
{
    TaxStore::Request r;
    r.party = OutsideRequests::Party::TaxPrint;
    r.office = handOff_.office;
    r.registrationId = handOff_.registrationId;
    r.payer = handOff_.payer;
    r.months = handOff_.months;
    r.amount = handOff_.total;
    const int i = Combo1->currentIndex();
    if (i >= 0)
        r.tickets << Combo1->itemData(i).toLongLong();
    r.code = bookOf(Combo2->currentText()) + QLatin1Char(' ') + Combo1->currentText();
    r.operatorCode = LoginState.UserCode;
    return r;
}

bool frm税控发票打印::JournalPrint()
{
    OutsideRequests::Request request = RequestOfScreen();
    request.waitSeconds = TaxSteps::kSurelyOverSecs;
    std::unique_ptr<OutsideRequests::Flight> flight;
    if (!Trap([&] { flight = TaxStore::journalRun(DbConnection(), request, Clock::now()); }, ReportNumberBlank))
        return false;
    if (flight->refused()) {
        MsgBox::show(flight->refused()->text);
        return false;
    }
    flight_ = std::move(flight);
    return true;
}

std::optional<OutsideRequests::Answered> frm税控发票打印::Say(const OutsideRequests::Reply& reply)
{
    if (!flight_ || flight_->over())
        return std::nullopt;
    return SayOfRun({flight_.get()}, reply);
}

OutsideRequests::Reply frm税控发票打印::Printed(const TicketHandBack& ticket) const
{
    OutsideRequests::Reply printed{OutsideRequests::Said::Made, OutsideRequests::ticketText(ticket.book, ticket.number),
                                   TaxStore::printedTicket(ticket.book, ticket.number)};
    // Its caller records the invoice of its months next: they stay held
    // until then.
    printed.recording = !handOff_.months.isEmpty();
    return printed;
}

void frm税控发票打印::done(int r)
{
    Trap([&] { TaxStore::leave(flight_.get(), QStringLiteral("对话框关闭时未确认")); }, ReportNumberBlank);
    QDialog::done(r);
}

QList<TaxStore::Entry> frm税控发票打印::UnknownRuns()
{
    QList<TaxStore::Entry> rows;
    if (!handOff_.office.isEmpty())
        Trap([&] { rows = OutsideRequests::pending(DbConnection(), handOff_.office,
                                                   {OutsideRequests::Party::TaxPrint, OutsideRequests::Party::TaxRefund}); },
             ReportNumberBlank);
    return rows;
}

void frm税控发票打印::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (listed_)
        return;
    listed_ = true;
    ListUnknownRuns();
}

void frm税控发票打印::ListUnknownRuns()
{
    const QList<TaxStore::Entry> rows = UnknownRuns();
    if (rows.isEmpty())
        return;
    QString text = QStringLiteral("以下税控发票的打印或退票结果未知，请在税控软件的记录中核对。"
                                  "为同一张发票再次打印前，将请您确认是否已经开出：");
    for (const TaxStore::Entry& row : rows)
        text += QStringLiteral("\r\n") + OutsideRequests::partyText(row.request.party) + QStringLiteral("，") +
                OutsideRequests::listLine(row);
    MsgBox::show(text);
}

bool frm税控发票打印::SettleUnrecordedPrints(const TaxStore::Request& mine)
{
    QList<TaxStore::Entry> rows;
    if (!handOff_.office.isEmpty() &&
        !Trap([&] { rows = TaxStore::unrecordedPrints(DbConnection(), handOff_.office); }, ReportNumberBlank))
        return false;
    for (const TaxStore::Entry& row : rows) {
        // Of this payer: its months are these, held by that print until it
        // is settled.
        const bool same = row.request.registrationId != 0 && mine.registrationId != 0
                              ? row.request.registrationId == mine.registrationId
                              : row.request.payer == mine.payer;
        if (!same)
            continue;
        const QString question = QStringLiteral("上次为这张发票打印的发票（") + row.madeText() + QStringLiteral("，") +
                                 row.sentAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                 QStringLiteral("）已打印，但结账未能记录，请将该张发票作废留存。\r\n\r\n"
                                                "[是] 已作废留存，登记作废后重新打印\r\n[否] 暂不打印");
        if (MsgBox::show(question, MsgBox::YesNo) != MsgBox::Yes)
            return false;
        bool voided = false;
        if (!Trap([&] { voided = TaxStore::voidUnrecordedPrint(DbConnection(), row.id, LoginState.UserCode, Clock::now()); },
                  ReportNumberBlank))
            return false;
        if (!voided) {
            MsgBox::show(QStringLiteral("该张发票已在其他收费点处理，或其号码已被使用，本次未登记作废，请核对"));
            return false;
        }
        // Its number is no longer free: the list is read again.
        Combo2_Click();
    }
    return true;
}

bool frm税控发票打印::SettleEarlierPrint()
{
    const TaxStore::Request mine = RequestOfScreen();
    // A print its desk never recorded holds the months first.
    if (!SettleUnrecordedPrints(mine))
        return false;
    for (const TaxStore::Entry& row : UnknownRuns()) {
        if (row.request.party != OutsideRequests::Party::TaxPrint || !TaxStore::SameInvoice(row.request, mine))
            continue;
        // What the program's records show is the operator's finding.
        const TaxStore::Run earlier{nullptr, row.id, OutsideRequests::From::Operator};
        const int i = Combo1->currentIndex();
        const QString chosen = i < 0 ? QString() : Combo1->itemText(i);
        const QString question =
            QStringLiteral("上次为这张发票的打印（") + row.request.code + QStringLiteral("，") +
            row.sentAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
            QStringLiteral("）结果未知。\r\n为免重复开票，请先在税控软件的记录中查看这张发票是否已经开出：\r\n\r\n"
                           "[是] 已开出，其号码为现在所选的") +
            (chosen.isEmpty() ? QStringLiteral("号码") : chosen) +
            QStringLiteral("\r\n[否] 未开出，重新打印\r\n[取消] 暂不打印");
        switch (MsgBox::show(question, MsgBox::YesNoCancel)) {
        case MsgBox::Yes: {
            if (i < 0) {
                MsgBox::show(QStringLiteral("请选择发票号码"));
                return false;
            }
            const QString entry = Combo2->currentText();
            TicketHandBack printed{bookOf(entry), chosen, Combo1->itemData(i).toLongLong()};
            const OutsideRequests::Reply reply = Printed(printed);
            const std::optional<OutsideRequests::Answered> answered = SayOfRun(earlier, reply);
            if (!answered || answered->end.ended != OutsideRequests::Ended::Moved)
                return false; // another desk settled it meanwhile
            if (reply.recording && answered->end.entry.recording)
                printed.requestId = row.id;
            handBack_ = printed;
            accept();
            return false;
        }
        case MsgBox::No:
            SayOfRun(earlier, {OutsideRequests::Said::NotMade, QStringLiteral("税控软件的记录中未开出")});
            continue;
        default:
            return false;
        }
    }
    return true;
}
