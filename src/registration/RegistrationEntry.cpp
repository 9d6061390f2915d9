/*
 * Turns the registration entry into what is stored and shown. check refuses it in order: user
 * type, date, vehicle type, then the space type's 限停 restriction, read through the caller's
 * LimitReader. planRow builds the row, converting empty boxes to Null. summary and applyToCell
 * take that row and update the popup and the map record. placeNonFixed picks the map cell for a
 * registration without a fixed space.
 */
#include "registration/RegistrationEntry.h"

#include "common/Sql.h"
#include "platform/Errors.h"
#include "platform/VbRuntime.h"

namespace Registering {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

using Sql::textOf;


} // namespace

bool restrictionAllows(const QVariant& limit, const QString& chosen)
{
    // No 限停 value, whether the type has no row or the column is Null, puts no restriction on the
    // space.
    if (!limit.isValid() || limit.isNull())
        return true;
    // Pieces are not trimmed, so a limit "A, B" yields " B" and does not allow "B".
    const QStringList pieces = limit.toString().split(QLatin1Char(','));
    return pieces.contains(chosen);
}

std::optional<Refusal> check(const RegistrationEntry& e, const LimitReader& readLimit)
{
    if (e.用户类型.isEmpty())
        return Refusal{QStringLiteral("请选择用户类型!"), Focus::UserType};
    if (e.登记日期.isEmpty())
        return Refusal{QStringLiteral("请输入登记日期"), Focus::DateBox};
    if (e.车型.isEmpty())
        return Refusal{QStringLiteral("请选择车型"), Focus::VehicleType};
    // A space with no vehicle type of its own, as with a non-fixed registration, skips the
    // restriction lookup entirely.
    if (e.spaceType.isEmpty())
        return std::nullopt;
    const QVariant limit = readLimit(e.spaceType);
    if (!restrictionAllows(limit, e.车型))
        return Refusal{QStringLiteral("该车位只能停下列车型") + kCrLf + limit.toString(), Focus::None};
    return std::nullopt;
}

QString confirmation(const RegistrationEntry& e)
{
    return QStringLiteral("确定对") + e.车位编号 + QStringLiteral("号车位进行登记吗?");
}

RegistrationRow planRow(const RegistrationEntry& e, const QString& userCode, const QDateTime& now)
{
    RegistrationRow r;
    r.管理处 = Sql::code(e.管理处);
    r.车库编号 = Sql::code(e.车库编号);
    r.车位编号 = e.fixed() ? QVariant(e.车位编号) : Sql::null();
    r.车型 = e.车型;
    r.停车证编号 = Sql::nullIfEmpty(e.停车证编号);
    r.牌照号 = Sql::nullIfEmpty(e.牌照号);
    r.车主姓名 = Sql::nullIfEmpty(e.车主姓名);
    r.联系人 = Sql::nullIfEmpty(e.联系人);
    r.联系电话 = Sql::nullIfEmpty(e.联系电话);
    r.身份证 = Sql::nullIfEmpty(e.身份证);
    r.地址 = Sql::nullIfEmpty(e.地址);
    // A date box that does not convert yields an invalid QDate, which is thrown as a type-mismatch
    // error for the caller to trap.
    r.登记日期 = Vb::ToDate(e.登记日期);
    if (!r.登记日期.isValid())
        throw Err::TypeMismatch();
    r.备注 = Sql::nullIfEmpty(e.备注);
    r.车位名称 = Sql::nullIfEmpty(e.车位名称);
    r.customer = e.用户类型 == QStringLiteral("本管理处客户");
    // Only a customer's key is normalised with Sql::code; the other owner key is kept as typed.
    r.ownerKey = Sql::nullIfEmpty(r.customer ? Sql::code(e.ownerKey) : e.ownerKey);
    r.ZH_ID = Sql::nullIfEmpty(e.zhId);
    r.用户类型 = e.用户类型;
    r.updatedate = now;
    r.CZY_ID = userCode;
    return r;
}

QString summary(const RegistrationEntry& e, const RegistrationRow& r)
{
    return QStringList{QStringLiteral("车位编号:") + e.车位编号, QStringLiteral("车牌号:") + textOf(r.牌照号),
                       QStringLiteral("登记日期:") + Vb::ShortDate(r.登记日期), QStringLiteral("姓名:") + textOf(r.车主姓名),
                       QStringLiteral("地址:") + textOf(r.地址), QStringLiteral("车型:") + r.车型}
        .join(kCrLf);
}

void applyToCell(RegistrationMap::MapCell& cell, const RegistrationRow& r, qint32 id)
{
    cell.DJ_ID = id;
    cell.车型 = r.车型;
    cell.车主姓名 = textOf(r.车主姓名);
    cell.地址 = textOf(r.地址);
    cell.牌照号 = textOf(r.牌照号);
    cell.登记日期 = Vb::ShortDate(r.登记日期);
    cell.用户类型 = r.用户类型;
    cell.停车证编号 = textOf(r.停车证编号);
    cell.联系人 = textOf(r.联系人);
    cell.联系电话 = textOf(r.联系电话);
    cell.身份证 = textOf(r.身份证);
    cell.备注 = textOf(r.备注);
    cell.ZH_ID = textOf(r.ZH_ID);
    // Only one of the two owner fields is written; the other keeps its earlier value in the cell.
    if (r.customer)
        cell.客户编号 = textOf(r.ownerKey);
    else
        cell.ZL_ID = textOf(r.ownerKey);
}

NonFixedPlace placeNonFixed(int rows, int lastNumberedRow, const QStringList& lastRow)
{
    // The last row is searched only when at least one row follows the numbered block. For example,
    // rows 5, lastNumberedRow 3 and last row texts "x","","y" give row 4, column 1. With rows 4,
    // the result is row 4, column 0, on a new row.
    if (rows > lastNumberedRow + 1)
        for (int c = 0; c < lastRow.size(); ++c)
            if (lastRow.at(c).isEmpty())
                return {rows - 1, c, false};
    return {rows, 0, true};
}

} // namespace Registering
