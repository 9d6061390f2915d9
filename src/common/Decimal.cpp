#include "common/Decimal.h"

#include <cmath>
#include <limits>

#include "platform/Errors.h"
#include "platform/VbRuntime.h"

namespace {

using i128 = __int128;

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};


bool fits(i128 v) { return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max(); }

// n / d rounded half away from zero (d != 0).
i128 divRound(i128 n, i128 d)
{
    const bool negative = (n < 0) != (d < 0);
    const i128 an = n < 0 ? -n : n;
    const i128 ad = d < 0 ? -d : d;
    i128 q = an / ad;
    if ((an % ad) * 2 >= ad)
        ++q;
    return negative ? -q : q;
}

int clampPlaces(int places) { return places < 0 ? 0 : (places > Decimal::Places ? Decimal::Places : places); }

// The number in units: its digits up to the sixth decimal, the rest
// rounded half away from zero, or (exact) refused unless all zeros. Nothing
// when out of range. Linear in the digits.
std::optional<qint64> unitsOf(const Vb::Number& n, bool exact)
{
    if (n.isZero())
        return 0;
    const qsizetype k = n.digits.size();
    // The digits of the whole units: the value is 0.digits x 10^m units.
    const qint64 m = n.point + Decimal::Places;
    if (m > 19) // at least 10^19 units, beyond 64 bits
        return std::nullopt;
    if (exact && m < k)
        return std::nullopt; // a nonzero digit below the sixth decimal
    i128 units = 0;
    for (qint64 i = 0; i < m; ++i)
        units = units * 10 + (i < k ? n.digits[qsizetype(i)].unicode() - '0' : 0);
    if (m >= 0 && m < k && n.digits[qsizetype(m)] >= QLatin1Char('5'))
        ++units;
    if (n.negative)
        units = -units;
    if (!fits(units))
        return std::nullopt;
    return qint64(units);
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const std::optional<Vb::Number> n = Vb::WholeNumber(text);
    if (!n)
        return std::nullopt;
    const auto units = unitsOf(*n, false);
    if (!units)
        return std::nullopt;
    return fromUnits(*units);
}

std::optional<Decimal> Decimal::exact(const QString& text)
{
    const std::optional<Vb::Number> n = Vb::WholeNumber(text);
    if (!n)
        return std::nullopt;
    const auto units = unitsOf(*n, true);
    if (!units)
        return std::nullopt;
    return fromUnits(*units);
}

Decimal Decimal::val(const QString& text)
{
    const auto units = unitsOf(Vb::LeadingNumber(text), false);
    if (!units)
        throw Err::Overflow();
    return fromUnits(*units);
}

namespace {

// A whole number from the database as units; none beyond 64 bits of units.
std::optional<Decimal> wholeOf(const QVariant& v)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max() / Decimal::One;
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::UInt) {
        const quint64 whole = v.toULongLong();
        if (whole > quint64(most))
            return std::nullopt;
        return Decimal::fromInt(qint64(whole));
    }
    const qint64 whole = v.toLongLong();
    if (whole > most || whole < -most)
        return std::nullopt;
    return Decimal::fromInt(whole);
}

bool isWhole(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

bool isFloating(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

// A floating value's 15 significant digits; "" when it is no finite number.
QString floatingText(const QVariant& v)
{
    const double d = v.toDouble();
    return std::isfinite(d) ? QString::number(d, 'g', 15) : QString();
}

} // namespace

Decimal Decimal::fromSql(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (isWhole(v)) {
        if (const std::optional<Decimal> d = wholeOf(v))
            return *d;
        throw Err::Overflow();
    }
    if (isFloating(v)) {
        const QString text = floatingText(v);
        if (text.isEmpty())
            throw Err::Overflow();
        return val(text);
    }
    return val(v.toString());
}

std::optional<Decimal> Decimal::stored(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Decimal{};
    if (isWhole(v))
        return wholeOf(v);
    if (isFloating(v)) {
        const QString text = floatingText(v);
        if (text.isEmpty())
            return std::nullopt;
        return parse(text);
    }
    return parse(v.toString());
}

Decimal Decimal::rounded(int places) const
{
    const qint64 step = kPow10[Places - clampPlaces(places)];
    const i128 r = divRound(units_, step) * step;
    if (!fits(r))
        throw Err::Overflow();
    return fromUnits(qint64(r));
}

Decimal Decimal::operator+(Decimal o) const
{
    const i128 r = i128(units_) + o.units_;
    if (!fits(r))
        throw Err::Overflow();
    return fromUnits(qint64(r));
}

Decimal Decimal::operator-(Decimal o) const
{
    const i128 r = i128(units_) - o.units_;
    if (!fits(r))
        throw Err::Overflow();
    return fromUnits(qint64(r));
}

Decimal Decimal::mul(Decimal o, int places) const
{
    // The exact product has 12 decimals; round it once to the places asked.
    const i128 product = i128(units_) * o.units_;
    const i128 step = i128(One) * kPow10[Places - clampPlaces(places)];
    const i128 r = divRound(product, step) * kPow10[Places - clampPlaces(places)];
    if (!fits(r))
        throw Err::Overflow();
    return fromUnits(qint64(r));
}

Decimal Decimal::div(Decimal o, int places) const
{
    if (o.units_ == 0)
        throw Err::DivisionByZero();
    const int p = clampPlaces(places);
    // this / o with p decimals: units_ * 10^p / o.units_, then back to units.
    const i128 q = divRound(i128(units_) * kPow10[p], o.units_) * kPow10[Places - p];
    if (!fits(q))
        throw Err::Overflow();
    return fromUnits(qint64(q));
}

QString Decimal::toString(int places) const
{
    // Rounded in 128 bits: near the limit the rounded value may lie beyond
    // the 64 bits of the units and is still shown as it is.
    const int p = clampPlaces(places);
    const qint64 step = kPow10[Places - p];
    const i128 r = divRound(units_, step) * step;
    const i128 a = r < 0 ? -r : r;
    QString out = QString::number(quint64(a / One));
    if (p > 0)
        out += QLatin1Char('.') + QString::number(qint64((a % One) / step)).rightJustified(p, QLatin1Char('0'));
    if (r < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Decimal::toPlain() const
{
    QString s = toString(Places);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}
