/*
 * Ticket-side rules of a collection at the cashier, on plain values with no database access: entry
 * texts and line limits, the saved type read back from its file, the notes and book rules of each
 * ticket kind, the pairing of ticked months with invoice lines and their shares, the prepaid
 * period's missing bill count, and a parker's whitelist end date. PairMonths fills a Pairing that
 * months() then flattens. PeriodOf's result feeds MissingBills, which counts through BillKey.
 */
#include "cashier/Tickets.h"

#include <QRegularExpression>

#include "common/Months.h"
#include "platform/Gbk.h"

namespace Cashier {

QString TicketEntry::text() const
{
    // The no-ticket entry shows its fixed text whatever its code and name hold.
    if (kind == NoTicketKind)
        return NoTicketText;
    return code + QLatin1Char(' ') + name;
}

// Zero or a negative count both give 200; 5 gives 5.
int LineLimitOf(int count) { return count > 0 ? count : 200; }

QString SavedTypeOf(const QByteArray& file)
{
    // Only the first line counts, cut at the first CR or LF and then at the first comma: "A01,x"
    // then a newline and more gives "A01".
    QString text = Gbk::decode(file);
    const qsizetype eol = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (eol >= 0)
        text.truncate(eol);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0)
        text.truncate(comma);
    return text;
}

int PreselectedType(const QStringList& entries, const std::optional<QString>& saved)
{
    if (entries.isEmpty())
        return -1;
    if (!saved)
        return 0;
    // An exact match only; a saved text not in the list gives -1, not 0.
    return int(entries.indexOf(*saved));
}

QString TypeNote(int kind)
{
    switch (kind) {
    case DepartmentFormat:
    case DrawnFormat: return QStringLiteral("【注】自定义票据格式，将采用打印票据模式处理。");
    case UnnumberedType: return QStringLiteral("【注】采用打印文件导出方式打印票据。");
    default: return {};
    }
}

bool UnticksNoPrint(int kind) { return kind == DepartmentFormat || kind == DrawnFormat || kind == UnnumberedType; }

bool HasBooks(int kind) { return kind == NumberedType || kind == DrawnFormat || kind == UnnumberedType; }

// QList::value gives a default Decimal where a line holds fewer shares than months.
QList<std::pair<qint64, Decimal>> Pairing::months() const
{
    QList<std::pair<qint64, Decimal>> out;
    for (const LineReceivables& l : lines)
        for (qsizetype k = 0; k < l.ids.size(); ++k)
            out.append({l.ids[k], l.shares.value(k)});
    return out;
}

QList<Decimal> SharesOf(const QString& text)
{
    QList<Decimal> out;
    // SkipEmptyParts drops the trailing '|', so "50|50.00|" gives two values.
    for (const QString& part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        out << Decimal::val(part);
    return out;
}

Pairing PairMonths(const QList<TickedMonth>& months, const InvoiceLines& lines)
{
    Pairing p;
    p.lines.resize(lines.count());
    for (const TickedMonth& m : months) {
        // The amount is rounded to 2 places before matching; the returned line number is 1-based,
        // and 0 means no line fits.
        const int line = lines.确定对应Row(m.item, m.amount.rounded(2));
        if (line == 0) {
            p.refusal = QStringLiteral("票据记录与所选择收费项目不符，请核对");
            // Clearing the lines on a refusal leaves months() empty, and ok() false through the
            // refusal text.
            p.lines.clear();
            return p;
        }
        p.lines[line - 1].rows << m.row;
        p.lines[line - 1].ids << m.zjId;
    }
    // Every invoice line needs at least one month; each line's shares come from parsing 税额分摊's
    // text for its amount and month count.
    for (int i = 0; i < lines.count(); ++i) {
        LineReceivables& l = p.lines[i];
        if (l.ids.isEmpty()) {
            p.refusal = QStringLiteral("您没有选择任何应收，不需要做收费！");
            p.lines.clear();
            return p;
        }
        l.shares = SharesOf(税额分摊(lines.lines[i].金额, int(l.ids.size())));
    }
    return p;
}

// Example: with months 3, first is the month after today's and last is three months on; with
// months 0, last equals current and first lies after it, so MissingBills returns 0.
PrepaidPeriod PeriodOf(const QDate& today, int months)
{
    PrepaidPeriod p;
    p.current = Months::of(today);
    p.first = Months::of(today.addMonths(1));
    p.last = Months::of(today.addMonths(months));
    return p;
}

QString BillKey(int month, const QString& item)
{
    // Only trailing blanks are chopped, leading ones stay, then the code is upper-cased: "ab  "
    // and "AB" give the same key.
    QString code = item;
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return Months::text(month) + QLatin1Char('|') + code.toUpper();
}

int MissingBills(const QStringList& activeItems, const QSet<QString>& existing, const PrepaidPeriod& period)
{
    if (period.first > period.last)
        return 0;
    int missing = 0;
    QSet<QString> counted;
    for (const QString& item : activeItems)
        for (int m : Months::range(period.first, period.last)) {
            const QString key = BillKey(m, item);
            // An item listed twice is billed once a month.
            if (!existing.contains(key) && !counted.contains(key)) {
                counted.insert(key);
                ++missing;
            }
        }
    return missing;
}

QString BillCountText(int missing)
{
    return missing > 0 ? QStringLiteral("需生成") + QString::number(missing) + QStringLiteral("份账单")
                       : QStringLiteral("无需生成账单");
}

QString WhitelistEndDate(const QList<ReceivableRow>& rows, const QString& garageFeeItem)
{
    const QString item = garageFeeItem.trimmed();
    if (item.isEmpty())
        return {};
    // The latest such month, wherever the listing puts it (the rows of the
    // latest paid month come first).
    int latest = 0;
    for (const ReceivableRow& row : rows) {
        // A month counts when paid or zero-cost and its code matches the trimmed item, ignoring
        // case.
        const bool settled = row.state == RowState::Paid || row.r.amount.isZero();
        if (settled && row.r.code.trimmed().compare(item, Qt::CaseInsensitive) == 0)
            latest = qMax(latest, Months::number(row.r.month.trimmed()));
    }
    if (latest == 0)
        return {};
    // The month's real last day: February of 2100 has 28.
    const QDate first = Months::firstDay(latest);
    return first.toString(QStringLiteral("yyyy-MM-")) + QString::number(first.daysInMonth()) + QStringLiteral(" 23:59:59");
}

QString WhitelistEndDate(const QList<Receivable>& ledger, const QString& garageFeeItem)
{
    QList<ReceivableRow> rows;
    rows.reserve(ledger.size());
    // A ledger row is Paid when it has a paid date, otherwise Unticked; a zero amount still
    // qualifies through the other overload.
    for (const Receivable& r : ledger)
        rows << ReceivableRow{r, r.paidDate.isEmpty() ? RowState::Unticked : RowState::Paid};
    return WhitelistEndDate(rows, garageFeeItem);
}

} // namespace Cashier
