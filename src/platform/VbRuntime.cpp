#include "platform/VbRuntime.h"

#include <QRegularExpression>
#include <algorithm>

namespace Vb {

bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}

namespace {

// An exponent beyond this many places means the same to every reader.
constexpr qint64 kExponentHeld = 1'000'000'000'000'000;

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Reads the number text begins with, in one pass; skipInside: blanks
// skipped wherever they stand (Val), else only around the sign. end: where
// the reading stopped.
struct Scan {
    Number number;
    bool mantissa = false; // at least one digit before the exponent
    qsizetype end = 0;
};

struct Exponent {
    qint64 value = 0;
    qsizetype end = 0;
};

// The exponent written at i after the digits: "E" (or "D" where allowed),
// a sign and digits, its value held within kExponentHeld; none when no digit
// follows. end: where the reading stopped.
std::optional<Exponent> scanExponent(const QString& text, qsizetype i, bool skipInside, bool exponentD)
{
    const qsizetype n = text.size();
    if (i >= n)
        return std::nullopt;
    const char16_t u = text[i].unicode();
    if (!(u == 'e' || u == 'E' || (exponentD && (u == 'd' || u == 'D'))))
        return std::nullopt;
    qsizetype j = i + 1;
    const auto skipJ = [&] {
        while (skipInside && j < n && IsBlank(text[j]))
            ++j;
    };
    skipJ();
    bool negative = false;
    if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
        negative = text[j] == QLatin1Char('-');
        ++j;
        skipJ();
    }
    bool any = false;
    qint64 exponent = 0;
    for (; j < n && isDigit(text[j]); ++j, skipJ()) {
        any = true;
        if (exponent < kExponentHeld)
            exponent = exponent * 10 + (text[j].unicode() - '0');
    }
    if (!any)
        return std::nullopt;
    exponent = std::min(exponent, kExponentHeld);
    return Exponent{negative ? -exponent : exponent, j};
}

Scan scan(const QString& text, bool skipInside, bool exponentD)
{
    Scan out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    const auto skipIfInside = [&] {
        if (skipInside)
            skip();
    };
    skip();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        out.number.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    skip();
    // The digits as written, the point's place among them.
    QString all;
    qint64 intCount = 0;
    bool point = false;
    for (; i < n; ++i, skipIfInside()) {
        const QChar c = text[i];
        if (isDigit(c)) {
            all.append(c);
            if (!point)
                ++intCount;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    out.mantissa = !all.isEmpty();
    out.end = i;
    qint64 exponent = 0;
    if (out.mantissa)
        if (const std::optional<Exponent> e = scanExponent(text, i, skipInside, exponentD)) {
            exponent = e->value;
            out.end = e->end;
        }
    qsizetype first = 0;
    while (first < all.size() && all[first] == QLatin1Char('0'))
        ++first;
    qsizetype last = all.size();
    while (last > first && all[last - 1] == QLatin1Char('0'))
        --last;
    out.number.digits = all.mid(first, last - first);
    out.number.point = intCount - first + exponent;
    if (out.number.digits.isEmpty()) {
        out.number.negative = false;
        out.number.point = 0;
    }
    return out;
}

// The number's whole and fractional digits as plain text, the point held
// within a thousand places beyond the length of the text it came from.
struct Plain {
    bool negative = false;
    QString intDigits;  // without leading zeros
    QString fracDigits; // without trailing zeros
};

Plain plainOf(const Number& number, qsizetype textLength)
{
    Plain p;
    if (number.isZero())
        return p;
    p.negative = number.negative;
    const qint64 reach = qint64(textLength) + 1000;
    const qint64 digits = number.digits.size();
    const qint64 at = std::clamp(number.point, -reach, digits + reach);
    if (at <= 0) {
        p.fracDigits = QString(qsizetype(-at), QLatin1Char('0')) + number.digits;
    } else if (at >= digits) {
        p.intDigits = number.digits + QString(qsizetype(at - digits), QLatin1Char('0'));
    } else {
        p.intDigits = number.digits.left(qsizetype(at));
        p.fracDigits = number.digits.mid(qsizetype(at));
    }
    return p;
}

QString toText(const Plain& p)
{
    QString out = p.negative ? QStringLiteral("-") : QString();
    out += p.intDigits.isEmpty() ? QStringLiteral("0") : p.intDigits;
    if (!p.fracDigits.isEmpty())
        out += QLatin1Char('.') + p.fracDigits;
    return out;
}

} // namespace

std::optional<qint64> Number::whole() const
{
    if (isZero())
        return 0;
    if (point < digits.size() || point > 18)
        return std::nullopt;
    qint64 value = 0;
    for (qint64 i = 0; i < point; ++i)
        value = value * 10 + (i < digits.size() ? digits[qsizetype(i)].unicode() - '0' : 0);
    return negative ? -value : value;
}

Number LeadingNumber(const QString& text) { return scan(text, true, true).number; }

std::optional<Number> WholeNumber(const QString& text)
{
    const Scan s = scan(text, false, false);
    if (!s.mantissa)
        return std::nullopt;
    qsizetype i = s.end;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i != text.size())
        return std::nullopt;
    return s.number;
}

