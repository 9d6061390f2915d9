/*
 * Holds the registration's receivable rows with their tick states and builds the invoice lines
 * from the ticked ones through InvoiceLines::AdjustInvoiceLines. Before each adjustment `current`
 * is set to the row's tax by 查找当前税率. list fills the rows and auto-ticks them, and toggle,
 * rebuildLines, takeHeld and applyPeriod change the states afterwards. 摘要处理 rewrites a line's
 * summary from the ticked rows, so it runs only after the row's own state is set.
 */
#include "cashier/CollectionSheet.h"

#include <QSet>

namespace Cashier {

// After trimming, the last two characters are the month and the rest the year: "202403" gives
// "2024-03".
QString MonthDashed(const QString& month)
{
    const QString m = month.trimmed();
    return m.left(m.size() - 2) + QLatin1Char('-') + m.right(2);
}

// Paid is checked before held, and held before the month, so a paid row is never held or ticked;
// `current` is set first so any line added below carries this row's tax.
void CollectionSheet::handleListed(ReceivableRow& row, int currentMonth, QStringList& refusals)
{
    current = 查找当前税率(taxes, row.r.code);
    if (!row.r.paidDate.isEmpty()) {
        row.state = RowState::Paid;
        return;
    }
    if (row.r.heldBy != 0) {
        row.state = RowState::Held;
        return;
    }
    // With currentMonth 202405, an unpaid 202404 is ticked and 202406 unticked; a month the line
    // limit refuses stays None, and a later click may tick it.
    if (row.r.month.trimmed().toInt() <= currentMonth) {
        if (row.r.preIssued()) {
            row.state = RowState::Ticked;
            listingTotal_ += row.r.amount.rounded(2);
            return;
        }
        const InvoiceLines::Result res = lines.AdjustInvoiceLines(row.onLine(), true, current);
        if (res.accepted) {
            row.state = RowState::Ticked;
            摘要处理(row.r.item, row.r.amount, res.line);
            listingTotal_ += row.r.amount.rounded(2);
        } else {
            row.state = RowState::None;
            refusals << lines.limitMessage();
        }
        return;
    }
    row.state = RowState::Unticked;
}

// Rows of latestPaid come first; an open receivable whose zjId was already listed is skipped, so
// each receivable appears once.
QStringList CollectionSheet::list(const QList<Receivable>& latestPaid, const QList<Receivable>& open, int currentMonth)
{
    rows.clear();
    listingTotal_ = Decimal();
    QStringList refusals;
    QSet<qint64> listed;
    const auto append = [&](const Receivable& r) {
        rows.append({r, RowState::None});
        handleListed(rows.last(), currentMonth, refusals);
    };
    for (const Receivable& r : latestPaid) {
        listed.insert(r.zjId);
        append(r);
    }
    for (const Receivable& r : open)
        if (!listed.contains(r.zjId))
            append(r);
    // The text comes from the first latestPaid row that has a paid date; with none it stays empty.
    paidThrough_.clear();
    for (const Receivable& r : latestPaid)
        if (!r.paidDate.isEmpty()) {
            paidThrough_ = QStringLiteral("停车费已缴纳到 ") + MonthDashed(r.month);
            break;
        }
    return refusals;
}

// Line is 1-based and out of range does nothing. Amounts are matched by their two-decimal text, so
// every ticked, not pre-issued row of that item with the same shown amount adds its month to the
// 摘要.
void CollectionSheet::摘要处理(const QString& item, const Decimal& amount, int line)
{
    if (line < 1 || line > lines.count())
        return;
    const QString amountText = amount.toString(2);
    QStringList months;
    for (const ReceivableRow& row : rows)
        if (row.state == RowState::Ticked && !row.r.preIssued() && row.r.item == item && row.amountText() == amountText)
            months << row.r.month;
    lines.lines[line - 1].摘要 = JoinMonths(months);
}

QStringList CollectionSheet::toggle(int i, bool bypassLines)
{
    QStringList refusals;
    if (i < 0 || i >= rows.size())
        return refusals;
    ReceivableRow& row = rows[i];
    if (row.state == RowState::Paid || row.state == RowState::Held)
        return refusals;
    current = 查找当前税率(taxes, row.r.code);
    // A pre-issued month goes on no line.
    bypassLines = bypassLines || row.r.preIssued();
    // Unticking adjusts the lines with false; if the lines refuse, the row stays ticked and no
    // refusal is returned.
    if (row.state == RowState::Ticked) {
        if (bypassLines) {
            row.state = RowState::Unticked;
            return refusals;
        }
        const InvoiceLines::Result res = lines.AdjustInvoiceLines(row.onLine(), false, current);
        if (res.accepted) {
            row.state = RowState::Unticked;
            if (res.line > 0)
                摘要处理(row.r.item, row.r.amount, res.line);
        }
        return refusals;
    }
    // Unticked, or refused at listing: a click tries to tick it.
    if (bypassLines) {
        row.state = RowState::Ticked;
        return refusals;
    }
    const InvoiceLines::Result res = lines.AdjustInvoiceLines(row.onLine(), true, current);
    if (res.accepted) {
        row.state = RowState::Ticked;
        摘要处理(row.r.item, row.r.amount, res.line);
    } else {
        refusals << lines.limitMessage();
    }
    return refusals;
}

// Every ticked, not pre-issued row is put on the lines again in row order; a refused row stays
// ticked, and only its message is returned.
QStringList CollectionSheet::rebuildLines()
{
    QStringList refusals;
    lines.clear();
    for (const ReceivableRow& row : rows) {
        if (row.state != RowState::Ticked || row.r.preIssued())
            continue;
        current = 查找当前税率(taxes, row.r.code);
        const InvoiceLines::Result res = lines.AdjustInvoiceLines(row.onLine(), true, current);
        if (res.accepted)
            摘要处理(row.r.item, row.r.amount, res.line);
        else
            refusals << lines.limitMessage();
    }
    return refusals;
}

// Other ticked rows are unticked and other held rows stay held, so only this request's months
// remain ticked.
QStringList CollectionSheet::takeHeld(qint64 request)
{
    for (ReceivableRow& row : rows) {
        if (row.state == RowState::Held && row.r.heldBy == request)
            row.state = RowState::Ticked;
        else if (row.state == RowState::Ticked)
            row.state = RowState::Unticked;
    }
    return rebuildLines();
}

// With current 202403 and last 202406, unpaid 202404 to 202406 are ticked and 202407 is unticked.
// Paid or held months within the period also count toward the latest returned.
int CollectionSheet::applyPeriod(int current, int last)
{
    int latest = current;
    for (ReceivableRow& row : rows) {
        const int month = row.r.month.trimmed().toInt();
        if (month <= current)
            continue;
        if (row.state != RowState::Paid && row.state != RowState::Held)
            row.state = month <= last ? RowState::Ticked : RowState::Unticked;
        if (month <= last)
            latest = qMax(latest, month);
    }
    return latest;
}

// Pre-issued months count here; newTicketTotal leaves them out.
Decimal CollectionSheet::tickedTotal() const
{
    Decimal sum;
    for (const ReceivableRow& row : rows)
        if (row.state == RowState::Ticked)
            sum += row.r.amount.rounded(2);
    return sum;
}

Decimal CollectionSheet::newTicketTotal() const
{
    Decimal sum;
    for (const ReceivableRow& row : rows)
        if (row.state == RowState::Ticked && !row.r.preIssued())
            sum += row.r.amount.rounded(2);
    return sum;
}

bool CollectionSheet::preIssuedTicked() const
{
    for (const ReceivableRow& row : rows)
        if (row.state == RowState::Ticked && row.r.preIssued())
            return true;
    return false;
}

// Zero is checked before negative. Then the first unticked row before the last ticked one is
// refused: with 202401 unticked and 202402 ticked, 202401 is named. Paid, held and None rows
// before it are passed over.
QString CollectionSheet::StartRefusal(const Decimal& total, const QList<ReceivableRow>& rows)
{
    if (total.isZero())
        return QStringLiteral("请选择要收费的记录");
    if (total.isNegative())
        return NegativeTotal;
    int last = -1;
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (rows[i].state == RowState::Ticked) {
            last = i;
            break;
        }
    for (int i = 0; i <= last; ++i)
        if (rows[i].state == RowState::Unticked)
            return QStringLiteral("您遗漏") + rows[i].r.month + QStringLiteral("这份账单，请核对！");
    return {};
}

} // namespace Cashier
