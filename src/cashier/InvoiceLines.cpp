/*
 * Keeps the invoice lines as a list and keeps their amounts in step as months are put on or taken
 * off. AdjustInvoiceLines looks for a line with the same item and rounded monthly amount. It
 * merges the month into that line or appends a new one within the limit, and in both cases
 * recomputes the net amount and tax from the line's own six-place net price. Rates arrive from
 * 查找当前税率 as fractions. totals, the 规格型号 condensing and the amount split then work on the finished
 * lines and texts.
 */
#include "cashier/InvoiceLines.h"

namespace Cashier {

CurrentTax 查找当前税率(const QList<FeeItemTax>& items, const QString& code)
{
    for (const FeeItemTax& f : items)
        if (f.DH == code)
            return {f.税率.div(Decimal::fromInt(100), 4), f.应税科目, f.SKDH, f.SKXM};
    // No setting: no tax and no codes, never those of the item looked up before.
    return {};
}

Decimal NetAmount(int quantity, const Decimal& netPrice)
{
    // For example, 3 × 88.495575 = 265.486725, which rounds to 265.49.
    return Decimal::fromInt(quantity).mul(netPrice, 2);
}

Decimal LineTax(const Decimal& rate, int quantity, const Decimal& netPrice)
{
    // quantity × unit price is exact at six places; the product with the
    // rate is rounded once.
    return rate.mul(Decimal::fromInt(quantity).mul(netPrice), 2);
}

InvoiceLines::Result InvoiceLines::AdjustInvoiceLines(const MonthOnLine& month, bool add, const CurrentTax& tax)
{
    // Months whose amounts round to the same two places share a line.
    const Decimal amount = month.amount.rounded(2);
    int found = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].单价 == amount && lines[i].项目 == month.item) {
            found = i;
            break;
        }

    Result result;
    if (found >= 0) {
        InvoiceLine& l = lines[found];
        if (add) {
            ++l.数量;
            l.金额 = (l.金额 + amount).rounded(2);
        } else {
            --l.数量;
            // Taking off a line's last month deletes the line and returns 0. Every later line then
            // moves up one place.
            if (l.数量 <= 0) {
                lines.removeAt(found);
                return {true, 0};
            }
            l.金额 = (l.金额 - amount).rounded(2);
        }
        // A merged line keeps its own rate and net price; the tax passed in is not used here.
        l.不含税金额 = NetAmount(l.数量, l.不含税单价);
        l.税额 = LineTax(l.税率, l.数量, l.不含税单价);
        return {true, found + 1};
    }
    if (!add)
        return {true, 0}; // a month on no line: nothing to take off
    // The limit only stops new lines; a merge is always accepted.
    if (count() >= limit)
        return {false, 0};

    InvoiceLine l;
    l.项目 = month.item;
    l.摘要 = month.month;
    l.数量 = 1;
    l.单价 = amount;
    // For example, 100 at rate 0.13 gives 100 ÷ 1.13 = 88.495575, a net amount of 88.50 and a tax
    // of 0.13 × 88.495575 = 11.50.
    l.不含税单价 = amount.div(Decimal::fromInt(1) + tax.rate, 6);
    l.金额 = amount;
    l.不含税金额 = l.不含税单价.rounded(2);
    l.税率 = tax.rate;
    l.税额 = LineTax(l.税率, l.数量, l.不含税单价);
    l.对应科目 = month.account;
    l.收费项目代号 = month.code;
    l.应税科目 = tax.应税科目;
    l.SKDH = tax.SKDH;
    l.SKXM = tax.SKXM;
    lines.append(l);
    return {true, count()};
}

void InvoiceLines::增值税计算(int line, const CurrentTax& tax)
{
    // Line numbers outside 1..count() are ignored silently.
    if (line < 1 || line > count())
        return;
    InvoiceLine& l = lines[line - 1];
    l.应税科目 = tax.应税科目;
    l.SKDH = tax.SKDH;
    l.SKXM = tax.SKXM;
}

int InvoiceLines::确定对应Row(const QString& item, const Decimal& amount) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].项目 == item && lines[i].单价 == amount)
            return i + 1;
    return 0;
}

LineTotals InvoiceLines::totals() const
{
    LineTotals t;
    // With no lines, each total keeps its "0" text.
    if (lines.isEmpty())
        return t;
    Decimal sum, net, tax;
    for (const InvoiceLine& l : lines) {
        sum += l.金额;
        net += l.不含税金额;
        tax += l.税额;
    }
    t.合计 = sum.toString(2);
    t.合计收入 = net.toString(2);
    t.合计税额 = tax.toString(2);
    return t;
}

QString InvoiceLines::limitMessage() const
{
    return QStringLiteral("您所选发票只能输入%1个收费项目").arg(limit);
}

QString JoinMonths(const QStringList& months) { return months.join(QLatin1Char(',')); }

int AnsiLength(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 127 ? 1 : 2;
    return n;
}

QString 规格型号处理(const QString& summary)
{
    if (AnsiLength(summary) <= 40)
        return summary;
    const QStringList m = summary.split(QLatin1Char(','));
    QString out = m.value(0);
    int groupStart = 0;
    const auto num = [](const QString& s) { return s.trimmed().toLongLong(); };
    for (int k = 1; k < m.size(); ++k) {
        // A gap of more than one closes the current run. A single month writes just the next
        // month; a longer run is closed with the last two characters of its end. For example,
        // 201901,201902,201903,201905 gives 201901-03,201905, and 201912 followed by 202001 starts
        // a new run.
        if (num(m[k]) - num(m[k - 1]) > 1) {
            if (groupStart == k - 1)
                out += QLatin1Char(',') + m[k];
            else
                out += QLatin1Char('-') + m[k - 1].right(2) + QLatin1Char(',') + m[k];
            groupStart = k;
        }
    }
    const int n = int(m.size()) - 1;
    if (groupStart < n)
        out += QLatin1Char('-') + m[n].right(2);
    // The cut counts characters, not AnsiLength bytes.
    return out.left(40);
}

QString 税额分摊(const Decimal& amount, int n)
{
    if (n <= 0)
        return {};
    const Decimal a = amount.rounded(2);
    const Decimal share = a.div(Decimal::fromInt(n), 2);
    // For example, 100 over 3 gives shares of 33.33 and a rest of 0.01, so the output is
    // "33.33|33.33|33.34|". With n = 1 the output is the whole amount as "100.00|".
    const Decimal rest = (a - Decimal::fromInt(n).mul(share)).rounded(2);
    QString out;
    for (int i = 0; i < n - 1; ++i)
        out += share.toPlain() + QLatin1Char('|');
    out += (share + rest).toString(2) + QLatin1Char('|');
    return out;
}

} // namespace Cashier
