#include "common/Capitals.h"

#include "platform/VbRuntime.h"

namespace {

const QString kDigits[10] = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"), QStringLiteral("肆"),
    QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"), QStringLiteral("玖"),
};

// Place words by place counted from the right end of the digit string
// (place 0 is the 毫 digit).
const QString kPlaces[19] = {
    QStringLiteral("毫"), QStringLiteral("厘"), QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("圆"),
    QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("万"), QStringLiteral("拾"),
    QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("亿"), QStringLiteral("拾"), QStringLiteral("佰"),
    QStringLiteral("仟"), QStringLiteral("万"), QStringLiteral("拾"), QStringLiteral("佰"),
};

constexpr int kMaxWholeDigits = 15;

bool isGroupPlace(int p) { return p == 4 || p == 8 || p == 12 || p == 16; }

// The absolute value of the amount as its digit string: whole digits without
// leading zeros, then exactly four decimals, rounded half away from zero.
// Worked on the decimal text, so no binary rounding creeps in.
QString digitString(const QString& amount)
{
    QString value = Vb::ValText(amount);
    if (value.startsWith(QLatin1Char('-')))
        value.remove(0, 1);
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? value : value.left(point);
    QString frac = point < 0 ? QString() : value.mid(point + 1);
    const bool roundUp = frac.size() > 4 && frac[4] >= QLatin1Char('5');
    frac = (frac + QStringLiteral("0000")).left(4);
    if (whole == QStringLiteral("0"))
        whole.clear();
    QString d = whole + frac;
    if (roundUp) {
        qsizetype i = d.size() - 1;
        for (; i >= 0 && d[i] == QLatin1Char('9'); --i)
            d[i] = QLatin1Char('0');
        if (i >= 0)
            d[i] = QChar(d[i].unicode() + 1);
        else
            d.prepend(QLatin1Char('1'));
    }
    return d;
}

} // namespace

QString AmountToCapitals(const QString& amount)
{
    const QString d = digitString(amount);
    // The place table ends at 佰 of the upper 万 group: amounts of 10^15 and
    // above have no wording and give empty text.
    if (d.size() - 4 > kMaxWholeDigits)
        return QString();

    QString r;
    QString last; // the piece last put in front of r
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        const int p = int(d.size() - 1 - i);
        const int digit = d[i].unicode() - '0';
        if (digit != 0 || isGroupPlace(p)) {
            r.prepend(kPlaces[p]);
            last = kPlaces[p];
        }
        if (digit != 0) {
            r.prepend(kDigits[digit]);
            last = kDigits[digit];
        } else if (last != QStringLiteral("零") && !last.isEmpty() && last != QStringLiteral("圆")
                   && last != QStringLiteral("万") && last != QStringLiteral("亿")) {
            r.prepend(QStringLiteral("零"));
            last = QStringLiteral("零");
        }
    }
    r.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    if (r.startsWith(QStringLiteral("零")))
        r.remove(0, 1);
    if (r.endsWith(QStringLiteral("圆")))
        r.append(QStringLiteral("整"));
    return r;
}
