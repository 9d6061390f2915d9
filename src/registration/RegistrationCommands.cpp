#include "registration/RegistrationCommands.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/Errors.h"
#include "platform/VbRuntime.h"
#include "registration/RegistrationWhitelist.h"

namespace RegistrationCommands {
namespace {

qsizetype characters(const QString& s) { return s.toUcs4().size(); }

} // namespace

bool validDateBox(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = re.match(text);
    return m.hasMatch() && QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt()).isValid();
}

bool validIdCard(const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    if (chars.size() != 18)
        return false;
    const QString birth = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + 6, 8);
    const double value = Vb::Val(birth);
    if (value < 0 || value > 99999999)
        return false;
    // "0000-00-00": at least eight digits, hyphens before the last four and two.
    const QString digits = QStringLiteral("%1").arg(qint64(value + 0.5), 8, 10, QLatin1Char('0'));
    const int year = digits.left(4).toInt(), month = digits.mid(4, 2).toInt(), day = digits.mid(6, 2).toInt();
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

bool modify(const QSqlDatabase& db, qint32 id, const Registering::RegistrationRow& r)
{
    const QString ownerColumn = r.customer ? QStringLiteral("客户编号") : QStringLiteral("ZL_ID");
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("UPDATE 车位申请登记表 SET 车型 = ?, 停车证编号 = ?, 牌照号 = ?, 车主姓名 = ?, 联系人 = ?, 联系电话 = ?, "
                       "身份证 = ?, 地址 = ?, 登记日期 = ?, 备注 = ?, ZH_ID = ?, %1 = ?, 用户类型 = ?, updatedate = ?, "
                       "interacted = 0, CZY_ID = ? WHERE 登记ID = ? AND 注销日期 IS NULL")
            .arg(ownerColumn),
        {r.车型, r.停车证编号, r.牌照号, r.车主姓名, r.联系人, r.联系电话, r.身份证, r.地址, r.登记日期, r.备注, r.ZH_ID,
         r.ownerKey, r.用户类型, r.updatedate, r.CZY_ID, id});
    if (q.numRowsAffected() == 1)
        return true;
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM 车位申请登记表 WHERE 登记ID = ?"), {id}))
        throw Err::NoCurrentRecord();
    return false;
}

QString cancelConfirmation(const QString& space)
{
    return QStringLiteral("是否要对") + space + QStringLiteral("车位的登记进行注销?");
}

QString unsettledMessage(const QString& owner)
{
    return owner.trimmed() + QStringLiteral("还未结账，请先结账再办理注销");
}

CancelResult cancel(const QSqlDatabase& db, const CancelInput& in)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 管理处, 车库编号, 车位编号, 登记日期, 结账日期, 注销日期 FROM 车位申请登记表 "
                                           "WHERE 登记ID = ?"),
                            {in.id});
    if (!q.next())
        throw Err::NoCurrentRecord();
    CancelResult out;
    if (!q.value(5).isNull()) {
        out.kind = CancelResult::AlreadyCancelled;
        return out;
    }
    const QVariant space = q.value(2);
    if (q.value(4).isNull()) {
        out.kind = CancelResult::Unsettled;
        out.settlement = {Sql::text(q, 0), Sql::text(q, 1), Sql::text(q, 2), in.id};
        return out;
    }
    const QDate date = Vb::ToDate(in.dateText);
    if (!date.isValid())
        throw Err::TypeMismatch();
    const QDate registered = Vb::ToDate(Sql::text(q, 3));
    if (registered.isValid() && date < registered) {
        out.kind = CancelResult::DateBeforeRegistration;
        return out;
    }
    // Guarded by the state read: a desk that cancelled between the read and
    // this write wins, and this one writes nothing.
    const QSqlQuery update = Sql::exec(
        db,
        QStringLiteral("UPDATE 车位申请登记表 SET 注销日期 = ?, 备注 = ?, updatedate = ?, interacted = 0, Sc = 0, "
                       "CZY_ID = ?, 上传 = 0 WHERE 登记ID = ? AND 注销日期 IS NULL"),
        {date, Sql::nullIfEmpty(in.remark), in.now, in.userCode, in.id});
    if (update.numRowsAffected() != 1) {
        out.kind = CancelResult::AlreadyCancelled;
        return out;
    }
    out.fixed = !space.isNull();
    if (out.fixed)
        Sql::exec(db,
                  QStringLiteral("UPDATE 车位说明表 SET DJ_ID = NULL WHERE 管理处 = ? AND 车位编号 = ? AND 车库编号 = ? "
                                 "AND DJ_ID = ?"),
                  {Sql::code(in.office), space, Sql::code(Sql::text(q, 1)), in.id});
    tx.commit();
    out.kind = CancelResult::Cancelled;
    return out;
}

} // namespace RegistrationCommands
