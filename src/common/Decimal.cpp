#include "common/Decimal.h"

#include <limits>

#include "platform/Errors.h"
#include "platform/VbRuntime.h"

namespace {

using i128 = __int128;

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

AppError OverflowError() { return AppError(ErrNo::Overflow, QStringLiteral("溢出")); }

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

// Plain decimal text as Vb::ValText writes it ("-12.345", no exponent) to
// units; digits past the sixth decimal rounded half away from zero.
std::optional<qint64> fromPlainText(const QString& text)
{
    bool negative = false;
    int i = 0;
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    i128 units = 0;
    int fracDigits = 0;
    bool point = false;
    bool roundUp = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            point = true;
            continue;
        }
        const int digit = c.unicode() - '0';
        if (point && fracDigits == Decimal::Places) {
            // The first dropped digit decides the rounding.
            roundUp = digit >= 5;
            break;
        }
        units = units * 10 + digit;
        if (point)
            ++fracDigits;
        if (units > i128(std::numeric_limits<qint64>::max()) * 10)
            return std::nullopt;
    }
    units *= kPow10[Decimal::Places - fracDigits];
    if (roundUp)
        ++units;
    if (negative)
        units = -units;
    if (!fits(units))
        return std::nullopt;
    return qint64(units);
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& text)
{
    if (!Vb::IsNumeric(text))
        return std::nullopt;
    const auto units = fromPlainText(Vb::ValText(text));
    if (!units)
        return std::nullopt;
    return fromUnits(*units);
}

Decimal Decimal::val(const QString& text)
{
    const auto units = fromPlainText(Vb::ValText(text));
    if (!units)
        throw OverflowError();
    return fromUnits(*units);
}

Decimal Decimal::fromSql(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return val(QString::number(v.toDouble(), 'g', 15));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromInt(v.toLongLong());
    default:
        return val(v.toString());
    }
}

Decimal Decimal::rounded(int places) const
{
    const qint64 step = kPow10[Places - clampPlaces(places)];
    return fromUnits(qint64(divRound(units_, step) * step));
}

Decimal Decimal::operator+(Decimal o) const
{
    const i128 r = i128(units_) + o.units_;
    if (!fits(r))
        throw OverflowError();
    return fromUnits(qint64(r));
}

Decimal Decimal::operator-(Decimal o) const
{
    const i128 r = i128(units_) - o.units_;
    if (!fits(r))
        throw OverflowError();
    return fromUnits(qint64(r));
}

Decimal Decimal::mul(Decimal o, int places) const
{
    // The exact product has 12 decimals; round it once to the places asked.
    const i128 product = i128(units_) * o.units_;
    const i128 step = i128(One) * kPow10[Places - clampPlaces(places)];
    const i128 r = divRound(product, step) * kPow10[Places - clampPlaces(places)];
    if (!fits(r))
        throw OverflowError();
    return fromUnits(qint64(r));
}

Decimal Decimal::div(Decimal o, int places) const
{
    if (o.units_ == 0)
        throw AppError(11, QStringLiteral("除数为零"));
    const int p = clampPlaces(places);
    // this / o with p decimals: units_ * 10^p / o.units_, then back to units.
    const i128 q = divRound(i128(units_) * kPow10[p], o.units_) * kPow10[Places - p];
    if (!fits(q))
        throw OverflowError();
    return fromUnits(qint64(q));
}

QString Decimal::toString(int places) const
{
    const int p = clampPlaces(places);
    const qint64 r = rounded(p).units_;
    const qint64 a = r < 0 ? -r : r;
    QString out = QString::number(a / One);
    if (p > 0)
        out += QLatin1Char('.') + QString::number((a % One) / kPow10[Places - p]).rightJustified(p, QLatin1Char('0'));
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
