/*
 * Rules behind the invoicing setup screens, with no database or widget access. They parse tax
 * rates and turn grid rows of the item-to-tax mapping into planned writes. They also validate the
 * export numbering, filter keystrokes for edit boxes and cells, and link accounts to their
 * parents. planSave and planApply return either a message for the first bad row or the writes to
 * perform. The key filters return the key to keep, or 0 to drop it.
 */
#include "invoicing/InvoicingRules.h"

#include <QHash>
#include <QRegularExpression>

namespace Invoicing {

namespace {

constexpr int kBackspace = 8;
bool isDigit(int keyAscii) { return keyAscii >= '0' && keyAscii <= '9'; }

// Messages number rows from 1, so rowMessage(3, "数据不完整") gives "第3行，数据不完整，请核对".
QString rowMessage(int n, const QString& what) { return QStringLiteral("第%1行，%2，请核对").arg(n).arg(what); }

// Codes compare as the database compares them: trailing blanks and letter
// case do not count.
QString codeKey(const QString& code)
{
    QString s = code;
    // "A01  " and "a01" give the same key; only trailing blanks are dropped, so leading ones still
    // count.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s.toCaseFolded();
}

std::optional<qint64> wholeNumber(const QVariant& v)
{
    // Null or invalid values give no number, so they never equal a prefix.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    // Text is trimmed before parsing, so " 12 " gives 12, while "12a" gives none.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

std::optional<Decimal> parseRate(const QString& text)
{
    // Accepts "5", "5.", "0.13" and ".5"; signs, exponents and inner spaces fail.
    static const QRegularExpression number(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    return Decimal::parse(t);
}

MappingPlan planSave(const QList<MappingRow>& rows)
{
    MappingPlan plan;
    for (int i = 0; i < rows.size(); ++i) {
        const MappingRow& r = rows[i];
        // A row counts as blank only when code, name and rate are all empty; id, item and account
        // are not looked at.
        const int filled = int(!r.skdh.isEmpty()) + int(!r.skxm.isEmpty()) + int(!r.rate.isEmpty());
        if (filled == 0)
            continue;
        // Planning stops at the first bad row, and the plan returned then holds no writes.
        if (filled < 3)
            return {rowMessage(i + 1, QStringLiteral("数据不完整")), {}};
        const std::optional<Decimal> rate = parseRate(r.rate);
        if (!rate)
            return {rowMessage(i + 1, QStringLiteral("税率必须是数字")), {}};
        plan.writes.append({r.id, r.item, r.account, r.skdh, r.skxm, *rate});
    }
    return plan;
}

MappingPlan planApply(const QList<MappingRow>& rows)
{
    MappingPlan plan;
    for (int i = 0; i < rows.size(); ++i) {
        const MappingRow& r = rows[i];
        // Only rows with a nonzero id are applied, each planned with id 0. The rate must still
        // parse, but the codes may be empty.
        if (r.id == 0)
            continue;
        const std::optional<Decimal> rate = parseRate(r.rate);
        if (!rate)
            return {rowMessage(i + 1, QStringLiteral("税率必须是数字")), {}};
        plan.writes.append({0, r.item, r.account, r.skdh, r.skxm, *rate});
    }
    return plan;
}

QString numberingExplanation(const QString& prefix, const QString& start)
{
    QString number = prefix;
    if (!start.isEmpty()) {
        bool ok = false;
        const qint64 n = start.toLongLong(&ok);
        // A numeric start is padded to 8 digits, so prefix "12" with start "35" gives
        // "1200000035". A non-numeric start is appended as typed.
        number += ok ? QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) : start;
    }
    return QStringLiteral("【说明】导出文件的编号将从") + number + QStringLiteral("开始");
}

QString checkNumbering(const QString& prefix, const QString& start, const QStringList& otherPrefixes,
                       const QVariant& storedPrefix, const QVariant& storedStart)
{
    if (prefix.isEmpty() || start.isEmpty())
        return QStringLiteral("编号字和起始编号不能为空");
    // The boxes take digits only; text pasted past them is no number either.
    static const QRegularExpression prefixForm(QStringLiteral("^[1-9][0-9]{0,2}$"));
    static const QRegularExpression startForm(QStringLiteral("^[1-9][0-9]{0,8}$"));
    // The prefix must be 1–999 with no leading zero, and the start 1–999999999.
    if (!prefixForm.match(prefix).hasMatch() || !startForm.match(start).hasMatch())
        return QStringLiteral("编号字必须是不以0开头的3位以内数字，起始编号必须是正整数");
    const qint64 p = prefix.toLongLong();
    const qint64 s = start.toLongLong();
    // Other prefixes compare by value after trimming, so " 012" equals prefix "12".
    for (const QString& other : otherPrefixes)
        if (wholeNumber(other) == p)
            return QStringLiteral("[") + prefix + QStringLiteral("]已经被其他项目使用，请设置另外的编号字");
    // Only while the stored prefix is kept may the start not fall below the stored start, which
    // counts as 1 when missing; a new prefix may start anywhere.
    if (wholeNumber(storedPrefix) == p) {
        const qint64 least = wholeNumber(storedStart).value_or(1);
        if (s < least)
            return QStringLiteral("起始编号必须大于等于") + QString::number(least);
    }
    return {};
}

int numberingKey(int keyAscii, int caretPosition)
{
    if (keyAscii == kBackspace)
        return keyAscii;
    if (!isDigit(keyAscii))
        return 0;
    // A 0 is refused only at caret position 0, so no leading zero can be typed.
    return keyAscii == '0' && caretPosition == 0 ? 0 : keyAscii;
}

int codeCellKey(int keyAscii) { return isDigit(keyAscii) || keyAscii == kBackspace ? keyAscii : 0; }

int rateCellKey(int keyAscii, const QString& text)
{
    if (isDigit(keyAscii) || keyAscii == kBackspace)
        return keyAscii;
    // A second decimal point is refused; any other non-digit, minus included, is dropped.
    if (keyAscii == '.')
        return text.contains(QLatin1Char('.')) ? 0 : keyAscii;
    return 0;
}

QList<int> accountParents(const QList<Account>& accounts)
{
    QHash<QString, int> byCode;
    // The first account of a code is the node that code names.
    for (int i = accounts.size() - 1; i >= 0; --i)
        byCode.insert(codeKey(accounts[i].code), i);

    QList<int> parent(accounts.size(), -1);
    for (int i = 0; i < accounts.size(); ++i) {
        const QString p = codeKey(accounts[i].parent);
        // An unknown parent code leaves the account at the top, with -1.
        if (!p.isEmpty())
            parent[i] = byCode.value(p, -1);
    }
    // Cut every loop: walking up from an account that comes back to itself
    // puts that account at the top.
    for (int i = 0; i < accounts.size(); ++i) {
        int steps = 0;
        // The step limit ends the walk on a loop that does not pass through i, e.g. i → a → b → a.
        for (int a = parent[i]; a >= 0 && steps <= accounts.size(); a = parent[a], ++steps)
            if (a == i) {
                // Example: with A's parent B and B's parent A, A is checked first and becomes a
                // top. That also breaks the loop for B.
                parent[i] = -1;
                break;
            }
    }
    return parent;
}

} // namespace Invoicing
