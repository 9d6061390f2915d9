/*
 * Reads and writes the garage table for one office and converts the capacity box text. listed
 * joins each garage whose Sc is 0 to its fee item for the grid. add tests for a duplicate code and
 * inserts inside one transaction. update rewrites the editable columns of one row by ID, and
 * remove deletes a row. Capacity text goes through CapacityValue before the row is written, so a
 * non-numeric or out-of-range value throws before that write.
 */
#include "facilities/GarageStore.h"

#include <QSqlQuery>
#include <cmath>

#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/VbRuntime.h"

namespace Garages {

qint16 CapacityValue(const QString& text)
{
    // Non-numeric text is rejected before Val runs, so "abc" throws a type mismatch instead of
    // reading as 0.
    if (!Vb::IsNumeric(text))
        throw Err::TypeMismatch();
    // Halves go to the even neighbour, as the runtime's integer conversion.
    const double v = std::nearbyint(Vb::Val(text));
    // The range test runs after rounding. 32767.4 rounds to 32767 and passes, while 32767.5 rounds
    // to the even 32768 and overflows.
    if (v < -32768.0 || v > 32767.0)
        throw Err::Overflow();
    return static_cast<qint16>(v);
}

QString DuplicateCodeQuery()
{
    return QStringLiteral("SELECT ID FROM 车库名 WHERE 管理处 = ? AND 车库编号 = ? AND Sc = 0");
}

} // namespace Garages

namespace GarageStore {

QList<Row> listed(const QSqlDatabase& db, const QString& office)
{
    // The suite's server compares codes ignoring letter case and trailing
    // blanks, and so does the embedded schema, also in the item join (the
    // pick list trims the item code, the item box takes any typed case).
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT g.ID, g.车库编号, g.车库名, g.容量, g.车位编号字, s.DH, s.XM, g.无固定车位收费标准, g.主管审批, g.说明 "
                       "FROM 车库名 g LEFT JOIN SETUPSFXM s ON g.收费项目 = s.DH WHERE g.管理处 = ? AND g.Sc = 0 ORDER BY g.车库编号"),
        {Sql::code(office)});
    QList<Row> out;
    // Row fields follow the SELECT's column order. The item code stays a QVariant, so a garage
    // with no matching fee item keeps the Null from the left join.
    while (q.next())
        out << Row{q.value(0).toLongLong(), Sql::text(q, 1), Sql::text(q, 2), Sql::text(q, 3), Sql::text(q, 4),
                   q.value(5), Sql::text(q, 6), q.value(7), q.value(8).toInt() != 0, Sql::text(q, 9)};
    return out;
}

std::optional<qint64> add(const QSqlDatabase& db, const QString& office, const QString& code, const Fields& f)
{
    // The duplicate test and the insert belong together. Matched as the
    // server compares text: letter case and trailing blanks do not count.
    Sql::Transaction tx(db);
    // A duplicate returns before anything is written, and the transaction is left without a
    // commit.
    if (Sql::exists(db, Garages::DuplicateCodeQuery(), {Sql::code(office), Sql::code(code)}))
        return std::nullopt;
    Sql::Columns columns{{QStringLiteral("管理处"), Sql::code(office)}, {QStringLiteral("车库编号"), Sql::code(code)},
                         {QStringLiteral("车库名"), f.name},           {QStringLiteral("说明"), f.note},
                         {QStringLiteral("容量"), int(Garages::CapacityValue(f.capacity))}, {QStringLiteral("车位编号字"), f.prefix}};
    if (f.item.isValid())
        columns.push_back({QStringLiteral("收费项目"), f.item});
    columns << Sql::Columns{{QStringLiteral("无固定车位收费标准"), f.standard},
                            {QStringLiteral("主管审批"), f.approval},
                            {QStringLiteral("updatedate"), Clock::now()},
                            {QStringLiteral("interacted"), 0},
                            {QStringLiteral("Sc"), 0},
                            {QStringLiteral("CZY_ID"), f.operatorCode}};
    // The ID from insertRow is what add returns. The commit follows the insert, so the duplicate
    // test and the write belong to the same transaction.
    const qint64 id = Sql::insertRow(db, QStringLiteral("车库名"), columns);
    tx.commit();
    return id;
}

void update(const QSqlDatabase& db, qint64 id, const Fields& f)
{
    // Converting first makes bad capacity text throw before the update statement runs.
    const qint16 capacity = Garages::CapacityValue(f.capacity);
    const int changed = Sql::updateRow(db, QStringLiteral("车库名"),
                                       {{QStringLiteral("车库名"), f.name},
                                        {QStringLiteral("说明"), f.note},
                                        {QStringLiteral("容量"), int(capacity)},
                                        {QStringLiteral("车位编号字"), f.prefix},
                                        {QStringLiteral("收费项目"), f.item.isValid() ? f.item : Sql::null()},
                                        {QStringLiteral("无固定车位收费标准"), f.standard},
                                        {QStringLiteral("主管审批"), f.approval},
                                        {QStringLiteral("updatedate"), Clock::now()},
                                        {QStringLiteral("interacted"), 0},
                                        {QStringLiteral("Sc"), 0},
                                        {QStringLiteral("CZY_ID"), f.operatorCode}},
                                       QStringLiteral("ID = ?"), {id});
    // The changed-row count is the only test that the row still exists; nothing is read before the
    // update.
    if (changed == 0)
        throw Err::NoCurrentRecord();
}

// Deletes the row outright and leaves Sc, the column listed filters on, out of it.
void remove(const QSqlDatabase& db, qint64 id) { Sql::exec(db, QStringLiteral("DELETE FROM 车库名 WHERE ID = ?"), {id}); }

} // namespace GarageStore
