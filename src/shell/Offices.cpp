/*
 * Lists the management offices an operator may pick, fills and reads combo boxes of them, and
 * reads an office's commercial flag and garages. Which offices are listed depends on the rule and
 * on the special-audit right in the login globals; an entry shows code and name joined by a blank,
 * and the code is kept as item data for reading back.
 */
#include "shell/Offices.h"

#include <QSignalBlocker>
#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/VbRuntime.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace Offices {

namespace {

struct Office {
    QString code, name;
};

QList<Office> read(Rule rule)
{
    // With the special-audit right, every rule but OwnDepartment lists all offices; otherwise
    // PostsHeld lists the offices of the departments of the user's posts, and any other rule those
    // of the login department.
    const QSqlDatabase db = DbConnection();
    // The department code is matched as the suite's server matches it
    // (letter case and trailing blanks ignored); the embedded schema does the same.
    QSqlQuery q = SpecialAuditRight && rule != Rule::OwnDepartment
        ? Sql::exec(db, QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 ORDER BY GYD_dh"))
        : rule != Rule::PostsHeld
        ? Sql::exec(db,
                    QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_dh"),
                    {Sql::code(LoginState.DeptCode)})
        : Sql::exec(db,
                    QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 IN ("
                                   "SELECT 职能部门代号 FROM 岗位信息New WHERE 工号 = ?) ORDER BY GYD_dh"),
                    {Sql::code(LoginState.UserCode)});
    QList<Office> out;
    while (q.next())
        out << Office{Sql::text(q, 0), Sql::text(q, 1)};
    return out;
}

QString entryOf(const Office& o) { return o.code + QLatin1Char(' ') + o.name; }

} // namespace

QStringList entries(Rule rule)
{
    QStringList out;
    for (const Office& o : read(rule))
        out << entryOf(o);
    return out;
}

void fill(QComboBox* box, Rule rule)
{
    const QList<Office> offices = read(rule);
    // Signals stay blocked while refilling, so listeners see no interim selections; the box ends
    // with nothing selected.
    const QSignalBlocker block(box);
    box->clear();
    for (const Office& o : offices)
        box->addItem(entryOf(o), Sql::code(o.code));
    box->setCurrentIndex(-1);
}

QStringList codes(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toString();
    return out;
}

QString code(const QComboBox* box)
{
    // Nothing selected gives an empty code.
    if (box->currentIndex() < 0)
        return QString();
    const QVariant data = box->currentData();
    // An item without data, such as typed text, takes its code from the visible text instead.
    return Sql::code(data.isValid() ? data.toString() : Vb::CodeBeforeBlank(box->currentText()));
}

bool isResidential(const QVariant& 商用物业)
{
    // Null or invalid means not residential; only a numeric flag equal to zero counts, so "0" is
    // residential and "1" or "x" is not.
    if (商用物业.isNull() || !商用物业.isValid())
        return false;
    const QString text = 商用物业.toString();
    return Vb::IsNumeric(text) && Vb::Val(text) == 0.0;
}

std::optional<QVariant> commercialFlag(const QSqlDatabase& db, const QString& officeCode)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 商用物业 FROM 设置管理处 WHERE GYD_DH = ?"), {Sql::code(officeCode)});
    // An unknown office gives nullopt, distinct from an office whose flag is Null.
    if (!q.next())
        return std::nullopt;
    return q.value(0);
}

} // namespace Offices

QList<OfficeGarage> GaragesOf(const QSqlDatabase& db, const QString& officeCode, GarageOrder order)
{
    // Ordering by length first puts shorter codes ahead, so "2" comes before "10"; ID breaks ties.
    QSqlQuery q = Sql::exec(db,
                            order == GarageOrder::Code
                                ? QStringLiteral("SELECT ID, 车库编号, 车库名 FROM 车库名 WHERE 管理处 = ? ORDER BY 车库编号")
                                : QStringLiteral("SELECT ID, 车库编号, 车库名 FROM 车库名 WHERE 管理处 = ? "
                                                 "ORDER BY LEN(车库编号), 车库编号, ID"),
                            {Sql::code(officeCode)});
    QList<OfficeGarage> out;
    while (q.next())
        out << OfficeGarage{q.value(0).toLongLong(), Sql::text(q, 1), Sql::text(q, 2)};
    return out;
}

std::optional<GarageShape> GarageShapeOf(const QSqlDatabase& db, const QString& officeCode, const QString& garageCode)
{
    // Only rows with Sc = 0 count, and both codes are passed as given, unlike in GaragesOf.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 容量, 车位编号字 FROM 车库名 WHERE Sc = 0 AND 车库编号 = ? AND 管理处 = ?"),
                            {garageCode, officeCode});
    if (!q.next())
        return std::nullopt;
    return GarageShape{q.value(0), q.value(1)};
}
