#pragma once
// The few number, date and text rules of the original runtime that many
// screens lean on.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace Vb {

// The blanks of number text, for reading and for checking alike: space,
// tab, line feed, carriage return, form feed and vertical tab.
bool IsBlank(QChar c);

// A number as written, exactly: its sign, its significant digits (no
// leading or trailing zeros; none for zero) and where the point stands,
// the value being 0.digits x 10^point. An exponent too large for any use
// is held at a quadrillion places, which changes no reading of it.
struct Number {
    bool negative = false;
    QString digits;
    qint64 point = 0;
    bool isZero() const { return digits.isEmpty(); }
    // The value when it is a whole number of at most 18 digits; nothing
    // for a fraction or anything larger.
    std::optional<qint64> whole() const;
};

// The number that text begins with: blanks are skipped wherever they
// stand, then an optional sign, digits with at most one ".", and an
// optional exponent (e, E, d or D); reading stops at the first other
// character. Text that does not begin with a number reads as 0. Linear in
// the text.
Number LeadingNumber(const QString& text);
// The whole text as one number: blanks around it and after the sign, a sign,
// digits with at most one "." (at least one digit), an optional exponent
// (e or E, a sign, digits); nothing when the text is anything else. Linear
// in the text.
std::optional<Number> WholeNumber(const QString& text);

// LeadingNumber as a double.
double Val(const QString& text);

// The same number as plain decimal text without exponent or leading zeros
// ("12", "-1.5", "0.25", "0"); exact, for amounts that must not pass through
// a double. An exponent that would move the point more than a thousand
// places beyond the text's own length is taken as moving it that far: the
// value is infinite or zero as a double and out of range as an amount
// either way, and the text stays bounded.
QString ValText(const QString& text);

// True when the whole text is one number (WholeNumber).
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
