/*
 * Turns collected ledger rows into report rows. Grouper::add compares each collection with the
 * last one kept: it either opens a new Row with the cell texts or widens the open row's month
 * range, and it adds the amount in both cases. The month-range and amount cells are written by
 * finish only when a new row starts, close is called or rows() is read. total sums the row amounts
 * after rounding each to two places.
 */
#include "reports/CollectionDetail.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

#include "platform/VbRuntime.h"

namespace CollectionDetail {

QStringList headings()
{
    return {QStringLiteral("序"),     QStringLiteral("车库名"),   QStringLiteral("车位名称"), QStringLiteral("车位编号"),
            QStringLiteral("地址"),   QStringLiteral("用户姓名"), QStringLiteral("车牌号"),   QStringLiteral("收费项目"),
            QStringLiteral("缴费年月"), QStringLiteral("金额"),     QStringLiteral("收款日期")};
}

QString amountText(Decimal a)
{
    QString t = a.abs().toString(2);
    // The index of the point is the count of whole digits: "5.00" has its point at 1 and becomes
    // "05.00", while "12.00" stays as it is.
    if (t.indexOf(QLatin1Char('.')) < 2)
        t.prepend(QLatin1Char('0'));
    return a.rounded(2).isNegative() ? QLatin1Char('-') + t : t;
}

QString totalText(Decimal a)
{
    QString t = a.abs().toString(2);
    // "0.50" loses its leading zero and becomes ".50"; "10.50" does not start with "0." and is
    // kept.
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    return a.rounded(2).isNegative() ? QLatin1Char('-') + t : t;
}

namespace {

// The receipt instant in the database layer's own form, "yyyy-MM-dd" or
// "yyyy-MM-dd HH:mm:ss", read digit by digit (a report reads it on every
// row); any other text is left to the general reading.
std::optional<QString> storedFormText(const QString& s)
{
    // Only the two stored lengths are parsed here; any other text returns nullopt and goes to the
    // general reading in receiptText.
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    bool ok = true;
    const auto number = [&](int from, int digits) {
        int n = 0;
        for (int i = from; i < from + digits; ++i) {
            const char16_t ch = s[i].unicode();
            ok = ok && ch >= u'0' && ch <= u'9';
            n = n * 10 + (ch - u'0');
        }
        return n;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
    ok = ok && s[4] == u'-' && s[7] == u'-';
    int h = 0, mi = 0, se = 0;
    if (s.size() == 19) {
        h = number(11, 2), mi = number(14, 2), se = number(17, 2);
        ok = ok && s[10] == u' ' && s[13] == u':' && s[16] == u':';
    }
    if (!ok || !QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, se))
        return std::nullopt;
    // At midnight the time is dropped: "2024-03-05 00:00:00" gives "2024/3/5", and "2024-03-05
    // 08:07:09" gives "2024/3/5 8:07:09".
    if (h == 0 && mi == 0 && se == 0)
        return QString::asprintf("%d/%d/%d", y, mo, d);
    return QString::asprintf("%d/%d/%d %d:%02d:%02d", y, mo, d, h, mi, se);
}

} // namespace

QString receiptText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        if (const std::optional<QString> text = storedFormText(v.toString()))
            return *text;
    QDateTime at;
    if (v.typeId() == QMetaType::QDateTime)
        at = v.toDateTime();
    else if (v.typeId() == QMetaType::QDate)
        at = QDateTime(v.toDate(), QTime(0, 0));
    else {
        const QString s = v.toString().trimmed();
        const QDate d = Vb::ToDate(s);
        // Text that Vb::ToDate cannot read is shown trimmed, as it stands.
        if (!d.isValid())
            return s;
        at = QDateTime(d, QTime(0, 0));
        // The time follows the first blank or "T".
        const auto sep = std::find_if(s.cbegin(), s.cend(), [](QChar ch) { return ch == u' ' || ch == u'T'; });
        const qsizetype cut = sep == s.cend() ? -1 : sep - s.cbegin();
        // cut > 0 needs the separator after the first character. The time is read first as H:mm:ss
        // from up to eight characters, then as H:mm from five.
        if (cut > 0) {
            QTime t = QTime::fromString(s.mid(cut + 1).left(8), QStringLiteral("H:mm:ss"));
            if (!t.isValid())
                t = QTime::fromString(s.mid(cut + 1).left(5), QStringLiteral("H:mm"));
            if (t.isValid())
                at.setTime(t);
        }
    }
    if (at.time() == QTime(0, 0))
        return at.date().toString(QStringLiteral("yyyy/M/d"));
    return at.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

namespace {

// Grouping compares values as the database groups them: Null apart from "".
// Texts (what the database hands back) are compared as they stand.
bool same(const QVariant& a, const QVariant& b)
{
    // Null equals only Null, so a Null plate and an empty plate start separate rows.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
    return a.toString() == b.toString();
}

bool sameGroup(const Collection& a, const Collection& b)
{
    return same(a.garage, b.garage) && same(a.spaceName, b.spaceName) && same(a.space, b.space) &&
           same(a.address, b.address) && same(a.user, b.user) && same(a.plate, b.plate) && same(a.item, b.item) &&
           same(a.receivedAt, b.receivedAt);
}

} // namespace

void Grouper::add(const Collection& c)
{
    // A first collection, a collection after close(), or one with different values ends the open
    // row and starts a new one. Cells 7 and 8 of the new row stay empty until finish.
    if (!open_ || !sameGroup(last_, c)) {
        finish();
        Row r;
        r.cells = {c.garage.toString(), c.spaceName.toString(), c.space.toString(), c.address.toString(),
                   c.user.toString(),   c.plate.toString(),     c.item.toString(),  QString(),
                   QString(),           receiptText(c.receivedAt)};
        rows_.append(std::move(r));
        firstMonth_ = lastMonth_ = c.month;
        last_ = c;
        open_ = true;
    } else {
        // The first and last month as the database orders texts.
        if (c.month < firstMonth_)
            firstMonth_ = c.month;
        if (c.month > lastMonth_)
            lastMonth_ = c.month;
    }
    rows_.last().amount += c.amount;
    unfinished_ = true;
}

// The month range and the amount are written once the row's last
// collection is in, not after every one.
void Grouper::finish() const
{
    // unfinished_ is set by every add, so the last row's cells are rewritten after each later add.
    if (!unfinished_)
        return;
    Row& r = rows_.last();
    r.cells[7] = firstMonth_ + QLatin1Char('-') + lastMonth_;
    r.cells[8] = amountText(r.amount);
    unfinished_ = false;
}

Decimal total(const QList<Row>& rows)
{
    Decimal sum;
    for (const Row& r : rows)
        sum += r.amount.rounded(2);
    return sum;
}

} // namespace CollectionDetail
