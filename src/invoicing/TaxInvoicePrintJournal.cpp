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

using State = TaxStore::State;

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
    OutsideRequests::Recorded recorded;
    if (!Trap([&] { recorded = TaxStore::journalRun(DbConnection(), request, Clock::now()); }, ReportNumberBlank))
        return false;
    if (recorded.refused) {
        MsgBox::show(recorded.refused->text);
        return false;
    }
    requestId_ = recorded.id;
    seen_ = State::Sent;
    return true;
}

void frm税控发票打印::LeftUnanswered(qint64 requestId, const QString& userCode)
{
    // Nothing is shown: the window is gone or the program quits.
    try {
        TaxStore::endRun(DbConnection(), requestId, State::Unknown, QStringLiteral("打印时窗口关闭"), userCode, Clock::now());
    } catch (const std::exception&) {
        // The row stays sent: listed as unknown once its run is surely over.
    }
}

void frm税控发票打印::done(int r)
{
    if (requestId_ != 0 && seen_ == State::Sent)
        EndJournaledRun(requestId_, seen_, State::Unknown, QStringLiteral("对话框关闭时未确认"));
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

bool frm税控发票打印::SettleEarlierPrint()
{
    const TaxStore::Request mine = RequestOfScreen();
    for (const TaxStore::Entry& row : UnknownRuns()) {
        if (row.request.party != OutsideRequests::Party::TaxPrint || !TaxStore::SameInvoice(row.request, mine))
            continue;
        requestId_ = row.id;
        seen_ = row.state;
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
            handBack_ = {bookOf(entry), chosen, Combo1->itemData(i).toLongLong()};
            EndJournaledRun(requestId_, seen_, State::Done, OutsideRequests::ticketText(handBack_.book, handBack_.number),
                            TaxStore::printedTicket(handBack_.book, handBack_.number));
            if (seen_ != State::Done) { // another desk settled it meanwhile
                handBack_ = {};
                return false;
            }
            accept();
            return false;
        }
        case MsgBox::No:
            EndJournaledRun(requestId_, seen_, State::Refused, QStringLiteral("税控软件的记录中未开出"));
            continue;
        default:
            requestId_ = 0;
            return false;
        }
    }
    requestId_ = 0;
    return true;
}
