#pragma once
// Billing months. A month is the six-character text "YYYYMM" (four-digit
// year, two-digit month 01 to 12); as a number it is YYYY * 100 + MM, so
// 202403 follows 202402 and 202501 follows 202412. Months are stored and
// compared as such texts; text order is the order of time.
#include <QDate>
#include <QList>
#include <QString>

namespace Months {

// True for six digits whose last two are 01 to 12 ("200512"); false for
// "200500", "200513", "20051", "2005-1" and blanks around the digits.
bool isValid(const QString& text);

// The month number of a text (202403); 0 when the text is no valid month.
int number(const QString& text);
// The six-character text of a month number ("202403").
QString text(int month);

// The month of a date (202403 for 2024-03-10); 0 for an invalid date.
int of(const QDate& date);
inline QString textOf(const QDate& date) { return text(of(date)); }

// The month after (202412 -> 202501) and before (202501 -> 202412).
int next(int month);
int previous(int month);
// The first day of a month.
QDate firstDay(int month);

// The months from first to last, both included, in ascending order; empty
// when first is after last. Both must be valid month numbers.
QList<int> range(int first, int last);

} // namespace Months
