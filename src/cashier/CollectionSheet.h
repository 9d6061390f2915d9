#pragma once
// The receivable months of the registration chosen at the cashier and the
// invoice lines built from the ticked ones, on plain values: the listing
// with its auto-ticks, ticking and unticking a month, the totals, the
// paid-through text and the checks of 开始收款. The screen shows what this
// holds; the invoice-line limit's refusals come back as messages for the
// screen to show.
#include <QList>
#include <QString>
#include <QStringList>

#include "cashier/InvoiceLines.h"
#include "common/Decimal.h"

namespace Cashier {

// A receivable as the store reads it.
struct Receivable {
    qint64 zjId = 0;
    QString month;     // ZJ_CNY, "YYYYMM"
    Decimal amount;    // ZJ_JE
    QString paidDate;  // ZJ_SKRQ as the screen shows it; empty while unpaid
    QString code;      // ZJ_LX
    QString item;      // SetupSFXM.XM
    QString account;   // SetupSFXM.对应科目
    QString scanOrder{}; // 交易订单号 of a scan that paid the unpaid month; empty for none
    // The ticket an unpaid month was pre-issued on (发票号码, 票据入库单编号);
    // empty for none.
    QString ticket = {}, ticketBook = {};
    // The outside request holding the month (its outcome not known yet), or
    // a payment made for it and not applied; 0 for none. Such a month is
    // taken by no collection until that request is settled.
    qint64 heldBy = 0;
    // Unpaid with its ticket issued already: collected on that ticket, on
    // no line of a new one.
    bool preIssued() const { return paidDate.isEmpty() && scanOrder.isEmpty() && !ticket.isEmpty(); }    bool operator==(const Receivable&) const = default;
};

// unticked, ticked, paid; None: the line limit refused it at listing;
// Held: unpaid and held by an outside request (Receivable::heldBy), neither
// ticked nor tickable.
enum class RowState { None, Unticked, Ticked, Paid, Held };

struct ReceivableRow {
    Receivable r;
    RowState state = RowState::None;
    QString amountText() const { return r.amount.toString(2); }
    MonthOnLine onLine() const { return {r.item, r.month, r.amount.rounded(2), r.account, r.code}; }
};

class CollectionSheet {
public:
    // The office's fee items with their tax settings, and the last lookup.
    QList<FeeItemTax> taxes;
    CurrentTax current;
    InvoiceLines lines;
    QList<ReceivableRow> rows;

    // Lists a registration: first the rows of the latest month with a paid
    // row (latestPaid), then the open and coming months (open) without the
    // receivables already listed. Paid rows are paid; unpaid months up to
    // currentMonth are put on the lines and ticked; later ones unticked. A
    // pre-issued month is ticked and unticked as any other but never goes
    // on the lines: its ticket stands. An unpaid month held by an outside
    // request is held: on no line, whatever its month.
    // Does not empty the lines. Returns the line-limit refusals to show.
    QStringList list(const QList<Receivable>& latestPaid, const QList<Receivable>& open, int currentMonth);
    // "停车费已缴纳到 YYYY-MM" from the latest paid month, or empty.
    QString paidThrough() const { return paidThrough_; }
    // The total of the auto-ticked months at listing.
    Decimal listingTotal() const { return listingTotal_; }

    // A click on row i (0-based): toggles an unticked or ticked month; a paid
    // or held row stays. bypassLines: the ticket type records no ticket, the lines
    // stay as they are. Returns the refusals to show.
    QStringList toggle(int i, bool bypassLines);

    // Empties the lines and puts every ticked month on them again (a change
    // of ticket type or of the prepaid period).
    QStringList rebuildLines();

    // The months held by the outside request `request` taken as the
    // collection they were asked for (its invoice to be settled and
    // recorded): they alone are ticked and on the lines. Returns the
    // refusals to show.
    QStringList takeHeld(qint64 request);

    // A prepaid period: unpaid months after current are unticked, those up
    // to last ticked; months up to current keep their state. Returns the
    // latest month listed within the period (paid or not), or current when
    // none is. The lines are left for rebuildLines().
    int applyPeriod(int current, int last);

    // Sum of the ticked rows' shown amounts.
    Decimal tickedTotal() const;
    // The same without the pre-issued months: what a new ticket takes.
    Decimal newTicketTotal() const;
    // True when a ticked month is pre-issued.
    bool preIssuedTicked() const;

    // The refusal of a collection whose total is below zero: a ticket never
    // bears a negative total, so a difference row goes with the months it
    // covers or to the settlement.
    static inline const QString NegativeTotal =
        QStringLiteral("合计金额为负数，不能开具票据：差额记录请与其冲抵的月份一起收款，或在结帐时处理");
    // The refusal of 开始收款 for this total and these rows, or empty.
    static QString StartRefusal(const Decimal& total, const QList<ReceivableRow>& rows);

    // The 摘要 of line (1-based) from the ticked rows of that item and amount.
    void 摘要处理(const QString& item, const Decimal& amount, int line);

private:
    void handleListed(ReceivableRow& row, int currentMonth, QStringList& refusals);
    QString paidThrough_;
    Decimal listingTotal_;
};

// "YYYY-MM" of a month text "YYYYMM".
QString MonthDashed(const QString& month);

} // namespace Cashier
