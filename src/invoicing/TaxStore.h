#pragma once
// What the tax-control dialogs read and write: the department's machine,
// the operator's login at it, its step tables and items; the tax-control
// ticket books and their free numbers and the recording of a red-letter
// refund, both through the ticket book's owner.
// Every value is bound.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"
#include "invoicing/TaxSteps.h"
#include "ledger/TicketStock.h"

namespace TaxStore {

// The department's machine (the first one not ended), the operator's login
// at it, the steps of the table in step order and, for printing, the items.
TaxSteps::Setup loadSetup(const QSqlDatabase& db, TaxSteps::Table table, const QString& deptCode,
                          const QString& userCode);

using Book = TicketStock::Book;
// The tax-control books (not fixed-amount) drawn by the department and not
// written off or returned, then those of each department whose books it
// shares; by book code within a department.
QList<Book> books(const QSqlDatabase& db, const QString& deptCode);

using FreeNumber = TicketStock::FreeNumber;
// The free numbers (neither issued nor voided) of the book, by number.
QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book);

// A red-letter refund to record: both tickets are voided "退票红冲" and each
// gets its explanatory line.
using Refund = TicketStock::RedLetter;
using Recorded = TicketStock::RedLettered;
// One transaction: each void must hit exactly its one row, else nothing is
// written. voider is the operator's name, stored as 作废人 of both tickets.
Recorded recordRefund(const QSqlDatabase& db, const Refund& refund, const QDate& today, const QString& voider);

} // namespace TaxStore
