#pragma once
// The one exact decimal type for amounts (2 decimals), rates (4) and unit
// prices (up to 6). Held as a whole number of millionths; arithmetic is exact
// and rounding happens only where asked, half away from zero.
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

class Decimal {
public:
    static constexpr int Places = 6;          // decimals held
    static constexpr qint64 One = 1'000'000;  // units of one

    constexpr Decimal() = default;
    static constexpr Decimal fromUnits(qint64 units) { Decimal d; d.units_ = units; return d; }
    static constexpr Decimal fromInt(qint64 whole) { return fromUnits(whole * One); }
    static constexpr Decimal fromFen(qint64 fen) { return fromUnits(fen * (One / 100)); }

    // The whole text as a number (blanks around it allowed, as the boxes are
    // read for a check); no value when it is not one or is out of range.
    // Digits past the sixth decimal are rounded half away from zero.
    static std::optional<Decimal> parse(const QString& text);
    // The whole text as a number, as parse, read exactly: no value either
    // when it has a nonzero digit past the sixth decimal. For amounts that
    // an outside party states and that are compared as stated.
    static std::optional<Decimal> exact(const QString& text);
    // The number the text begins with, as the program reads box and cell
    // text (blanks skipped, reading stops at the first other character, no
    // number reads as 0). Throws AppError 6 (overflow) when out of range.
    static Decimal val(const QString& text);
    // A value read from the database: Null reads as 0; a floating value is
    // taken as the decimal it stands for (its 15 significant digits); text
    // is read as val() reads it. Throws AppError 6 (overflow) when the value
    // is out of range, whatever its storage class (an infinite one too).
    static Decimal fromSql(const QVariant& v);
    // A stored amount read strictly, for a row that must be read whole or
    // not at all: as fromSql, but none when it is out of range or is not a
    // number (text that parse() does not take, an infinite or undefined
    // floating value).
    static std::optional<Decimal> stored(const QVariant& v);

    qint64 units() const { return units_; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    Decimal abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }

    // Rounded to places (0..6) decimals, half away from zero. Throws
    // AppError 6 when the rounded value is out of range.
    Decimal rounded(int places) const;
    // The amount in whole fen, rounded half away from zero.
    qint64 toFen() const { return rounded(2).units_ / (One / 100); }

    // Exact sum and difference; throw AppError 6 on overflow.
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator-() const { return fromUnits(-units_); }
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    // Product and quotient rounded half away from zero to places decimals
    // (computed exactly, rounded once). Division by zero throws AppError 11.
    Decimal mul(Decimal o, int places = Places) const;
    Decimal div(Decimal o, int places = Places) const;
    Decimal operator*(Decimal o) const { return mul(o); }
    Decimal operator/(Decimal o) const { return div(o); }

    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
    friend constexpr bool operator==(Decimal a, Decimal b) = default;

    // Fixed places, rounded half away from zero: "0.00" is toString(2),
    // "0.000000" toString(6). No thousands separator.
    QString toString(int places) const;
    // Plain text without trailing zeros: "12", "-1.5", "0.25".
    QString toPlain() const;
    // For binding to a NUMERIC column: the plain text.
    QVariant toSql() const { return toPlain(); }

private:
    qint64 units_ = 0;
};
