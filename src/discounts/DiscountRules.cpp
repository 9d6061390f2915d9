/*
 * Pure rules shared by the request screen and the store, with no database or widget: the percent
 * text from a standard and a discounted amount, the checks and key filter for that amount, the
 * standard shown for a chosen fee item, request numbers, the state and listing decisions drawn
 * from a request's stamps, tree and title texts, and the checks on attachment names. The Stamps
 * overloads of StateOf and Listed reduce their input to months through MonthsOf and defer to the
 * StampMonths overloads, which the store's listing calls directly.
 */
#include "discounts/DiscountRules.h"

#include <QRegularExpression>
#include <QStringBuilder>
#include <QStringList>

#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Errors.h"

namespace DiscountRules {

namespace {

using i128 = __int128;

// The exact quotient num / den as the shortest text of the value rounded
// half away from zero to 15 significant digits ("16.6666666666667").
QString Significant15(i128 num, i128 den)
{
    if (num == 0)
        return QStringLiteral("0");
    const bool negative = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;

    // The digits of the integer part, then decimals by long division until
    // the digit after the fifteenth significant one is known.
    QString digits;
    // Worked example 50/3: the integer part gives "16", pointAt 2 and remainder 2. Sixes are
    // appended until 16 digits are held. The digit at index 15 is a 6, so the fifteenth digit
    // rounds up to 7 and the result is "16.6666666666667".
    for (i128 q = num / den; q > 0; q /= 10)
        digits.prepend(QChar(u'0' + int(q % 10)));
    int pointAt = int(digits.size());
    i128 rem = num % den;
    qsizetype first = -1; // the first significant digit
    for (qsizetype i = 0; i < digits.size() && first < 0; ++i)
        if (digits[i] != QLatin1Char('0'))
            first = i;
    // Leading zeros of a value below 1 are not significant: first stays -1 until a non-zero
    // decimal appears, so for 1/800 the 16 digits are counted from the 1 of 0.00125.
    while (first < 0 || digits.size() < first + 16) {
        rem *= 10;
        const int digit = int(rem / den);
        rem %= den;
        if (first < 0 && digit != 0)
            first = digits.size();
        digits += QChar(u'0' + digit);
    }
    const qsizetype last = first + 15; // the rounding digit
    const bool up = digits[last] >= QLatin1Char('5');
    digits.truncate(last);
    // The carry turns trailing 9s into 0s. When every kept digit is 9, a leading 1 is added and
    // pointAt moves right by one, so 99.99… with fifteen 9s becomes "100".
    if (up) {
        qsizetype i = last - 1;
        for (; i >= 0 && digits[i] == QLatin1Char('9'); --i)
            digits[i] = QLatin1Char('0');
        if (i >= 0) {
            digits[i] = QChar(digits[i].unicode() + 1);
        } else {
            digits.prepend(QLatin1Char('1'));
            ++pointAt;
        }
    }
    // An integer part beyond 15 significant digits was cut above and is padded back with zeros:
    // 1234567890123456 becomes "1234567890123460".
    while (digits.size() < pointAt)
        digits += QLatin1Char('0');
    QString intPart = digits.left(pointAt);
    QString fraction = digits.mid(pointAt);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString out = fraction.isEmpty() ? intPart : intPart + QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + out : out;
}

// Format characters (category Cf), such as direction marks and zero-width characters, are refused
// along with control characters because they change how a name reads while staying unseen.
bool HasControlCharacter(const QString& s)
{
    for (QChar c : s)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

} // namespace

std::optional<QString> PercentText(const QString& standard, const QString& amount)
{
    Decimal s;
    Decimal a;
    try {
        s = Decimal::val(standard);
        a = Decimal::val(amount);
    } catch (const AppError&) {
        return std::nullopt; // a number too large for an amount computes nothing
    }
    if (s.isZero())
        return std::nullopt;
    // The difference times 100 over the standard, both in Decimal units: standard 300 and amount
    // 250 give 5000/300, which is "16.6666666666667". An amount above the standard gives a
    // negative percent. The multiplication is done in 128 bits.
    const i128 num = (i128(s.units()) - a.units()) * 100;
    return Significant15(num, s.units());
}

std::optional<QString> AmountText(const QString& typed)
{
    // The pattern accepts "12", "12.", "12.50" and ".5" and refuses "", ".", "-3" and "1.2.3". The
    // text must also pass Decimal::parse.
    static const QRegularExpression re(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = typed.trimmed();
    if (!re.match(t).hasMatch() || !Decimal::parse(t))
        return std::nullopt;
    return t;
}

QString AmountRefusal(const QString& standard, const QString& amount)
{
    const std::optional<Decimal> a = Decimal::parse(amount.trimmed());
    if (!a)
        return {};
    // The sign is checked before the standard is read, so a negative amount is refused even
    // against an unknown standard.
    if (a->isNegative())
        return QStringLiteral("优惠后金额") + amount.trimmed() + QStringLiteral("小于零");
    const std::optional<Decimal> s = Decimal::parse(standard.trimmed());
    // Only a strictly higher amount is refused: an amount of 250 against a standard of 250 passes.
    if (s && !s->isZero() && *a > *s)
        return QStringLiteral("优惠后金额") + amount.trimmed() + QStringLiteral("高于收费标准") + standard.trimmed();
    return {};
}

int AmountKey(int keyAscii, const QString& boxText)
{
    // With "12.5" in the box, '7' and Backspace (8) pass, while '.' and any other key give 0.
    if (keyAscii >= '0' && keyAscii <= '9')
        return keyAscii;
    if (keyAscii == 8)
        return keyAscii;
    if (keyAscii == '.' && !boxText.contains(QLatin1Char('.')))
        return keyAscii;
    return 0;
}

QString StandardText(const StandardInput& in)
{
    const QString current = in.currentAmount.toString(2);
    // Codes are compared after Sql::code and without regard to case. An empty garage item never
    // matches, so every item then shows its own current amount.
    const bool garageItem =
        !in.garageFeeItem.isEmpty() && Sql::code(in.itemCode).compare(Sql::code(in.garageFeeItem), Qt::CaseInsensitive) == 0;
    if (!garageItem)
        return current;
    // A fixed space whose standard is 0 falls back to the current amount. Without a fixed space,
    // the garage standard is shown even when it is 0.
    if (in.fixedSpace)
        return in.spaceStandard.isZero() ? current : in.spaceStandard.toPlain();
    return in.nonFixedStandard.toPlain();
}

QString RequestNumber(const QString& prefix, int year, qint64 serial)
{
    return prefix + QString::number(year).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') +
           QString::number(serial).rightJustified(8, QLatin1Char('0'));
}

QString StateKey(RequestState s)
{
    switch (s) {
    case RequestState::CG: return QStringLiteral("CG");
    case RequestState::SP: return QStringLiteral("SP");
    case RequestState::WCL: return QStringLiteral("WCL");
    case RequestState::TG: return QStringLiteral("TG");
    case RequestState::JS: return QStringLiteral("JS");
    case RequestState::ZF: return QStringLiteral("ZF");
    }
    return {};
}

QString StateCaption(RequestState s)
{
    switch (s) {
    case RequestState::CG: return QStringLiteral("未提交的签报");
    case RequestState::SP: return QStringLiteral("正在审批的签报");
    case RequestState::WCL: return QStringLiteral("未处理的签报");
    case RequestState::TG: return QStringLiteral("审批未同意的签报");
    case RequestState::JS: return QStringLiteral("处理结束的签报");
    case RequestState::ZF: return QStringLiteral("作废的签报");
    }
    return {};
}

std::optional<RequestState> StateOf(const Stamps& s) { return StateOf(MonthsOf(s)); }

StampMonths MonthsOf(const Stamps& s)
{
    // An invalid stamp becomes month 0, which StateOf and Listed read as an empty column; approved
    // passes through unchanged.
    const auto month = [](const QDateTime& t) { return t.isValid() ? Months::of(t.date()) : 0; };
    return {month(s.submitted), month(s.decided), s.approved, month(s.applied), month(s.voided)};
}

std::optional<RequestState> StateOf(const StampMonths& s)
{
    const bool submitted = s.submitted != 0;
    const bool decided = s.decided != 0;
    const bool applied = s.applied != 0;
    const bool voided = s.voided != 0;
    // The rules are tried in order and the first that holds wins. An approved and applied request
    // fails WCL, which needs !applied, and lands on JS. Any voided request reaches ZF, because
    // each earlier rule requires !voided. A decided request without a flag that is not applied
    // matches none.
    if (!voided && !submitted)
        return RequestState::CG;
    if (submitted && !decided && !voided)
        return RequestState::SP;
    if (submitted && decided && s.approved == true && !applied && !voided)
        return RequestState::WCL;
    if (submitted && decided && s.approved == false && !voided)
        return RequestState::TG;
    if (applied && !voided)
        return RequestState::JS;
    if (voided)
        return RequestState::ZF;
    return std::nullopt;
}

QStringList PeriodEntries()
{
    return {QStringLiteral("今年"),     QStringLiteral("当月"),     QStringLiteral("当年一季"), QStringLiteral("当年二季"),
            QStringLiteral("当年三季"), QStringLiteral("当年四季"), QStringLiteral("去年"),     QStringLiteral("前年"),
            QStringLiteral("全部"),     QStringLiteral("自定义年月")};
}

std::optional<ListPeriod> PeriodOf(int index, const QDate& today, const QString& customMonth)
{
    // Each fixed entry spans whole months: index 3 gives months 04 to 06 of today's year, index 6
    // all of last year, and index 1 the current month alone.
    const int y = today.year();
    const auto months = [](int year, int first, int last) {
        return ListPeriod{Months::text(year * 100 + first), Months::text(year * 100 + last)};
    };
    switch (index) {
    case 0: return months(y, 1, 12);
    case 1: return ListPeriod{Months::textOf(today), Months::textOf(today)};
    case 2: return months(y, 1, 3);
    case 3: return months(y, 4, 6);
    case 4: return months(y, 7, 9);
    case 5: return months(y, 10, 12);
    case 6: return months(y - 1, 1, 12);
    case 7: return months(y - 2, 1, 12);
    case 8: return ListPeriod{QStringLiteral("200101"), Months::textOf(today)};
    case CustomPeriodIndex:
        // A custom month that Months::isValid refuses gives no period at all rather than an empty
        // range.
        if (!Months::isValid(customMonth))
            return std::nullopt;
        return ListPeriod{customMonth, customMonth};
    default: return std::nullopt;
    }
}

bool Listed(const Stamps& s, const std::optional<ListPeriod>& period) { return Listed(MonthsOf(s), MonthsOf(period)); }

std::optional<MonthRange> MonthsOf(const std::optional<ListPeriod>& period)
{
    if (!period)
        return std::nullopt;
    return MonthRange{period->from.toInt(), period->to.toInt()};
}

bool Listed(const StampMonths& s, const std::optional<MonthRange>& period)
{
    // An unvoided request that still lacks its submission, decision or application is listed
    // whatever the period. A rejected request is never applied, so it stays listed until voided.
    if (s.voided == 0 && (s.submitted == 0 || s.decided == 0 || s.applied == 0))
        return true;
    if (!period)
        return false;
    const auto in = [&](int m) { return m != 0 && m >= period->from && m <= period->to; };
    return in(s.voided) || in(s.decided) || in(s.applied);
}

QString NodeText(const RequestHead& r)
{
    // Made in one piece: a list makes one for each of its thousand nodes.
    if (r.space == NonFixedSpace)
        return r.number % u" 《有关非固定车位的登记人 " % r.owner % u" 车牌【" % r.plate % u"】的停车费优惠签报》";
    return r.number % u" 《有关" % r.space % u"号车位的登记人 " % r.owner % u" 车牌【" % r.plate % u"】的停车费优惠签报》";
}

QString ShownTitle(const RequestHead& r) { return QLatin1Char(' ') + SavedTitle(r); }

QString SavedTitle(const RequestHead& r)
{
    return QStringLiteral("《有关") + r.space + QStringLiteral("号车位，") + r.owner + QStringLiteral(" 车牌【") + r.plate +
           QStringLiteral("】的停车费优惠签报》");
}

QString CodeOf(const QString& entry)
{
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    return blank < 0 ? entry : entry.left(blank);
}

QString NodeKey(const QString& number, bool voided) { return (voided ? u"Z|" : u"Y|") % number; }

QString NumberOfKey(const QString& key)
{
    // A key of "Y|" + number gives the number. A root key such as "CG" holds no "|" and gives an
    // empty string.
    const QStringList parts = key.split(QLatin1Char('|'));
    return parts.size() > 1 ? parts[1] : QString();
}

QString StoredName(const QString& path)
{
    // The later separator wins, so "C:\a/b\c.pdf" gives "c.pdf". With neither separator, cut is -1
    // and the whole path is kept.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

std::optional<QString> SafeFileName(const QString& storedName)
{
    // The name is reduced to its bare form first, so any folder part is dropped before the checks.
    const QString name = StoredName(storedName);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || HasControlCharacter(name))
        return std::nullopt;
    return name;
}

bool MayOpen(const QString& fileName)
{
    // Kinds that run code when the desktop opens them, on any desktop.
    static const QStringList refused = {
        QStringLiteral("exe"),  QStringLiteral("com"),   QStringLiteral("bat"),     QStringLiteral("cmd"),
        QStringLiteral("msi"),  QStringLiteral("msp"),   QStringLiteral("scr"),     QStringLiteral("pif"),
        QStringLiteral("cpl"),  QStringLiteral("hta"),   QStringLiteral("vbs"),     QStringLiteral("vbe"),
        QStringLiteral("js"),   QStringLiteral("jse"),   QStringLiteral("wsf"),     QStringLiteral("wsh"),
        QStringLiteral("ps1"),  QStringLiteral("psm1"),  QStringLiteral("reg"),     QStringLiteral("lnk"),
        QStringLiteral("url"),  QStringLiteral("jar"),   QStringLiteral("sh"),      QStringLiteral("bash"),
        QStringLiteral("zsh"),  QStringLiteral("csh"),   QStringLiteral("ksh"),     QStringLiteral("fish"),
        QStringLiteral("py"),   QStringLiteral("pyw"),   QStringLiteral("pl"),      QStringLiteral("rb"),
        QStringLiteral("php"),  QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("run"),
        QStringLiteral("bin"),  QStringLiteral("elf"),   QStringLiteral("so"),      QStringLiteral("dll"),
        QStringLiteral("deb"),  QStringLiteral("rpm"),   QStringLiteral("command"), QStringLiteral("app"),
        QStringLiteral("out"),  QStringLiteral("x86_64"), QStringLiteral("ade"),    QStringLiteral("adp"),
        QStringLiteral("chm"),  QStringLiteral("inf"),   QStringLiteral("ins"),     QStringLiteral("isp"),
        QStringLiteral("msc"),  QStringLiteral("sct"),   QStringLiteral("shb"),     QStringLiteral("shs"),
        QStringLiteral("ws"),   QStringLiteral("gadget"), QStringLiteral("application"), QStringLiteral("appref-ms"),
    };
    // Examples: "report.exe. " trims to "report.exe" and is refused, and "Scan.PDF" gives kind
    // "pdf" and is allowed. Only the last kind counts, so "a.tar.gz" is read as "gz".
    QString name = fileName.trimmed();
    // Windows ignores trailing dots and blanks; so do we when reading the kind.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false; // no kind: the desktop may take it for a program
    return !refused.contains(name.mid(dot + 1).toLower());
}

} // namespace DiscountRules
