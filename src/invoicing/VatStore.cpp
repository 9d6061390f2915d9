#include "invoicing/VatStore.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace VatStore {

QList<TicketType> ticketTypes(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 票据类型代号, 票据类型 FROM 票据类型 WHERE 定额 = 0 ORDER BY 票据类型代号"));
    QList<TicketType> out;
    while (q.next())
        out << TicketType{Sql::text(q, 0).trimmed(), Sql::text(q, 1)};
    return out;
}

QStringList locate(const QSqlDatabase& db, const QString& number, const QStringList& books)
{
    if (books.isEmpty())
        return {};
    QStringList marks;
    QVariantList values{number};
    for (const QString& b : books) {
        marks << QStringLiteral("?");
        values << Sql::code(b);
    }
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 入库单编号 FROM 票据 WHERE 票据编号 = ? AND 入库单编号 IN (") +
                                marks.join(QLatin1Char(',')) +
                                QStringLiteral(") AND 开票日期 IS NULL AND 作废日期 IS NULL AND 核销日期 IS NULL"
                                               " ORDER BY 入库单编号"),
                            values);
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0);
    return out;
}

QList<FreeTicket> numbersToVerify(const QSqlDatabase& db, const QString& book, const QString& number)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 票据编号, ID FROM 票据 WHERE 开票日期 IS NULL AND 作废日期 IS NULL"
                                           " AND 入库单编号 = ? AND 票据编号 <= ? ORDER BY 票据编号"),
                            {Sql::code(book), number});
    QList<FreeTicket> out;
    while (q.next())
        out << FreeTicket{Sql::text(q, 0), q.value(1).toLongLong()};
    return out;
}

bool voidTickets(const QSqlDatabase& db, const QString& book, const QList<qint64>& ids, const QDateTime& now,
                 const QString& userCode)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    Sql::Statement u(db, QStringLiteral("UPDATE 票据 SET 作废日期 = ?, 作废原因 = '打印错误', 作废人 = ?"
                                        " WHERE ID = ? AND 入库单编号 = ? AND 开票日期 IS NULL AND 作废日期 IS NULL"));
    for (qint64 id : ids)
        if (u.run({now, userCode, id, Sql::code(book)}).numRowsAffected() != 1)
            return false;
    tx.commit();
    return true;
}

Completion complete(const QSqlDatabase& db, const QString& office, qint32 startRead, const QString& book,
                    const QString& number, qint64 id)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!Sql::exists(db,
                     QStringLiteral("SELECT 1 FROM 票据 WHERE ID = ? AND 入库单编号 = ? AND 票据编号 = ?"
                                    " AND 开票日期 IS NULL AND 作废日期 IS NULL AND 核销日期 IS NULL"),
                     {id, Sql::code(book), number}))
        return Completion::TicketTaken;
    // The number never moves back: a desk that completed with the same
    // start number has raised it already.
    Sql::exec(db, QStringLiteral("UPDATE 设置管理处 SET 起始编号 = ? WHERE GYD_DH = ? AND 起始编号 = ?"),
              {qint64(startRead) + 1, Sql::code(office), startRead});
    tx.commit();
    return Completion::Done;
}

} // namespace VatStore
