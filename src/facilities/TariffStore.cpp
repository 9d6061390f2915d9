/*
 * Reads the fee items in force and a garage's temporary-parking tariff, and writes that tariff in
 * one transaction. Each function runs its own SQL through the Sql helpers on the connection it is
 * given.
 */
#include "facilities/TariffStore.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace TariffStore {

QList<Item> items(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT DH, XM, 收费类别 FROM SETUPSFXM WHERE 终止日期 IS NULL "
                                               "ORDER BY 收费类别, DH"));
    QList<Item> out;
    while (q.next())
        out << Item{Sql::text(q, 0).trimmed(), Sql::text(q, 1), Sql::text(q, 2).trimmed()};
    return out;
}

std::optional<Tariff> read(const QSqlDatabase& db, const QVariant& garageId)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ID, 免费时间, 零点计费, 上限额, 计零点时间, 时段计费标准, 收费项目"
                                           " FROM 车库临停计费标准 WHERE 车库ID = ? ORDER BY ID"),
                            {garageId});
    // Only the first row by ID is read; any further rows for the garage are ignored.
    if (!q.next())
        return std::nullopt;
    // The fields follow the SELECT order: ID, 免费时间, 零点计费, 上限额, 计零点时间, 时段计费标准, 收费项目.
    return Tariff{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), Sql::text(q, 5), q.value(6)};
}

void save(const QSqlDatabase& db, const QVariant& garageId, const QVariant& shownId, const Fields& f)
{
    // The lookup and the write share this transaction; commit is reached only after both have run.
    Sql::Transaction tx(db);
    QVariant id = shownId;
    if (!id.isValid()) {
        // One tariff per garage: a record written meanwhile (by another
        // screen) is updated rather than joined by a second one.
        id = Sql::scalar(db, QStringLiteral("SELECT ID FROM 车库临停计费标准 WHERE 车库ID = ? ORDER BY ID"), {garageId});
    }
    const Sql::Columns columns{{QStringLiteral("免费时间"), f.freeMinutes}, {QStringLiteral("零点计费"), f.midnight},
                               {QStringLiteral("计零点时间"), f.ignoredMinutes}, {QStringLiteral("上限额"), f.cap},
                               {QStringLiteral("时段计费标准"), f.bands},        {QStringLiteral("收费项目"), f.item}};
    // An update is keyed by the row's ID; an insert puts 车库ID before the tariff columns.
    if (id.isValid())
        Sql::updateRow(db, QStringLiteral("车库临停计费标准"), columns, QStringLiteral("ID = ?"), {id});
    else
        Sql::insertRow(db, QStringLiteral("车库临停计费标准"), Sql::Columns{{QStringLiteral("车库ID"), garageId}} + columns);
    tx.commit();
}

} // namespace TariffStore
