// The tax-control print dialog and the prints' requests: each print is run
// by the request host (recorded before the steps begin; the operator's
// confirmation ends it done, a program that could not be worked refused, and
// a run without a number, a stopped run or a closed dialog unknown). Before a
// print, an earlier print of the same invoice whose outcome is unknown is
// settled first, so that one invoice is never printed twice.
#include <QComboBox>
#include <QShowEvent>

#include "invoicing/TaxDialogHost.h"
#include "invoicing/TaxInvoicePrint.h"
#include "invoicing/TaxRefund.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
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
    // A red letter printed and kept unapplied (its invoice refunded or its
    // negative number moved before it was recorded): settled here, as fits
    // the books now, its negative number held by it until then.
    QList<TaxStore::Entry> redLetters;
    if (!handOff_.office.isEmpty())
        Trap([&] { redLetters = TaxStore::unappliedRefunds(DbConnection(), handOff_.office); }, ReportNumberBlank);
    for (const TaxStore::Entry& row : redLetters) {
        const bool redLetter =
            TaxRefundParty(DbConnection(), row.request).settlingOf(row) == OutsideRequests::Settlement::RedLettered;
        const QString question =
            QStringLiteral("税控退票（") + OutsideRequests::listLine(row) + QStringLiteral("）已开出负数发票，但未能登记：") +
            row.outcome + QStringLiteral("\r\n\r\n") +
            (redLetter ? QStringLiteral("[是] 现在登记退票红冲（原发票与负数发票一并作废）")
                       : QStringLiteral("[是] 负数发票已作废留存，登记作废")) +
            QStringLiteral("\r\n[否] 以后再处理");
        if (MsgBox::show(question, MsgBox::YesNo) != MsgBox::Yes)
            continue;
        TaxStore::RefundSettled settled;
        if (!Trap([&] { settled = TaxStore::settleUnappliedRefund(DbConnection(), row.id, LoginState.UserCode, Clock::now()); },
                  ReportNumberBlank))
            continue;
        if (!settled.settled)
            MsgBox::show(settled.refused.isEmpty() ? QStringLiteral("该笔退票已在其他收费点处理") : settled.refused);
    }
    const QList<TaxStore::Entry> rows = UnknownRuns();
    if (rows.isEmpty())
        return;
    QString text = QStringLiteral("以下税控发票的打印或退票结果未知，请在税控软件的记录中核对。"
                                  "为同一张发票再次打印前，将请您确认是否已经开出：");
    for (const TaxStore::Entry& row : rows)
        text += QStringLiteral("\r\n") + OutsideRequests::partyText(row.request.party) + QStringLiteral("，") +
                OutsideRequests::listLine(row);
    MsgBox::show(text);
    // A refund is settled nowhere else: its invoice is printed no more.
    for (const TaxStore::Entry& row : rows)
        if (row.request.party == OutsideRequests::Party::TaxRefund)
            SettleUnknownRefund(row);
}

