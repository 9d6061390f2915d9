#pragma once
// The few number, date and text rules of the original runtime that many
// screens lean on.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Vb {

// The number that text begins with: blanks, tabs and line feeds are skipped
// wherever they stand, then an optional sign, digits with at most one ".",
// and an optional exponent; reading stops at the first other character.
// Text that does not begin with a number reads as 0.
double Val(const QString& text);

// The same number as plain decimal text without exponent or leading zeros
// ("12", "-1.5", "0.25", "0"); exact, for amounts that must not pass through
// a double.
QString ValText(const QString& text);

// True when the whole text (blanks around it allowed) is a number.
bool IsNumeric(const QString& text);

// Reads a date written yyyy-mm-dd or yyyy/mm/dd (one- or two-digit month and
// day), optionally followed by a time. Invalid QDate when it is no date.
QDate ToDate(const QString& text);
inline bool IsDate(const QString& text) { return ToDate(text).isValid(); }

// A date column in the workstation's short date form "yyyy/M/d": a date, a
// date and time (its day) or a date text; Null gives "", a text that is no
// date stays as it is.
QString ShortDate(const QVariant& value);

// "#0.00" applied to decimal text, exactly: two decimals, rounded half away
// from zero, no thousands separator. Amounts held as Decimal use toString(2).
QString Format0_00(const QString& decimalText);
// "000": at least three digits.
QString Format000(long long value);

// Text before the first blank (the whole text when it has none).
QString CodeBeforeBlank(const QString& entry);

} // namespace Vb
