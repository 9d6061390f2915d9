#pragma once
// What the vehicle-type screen reads and writes of 车型, without widgets.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace VehicleTypeStore {

struct Type {
    qint64 id = 0;
    QString name;
};

// The types of a kind (机动车 / 非机动车), as the table gives them.
QList<Type> typesOfKind(const QSqlDatabase& db, const QString& kind);

struct Details {
    QVariant plateColour; // 车牌颜色
    QVariant limit;       // 限停
};
// No value when the type is gone.
std::optional<Details> details(const QSqlDatabase& db, qint64 id);

struct Fields {
    QString name;
    QString kind;
    QVariant plateColour;
    QVariant limit;
    QString operatorCode;
};
// Returns the new type's ID.
qint64 add(const QSqlDatabase& db, const Fields& f);
// Throws AppError 3021 when the type is gone.
void update(const QSqlDatabase& db, qint64 id, const Fields& f);
void remove(const QSqlDatabase& db, qint64 id);

} // namespace VehicleTypeStore