void frm税控发票打印::SettleUnknownRefund(const TaxStore::Entry& row)
{
    TaxStore::SentFor refunded;
    QString entry;
    if (!Trap([&] {
            refunded = TaxStore::sentFor(DbConnection(), row);
            for (const TaxStore::Book& b : TaxStore::books(DbConnection(), LoginState.DeptCode))
                if (entry.isEmpty() && b.code.compare(refunded.book, Qt::CaseInsensitive) == 0)
                    entry = b.entry();
        }, ReportNumberBlank) ||
        refunded.isEmpty())
        return;
    const QString question = QStringLiteral("税控退票（") + OutsideRequests::listLine(row) +
                             QStringLiteral("）结果未知，该发票的票号在登记前不能再用。\r\n\r\n"
                                            "[是] 现在按税控软件的记录登记\r\n[否] 以后再处理");
    if (MsgBox::show(question, MsgBox::YesNo) != MsgBox::Yes)
        return;
    RefundHandOff h;
    h.reason = QStringLiteral("按税控软件的记录登记");
    h.total = row.request.amount.toString(2);
    h.number = refunded.number;
    h.bookEntry = entry.isEmpty() ? refunded.book + QLatin1Char(' ') : entry;
    h.ticketId = refunded.ticketId;
    h.office = row.request.office;
    h.registrationId = row.request.registrationId;
    h.payer = row.request.payer;
    OpenRefundOf(this, h);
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

bool frm税控发票打印::FoundPrinted(TaxPrintParty& party, const TaxStore::Entry& row)
{
    TaxStore::SentFor sent;
    OutsideRequests::Answered answered;
    if (!Trap([&] {
            sent = TaxStore::sentFor(DbConnection(), row);
            answered = OutsideRequests::Host::found(DbConnection(), party, row, OutsideRequests::Said::Made,
                                                    OutsideRequests::ticketText(sent.book, sent.number), Clock::now());
        }, ReportNumberBlank))
        return false;
    if (answered.end.ended != OutsideRequests::Ended::Moved)
        return false; // another desk settled it meanwhile
    if (answered.end.unapplied || answered.end.entry.unapplied) {
        MsgBox::show(QStringLiteral("上次打印的发票已登记为已开出（") + answered.end.entry.outcome +
                     QStringLiteral("），不能用于这张发票，请将该张发票作废留存后重新打印"));
        return false;
    }
    handBack_ = {sent.book, sent.number, sent.ticketId};
    // Recorded next by its caller, for the request holding its months.
    if (answered.end.entry.recording)
        handBack_.requestId = row.id;
    accept();
    return true;
}

bool frm税控发票打印::SettleEarlierPrint()
{
    const TaxStore::Request mine = RequestOfScreen();
    // A print its desk never recorded holds the months first.
    if (!SettleUnrecordedPrints(mine))
        return false;
    if (handOff_.office.isEmpty())
        return true;
    TaxPrintParty party(DbConnection(), mine);
    QList<qint64> asked;
    for (;;) {
        std::optional<TaxStore::Entry> earlier;
        if (!Trap([&] { earlier = OutsideRequests::Host::earlier(DbConnection(), party); }, ReportNumberBlank))
            return false;
        if (!earlier)
            return true;
        // Asked once: one that stays without an outcome is another desk's now.
        if (asked.contains(earlier->id))
            return false;
        asked << earlier->id;
        const TaxStore::Entry& row = *earlier;
        // What the program's records show is the operator's finding, of
        // the ticket that print was sent for: the number chosen now is
        // another invoice's.
        TaxStore::SentFor sent;
        if (!Trap([&] { sent = TaxStore::sentFor(DbConnection(), row); }, ReportNumberBlank))
            return false;
        const QString question =
            QStringLiteral("上次为这张发票的打印（") + row.request.code + QStringLiteral("，") +
            row.sentAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
            QStringLiteral("）结果未知。\r\n为免重复开票，请先在税控软件的记录中查看这张发票是否已经开出：\r\n\r\n") +
            (sent.isEmpty() ? QStringLiteral("[是] 已开出（当时未记录发票号码）")
                            : QStringLiteral("[是] 已开出，其号码为当时所选的") + sent.number) +
            QStringLiteral("\r\n[否] 未开出，重新打印\r\n[取消] 暂不打印");
        switch (MsgBox::show(question, MsgBox::YesNoCancel)) {
        case MsgBox::Yes:
            FoundPrinted(party, row); // handed back, or told why not: nothing is printed now
            return false;
        case MsgBox::No:
            Trap([&] { OutsideRequests::Host::found(DbConnection(), party, row, OutsideRequests::Said::NotMade,
                                                    QStringLiteral("税控软件的记录中未开出"), Clock::now()); },
                 ReportNumberBlank);
            continue;
        default:
            return false;
        }
    }
}
