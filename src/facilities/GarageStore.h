#pragma once
// What the garage screen reads and writes of 车库名, without widgets; and the
// rules of its boxes.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace Garages {

// A capacity box converted to the 16-bit column as the runtime's integer
// conversion does it: blanks around the number allowed, halves rounded to
// the even neighbour. Throws AppError 13 "类型不匹配" for text that is no
// number and 6 "溢出" for a value outside -32768..32767.
qint16 CapacityValue(const QString& text);

// The duplicate test of a new garage: a listed garage (Sc = 0) of the office
// with the code. Parameters: office code, garage code, both through Sql::code.
QString DuplicateCodeQuery();

} // namespace Garages

namespace GarageStore {

// A listed garage of an office, as the grid shows it.
struct Row {
    qint64 id = 0;
    QString code, name, capacity, prefix;
    QVariant itemCode; // the fee item's DH, Null when the item is unset or unknown
    QString itemName;
    QVariant standard; // 无固定车位收费标准
    bool approval = false;
    QString note;
};
// Ordered by code.
QList<Row> listed(const QSqlDatabase& db, const QString& office);

struct Fields {
    QString name;
    QVariant note, prefix;
    QString capacity; // the box's text, converted by Garages::CapacityValue
    QVariant item;     // the fee item code; invalid leaves the column unset on insert
    QVariant standard;
    int approval = 0;
    QString operatorCode;
};

// Adds the garage unless the office already lists one of that code (tested
// and written in one transaction); no value for a duplicate. The capacity
// is converted only for a new code.
std::optional<qint64> add(const QSqlDatabase& db, const QString& office, const QString& code, const Fields& f);
// Throws AppError 3021 when the garage is gone.
void update(const QSqlDatabase& db, qint64 id, const Fields& f);
void remove(const QSqlDatabase& db, qint64 id);

} // namespace GarageStore
