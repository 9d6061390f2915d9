/*
 * Works out the receivable and collection status report on plain values: the period table, the
 * grid's format string, the period's first and last billing months, and rate text. Builder
 * collects one Row per startPayer call, and each add goes to the last one. It keeps per-payer and
 * per-period sums in arrays of 13, where slot 0 is the whole period and slots 1..n are the
 * period's months. payerRow and summaryRows then lay these out: column 0 is the row number and 1-5
 * are the payer. Month k fills columns 2k+4 (due) and 2k+5 (mark or collected), and 2n+6 and 2n+7
 * hold the totals.
 */
#include "reports/CollectionStatus.h"

#include "platform/Errors.h"
#include "platform/VbRuntime.h"

namespace CollectionStatus {

const QList<Period>& periods()
{
    // Built once on first call. For example, 下半年 has offset 6 and months 6, which covers calendar
    // months 7 to 12.
    static const QList<Period> list = {
        {QStringLiteral("上半年"), 0, 6},   {QStringLiteral("下半年"), 6, 6},   {QStringLiteral("全年"), 0, 12},
        {QStringLiteral("第一季度"), 0, 3}, {QStringLiteral("第二季度"), 3, 3}, {QStringLiteral("第三季度"), 6, 3},
        {QStringLiteral("第四季度"), 9, 3},
    };
    return list;
}

QString formatString(const Period& p)
{
    QString f = QStringLiteral("<序  |<车库   |<车位号 |<车位使用人地址    |车位使用人|<车牌号  |");
    // 第二季度 (offset 3, months 3) gives m = 4..6. Each month adds a header pair; single-digit months
    // get 3 pad spaces and others 2, so "4月" and "10月" keep the same width.
    for (int m = p.firstMonth(); m <= p.lastMonth(); ++m) {
        f += QLatin1Char('>') + QString::number(m) + QStringLiteral("月") +
             QString(m < 10 ? 3 : 2, QLatin1Char(' ')) + QLatin1Char('|');
        f += QStringLiteral("收款      |");
    }
    return f + QStringLiteral(">合计应收|>合计已收");
}

static QString monthOf(int year, int month)
{
    // Zero-pads the year to 4 digits and the month to 2, so year 2024, month 7 gives "202407";
    // this matches the YYYYMM form of ZJ_CNY.
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString firstMonthOf(int year, const Period& p) { return monthOf(year, p.firstMonth()); }
QString lastMonthOf(int year, const Period& p) { return monthOf(year, p.lastMonth()); }

QString noFixedSpace(qint64 registrationId)
{
    return QStringLiteral("非固定车位[") + QString::number(registrationId) + QLatin1Char(']');
}

QString rate(Decimal num, Decimal den)
{
    if (den.isZero())
        return QStringLiteral("-");
    // Multiplies before dividing so the two places survive: num 3, den 8 gives 300 / 8 = 37.50,
    // shown as "37.50%".
    return num.mul(Decimal::fromInt(100)).div(den, 2).toString(2) + QLatin1Char('%');
}

namespace {

// A null value or one whose text is empty counts as unpaid.
bool isReceived(const QVariant& v) { return !v.isNull() && !v.toString().isEmpty(); }

// A receipt instant as "yyyy-mm-dd".
QString receiptDay(const QVariant& v)
{
    QDate d;
    // Takes a QDateTime, a QDate or text parsed by Vb::ToDate. An unparsable value throws
    // TypeMismatch out of add, after that row's amounts have already been summed.
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else
        d = Vb::ToDate(v.toString());
    if (!d.isValid())
        throw Err::TypeMismatch();
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

Builder::Builder(const Period& period, bool showReceiptDate) : period_(period), showReceiptDate_(showReceiptDate) {}

void Builder::startPayer(const Payer& payer)
{
    Row r;
    r.payer = payer;
    rows_.append(r);
}

void Builder::add(const LedgerRow& ledger)
{
    // add before any startPayer has no row to add to.
    if (rows_.isEmpty())
        throw Err::SubscriptOutOfRange();
    // The calendar month (the last two characters) less the period's offset.
    const int k = int(Vb::Val(ledger.month.right(2))) - period_.offset;
    if (k < 1 || k > period_.months)
        throw Err::SubscriptOutOfRange();
    Row& r = rows_.last();
    const Decimal a = ledger.amount;

    // Marks the month so its due cell is printed even when the amounts sum to zero.
    r.billed[k] = true;
    r.totalDue += a;
    // A payer-month is due when its receivable is still zero before this row.
    if (r.due[k].isZero()) {
        ++dueCount_[k];
        ++dueCount_[0];
    }
    r.due[k] += a;
    due_[k] += a;
    due_[0] += a;
    // Unpaid rows count only on the due side; no mark and no collected sums.
    if (!isReceived(ledger.receivedAt))
        return;

    r.anyCollected = true;
    r.totalGot += a;
    if (r.got[k].isZero()) {
        ++paidCount_[k];
        ++paidCount_[0];
    }
    r.got[k] += a;
    got_[k] += a;
    got_[0] += a;
    // The mark reflects the sums after this row. Due 100 with 60 received shows "√(40.00)". Once
    // the sums are equal it shows the receipt day or a plain tick.
    if (r.got[k] == r.due[k])
        r.mark[k] = showReceiptDate_ ? receiptDay(ledger.receivedAt) : QStringLiteral("√");
    else
        r.mark[k] = QStringLiteral("√(") + (r.due[k] - r.got[k]).toString(2) + QLatin1Char(')');
}

// Cells start empty, so unbilled months keep a blank due cell. The collected total is written only
// when something was collected.
QStringList Builder::payerRow(int i) const
{
    const Row& r = rows_.at(i);
    const int n = period_.months;
    QStringList cells(columns());
    cells[0] = QString::number(i + 1);
    cells[1] = r.payer.garage;
    cells[2] = r.payer.space;
    cells[3] = r.payer.address;
    cells[4] = r.payer.user;
    cells[5] = r.payer.plate;
    for (int k = 1; k <= n; ++k) {
        if (r.billed[k])
            cells[2 * k + 4] = r.due[k].toString(2);
        cells[2 * k + 5] = r.mark[k];
    }
    cells[2 * n + 6] = r.totalDue.toString(2);
    if (r.anyCollected)
        cells[2 * n + 7] = r.totalGot.toString(2);
    return cells;
}

QList<QStringList> Builder::summaryRows() const
{
    const int n = period_.months;
    // Summary numbering continues from the payers: with 10 payer rows the summary rows are 11 to
    // 14.
    const int first = payerRows() + 1;
    QList<QStringList> out;
    const QStringList captions = {QStringLiteral("按金额统计："), QStringLiteral("按金额统计收缴率："),
                                  QStringLiteral("按应缴户数统计："), QStringLiteral("按应缴户数统计收缴率：")};
    // The rows are amounts, amount rate, payer-month counts and count rate. The rate rows fill
    // only the collected-side column of each month.
    for (int s = 0; s < 4; ++s) {
        QStringList cells(columns());
        cells[0] = QString::number(first + s);
        cells[1] = captions[s];
        out.append(cells);
    }
    // Counts go through Decimal so the same rate() text, including "-" for a zero count, serves
    // both rate rows.
    auto count = [](int c) { return Decimal::fromInt(c); };
    for (int k = 1; k <= n; ++k) {
        out[0][2 * k + 4] = due_[k].toString(2);
        out[0][2 * k + 5] = got_[k].toString(2);
        out[1][2 * k + 5] = rate(got_[k], due_[k]);
        out[2][2 * k + 4] = QString::number(dueCount_[k]);
        out[2][2 * k + 5] = QString::number(paidCount_[k]);
        out[3][2 * k + 5] = rate(count(paidCount_[k]), count(dueCount_[k]));
    }
    out[0][2 * n + 6] = due_[0].toString(2);
    out[0][2 * n + 7] = got_[0].toString(2);
    out[1][2 * n + 7] = rate(got_[0], due_[0]);
    out[2][2 * n + 6] = QString::number(dueCount_[0]);
    out[2][2 * n + 7] = QString::number(paidCount_[0]);
    out[3][2 * n + 7] = rate(count(paidCount_[0]), count(dueCount_[0]));
    return out;
}

} // namespace CollectionStatus