double Val(const QString& text) { return ValText(text).toDouble(); }

QString ValText(const QString& text) { return toText(plainOf(LeadingNumber(text), text.size())); }

bool IsNumeric(const QString& text) { return WholeNumber(text).has_value(); }

QDate ToDate(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return {};
    if (m.capturedLength(4) > 0) {
        if (m.captured(4).toInt() > 23 || m.captured(5).toInt() > 59 || m.captured(6).toInt() > 59)
            return {};
    }
    return d;
}

namespace {

// The stored form of a date, "yyyy-MM-dd" exactly, read by hand: a list of
// thousands of rows reads one on each. Invalid QDate for any other text.
QDate StoredDate(const QString& text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    int n[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int part = 0; part < 3; ++part)
        for (int i = from[part]; i < to[part]; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return {};
            n[part] = n[part] * 10 + (c - u'0');
        }
    return QDate(n[0], n[1], n[2]);
}

// "yyyy/M/d" of a valid date, as QDate::toString writes it.
QString SlashedDate(QDate d)
{
    char16_t out[10];
    int n = 0;
    const auto put = [&out, &n](int value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            out[n + i] = char16_t(u'0' + value % 10), value /= 10;
        n += digits;
    };
    put(d.year(), 4);
    out[n++] = u'/';
    put(d.month(), d.month() < 10 ? 1 : 2);
    out[n++] = u'/';
    put(d.day(), d.day() < 10 ? 1 : 2);
    return QString(reinterpret_cast<const QChar*>(out), n);
}

} // namespace

QString ShortDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        if (const QDate stored = StoredDate(value.toString()); stored.isValid())
            return SlashedDate(stored);
    QDate d;
    if (value.typeId() == QMetaType::QDate)
        d = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    else
        d = ToDate(value.toString());
    return d.isValid() ? d.toString(QStringLiteral("yyyy/M/d")) : value.toString();
}

QString Format0_00(const QString& decimalText)
{
    const Plain p = plainOf(LeadingNumber(decimalText), decimalText.size());
    QString intDigits = p.intDigits.isEmpty() ? QStringLiteral("0") : p.intDigits;
    QString frac = p.fracDigits + QStringLiteral("000");
    const bool roundUp = frac[2] >= QLatin1Char('5');
    QString cents = intDigits + frac.left(2);
    if (roundUp) {
        int i = cents.size() - 1;
        while (i >= 0) {
            if (cents[i] == QLatin1Char('9')) {
                cents[i] = QLatin1Char('0');
                --i;
            } else {
                cents[i] = QChar(cents[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            cents.prepend(QLatin1Char('1'));
    }
    QString whole = cents.left(cents.size() - 2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString out = whole + QLatin1Char('.') + cents.right(2);
    if (p.negative && out != QStringLiteral("0.00"))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Format000(long long value)
{
    if (value < 0)
        return QLatin1Char('-') + QString::number(-value).rightJustified(3, QLatin1Char('0'));
    return QString::number(value).rightJustified(3, QLatin1Char('0'));
}

QString CodeBeforeBlank(const QString& entry)
{
    const int i = entry.indexOf(QLatin1Char(' '));
    return i < 0 ? entry : entry.left(i);
}

} // namespace Vb
