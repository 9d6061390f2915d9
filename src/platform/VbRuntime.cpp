#include "platform/VbRuntime.h"

#include <QRegularExpression>

namespace Vb {
namespace {

struct Parsed {
    bool negative = false;
    QString intDigits;  // without leading zeros
    QString fracDigits; // without trailing zeros
};

// Sign, digits, one point and an exponent, with blanks skipped anywhere.
Parsed parse(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            s.append(c);
    Parsed p;
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        p.negative = s[i] == QLatin1Char('-');
        ++i;
    }
    QString intPart, fracPart;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            (point ? fracPart : intPart).append(c);
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    int exponent = 0;
    if ((!intPart.isEmpty() || !fracPart.isEmpty()) && i < s.size()
        && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        int j = i + 1;
        bool expNeg = false;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) {
            expNeg = s[j] == QLatin1Char('-');
            ++j;
        }
        QString expDigits;
        for (; j < s.size() && s[j].isDigit() && s[j].unicode() < 128; ++j)
            expDigits.append(s[j]);
        if (!expDigits.isEmpty() && expDigits.size() < 6)
            exponent = expDigits.toInt() * (expNeg ? -1 : 1);
    }
    // Shift the point by the exponent.
    QString digits = intPart + fracPart;
    int pointPos = intPart.size() + exponent;
    if (pointPos < 0) {
        digits.prepend(QString(-pointPos, QLatin1Char('0')));
        pointPos = 0;
    } else if (pointPos > digits.size()) {
        digits.append(QString(pointPos - digits.size(), QLatin1Char('0')));
    }
    p.intDigits = digits.left(pointPos);
    p.fracDigits = digits.mid(pointPos);
    while (p.intDigits.startsWith(QLatin1Char('0')))
        p.intDigits.remove(0, 1);
    while (p.fracDigits.endsWith(QLatin1Char('0')))
        p.fracDigits.chop(1);
    if (p.intDigits.isEmpty() && p.fracDigits.isEmpty())
        p.negative = false;
    return p;
}

QString toText(const Parsed& p)
{
    QString out = p.negative ? QStringLiteral("-") : QString();
    out += p.intDigits.isEmpty() ? QStringLiteral("0") : p.intDigits;
    if (!p.fracDigits.isEmpty())
        out += QLatin1Char('.') + p.fracDigits;
    return out;
}

} // namespace

double Val(const QString& text) { return ValText(text).toDouble(); }

QString ValText(const QString& text) { return toText(parse(text)); }

bool IsNumeric(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\s*(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(text).hasMatch();
}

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

QString ShortDate(const QVariant& value)
{
    if (value.isNull())
        return {};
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
    Parsed p = parse(decimalText);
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
