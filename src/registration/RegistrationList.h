#pragma once
// The registration list of a garage without widgets: one row of 18 texts per
// registration, cancelled ones only when asked, spaces in number order with
// the registrations without a fixed space first.
#include <QColor>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace RegistrationList {

// The text colour of a cancelled registration's cells (all but the row number).
inline const QColor CancelledColour(250, 0, 0);

struct Row {
    // Columns 0 to 17: row number, 车型, 车位编号 (or "非固定车位"), 停车证编号,
    // 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址, 登记日期, 注销日期, 备注,
    // 用户类型, ZH_ID, ZL_ID, 客户编号, 登记ID.
    QStringList cells;
    bool cancelled = false;
};

QList<Row> load(const QSqlDatabase& db, const QString& office, const QString& garage, bool includeCancelled);

} // namespace RegistrationList
