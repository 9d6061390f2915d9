/*
 * Holds the checks the entry boxes must pass before a registration is stored or modified, and the
 * confirmation and refusal texts for modifying and cancelling. check runs its tests in a fixed
 * order and returns the first failure's message; the whitelist field refusal comes last.
 */
#include "registration/RegistrationCommands.h"

#include <QRegularExpression>

#include "platform/VbRuntime.h"
#include "registration/RegistrationWhitelist.h"

namespace RegistrationCommands {
namespace {

// Counts code points rather than UTF-16 units, so a character outside the basic plane counts once
// and the phone-length test stays exact.
qsizetype characters(const QString& s) { return s.toUcs4().size(); }

} // namespace

bool validDateBox(const QString& text)
{
    // The backreference \2 makes the second separator match the first, so a box mixing "/" and "-"
    // is refused; QDate then rejects month 13 or day 31 of a 30-day month.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = re.match(text);
    return m.hasMatch() && QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt()).isValid();
}

bool validIdCard(const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    if (chars.size() != 18)
        return false;
    // Takes the eight code points from the seventh onward, the birth-date block of the card
    // number.
    const QString birth = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + 6, 8);
    const double value = Vb::Val(birth);
    // Anything outside 0 to 99999999 cannot be written as eight digits, so it is refused before
    // formatting.
    if (value < 0 || value > 99999999)
        return false;
    // "0000-00-00": at least eight digits, hyphens before the last four and two.
    const QString digits = QStringLiteral("%1").arg(qint64(value + 0.5), 8, 10, QLatin1Char('0'));
    const int year = digits.left(4).toInt(), month = digits.mid(4, 2).toInt(), day = digits.mid(6, 2).toInt();
    // A block starting "00" gives a year below 100, which is refused even when the day and month
    // are valid.
    return year >= 100 && QDate(year, month, day).isValid();
}

std::optional<QString> check(const Registering::RegistrationEntry& e, const QString& dateCaption)
{
    if (!validDateBox(e.登记日期))
        return QStringLiteral("请输入合法的") + dateCaption;
    if (e.车型.isEmpty())
        return QStringLiteral("请选择车型");
    if (e.牌照号.trimmed().isEmpty())
        return QStringLiteral("请输入车牌号");
    if (e.联系电话.trimmed().isEmpty())
        return QStringLiteral("请输入手机号码");
    // Exactly 11 characters are required; the characters themselves are not checked to be digits
    // here.
    if (characters(e.联系电话) != 11)
        return QStringLiteral("请输入11位手机号码");
    if (e.身份证.trimmed().isEmpty())
        return QStringLiteral("请输入身份证号");
    if (!validIdCard(e.身份证))
        return QStringLiteral("请输入合法身份证号");
    return RegistrationWhitelist::fieldRefusal(e);
}

QString modifyConfirmation(const QString& space)
{
    return QStringLiteral("注意:如果是更换车主必须先注销,再进行登记! 确定对[") + space + QStringLiteral("]号车位登记信息进行修改?");
}

QString cancelConfirmation(const QString& space)
{
    return QStringLiteral("是否要对") + space + QStringLiteral("车位的登记进行注销?");
}

QString unsettledMessage(const QString& owner)
{
    return owner.trimmed() + QStringLiteral("还未结账，请先结账再办理注销");
}

} // namespace RegistrationCommands
