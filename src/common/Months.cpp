/*
 * Converts between the six-digit "YYYYMM" month texts, their YYYY*100+MM numbers and dates, and
 * steps months forward and back across year ends.
 */
#include "common/Months.h"

namespace Months {

bool isValid(const QString& text)
{
    if (text.size() != 6)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // The loop above leaves only digits, so toInt cannot fail here.
    const int mm = text.right(2).toInt();
    return mm >= 1 && mm <= 12;
}

int number(const QString& text) { return isValid(text) ? text.toInt() : 0; }

QString text(int month)
{
    // Numbers below 100000 are zero-padded to six characters: 0 gives "000000".
    return month >= 100000 ? QString::number(month) : QStringLiteral("%1").arg(month, 6, 10, QLatin1Char('0'));
}

int of(const QDate& date) { return date.isValid() ? date.year() * 100 + date.month() : 0; }

// 202412: 12 >= 12, so (2024 + 1) * 100 + 1 = 202501.
int next(int month) { return month % 100 >= 12 ? (month / 100 + 1) * 100 + 1 : month + 1; }

int previous(int month) { return month % 100 <= 1 ? (month / 100 - 1) * 100 + 12 : month - 1; }

QDate firstDay(int month) { return QDate(month / 100, month % 100, 1); }

QList<int> range(int first, int last)
{
    QList<int> out;
    // The loop relies on next() reaching last exactly; an invalid last such as 202413 is never
    // equalled.
    for (int m = first; m <= last; m = next(m))
        out << m;
    return out;
}

} // namespace Months
