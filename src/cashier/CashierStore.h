#pragma once
// What the cashier reads from the database: the offices of the operator's
// department, the garages of an office with their parking-cloud links, the
// active registrations of a garage, the staff of the department, the payment
// methods, the fee items with the office's tax settings, the ticket types and
// a registration's receivables. Every value is bound; amounts are read into
// Decimal and never added in SQL.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "cashier/CollectionSheet.h"
#include "cashier/InvoiceLines.h"

namespace CashierStore {

struct Office {
    QString code;
    QString name;
    QString entry() const { return code + QLatin1Char(' ') + name; }
};
// The offices managed by the department, by office code.
QList<Office> offices(const QSqlDatabase& db, const QString& deptCode);

struct Garage {
    qint64 id = 0;
    QString code;    // 车库编号
    QString name;    // 车库名
    QString feeItem; // 收费项目: the monthly fee item, empty when Null
    QString parkId;  // 车库接口设置.服务器, empty without a link
    QString projectId; // 车库接口设置.数据库
};
// The office's garages by garage code, each once (a garage's first link row
// counts).
QList<Garage> garages(const QSqlDatabase& db, const QString& office);

// An active registration as the cashier carries it (CashierRegistration).
struct Registration {
    qint64 登记ID = 0;
    QString 管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名, 联系人, 联系电话, 身份证, 地址;
    QString 登记日期; // the short date text
    QString 备注;
    QString ZH_ID;    // "Null" or the digits
    QString 客户编号; // "Null" or the code between single quotes
    QString ZL_ID;    // "Null" or the digits
};
// The garage's active registrations: those without a space first, then by
// the length of the space number and the number ("9" before "10").
QList<Registration> registrations(const QSqlDatabase& db, const QString& office, const QString& garage);

// The names of the department's post holders, by post code; a person with
// several posts is listed once per post.
QStringList staff(const QSqlDatabase& db, const QString& deptCode);

struct PaymentMethod {
    qint64 id = 0;
    QString name;
};
QList<PaymentMethod> paymentMethods(const QSqlDatabase& db);

// Every active fee item with the office's tax settings, by class and code.
QList<Cashier::FeeItemTax> feeItemTaxes(const QSqlDatabase& db, const QString& office);

// A ticket type of the list: kind 1, or 4 when its tickets carry no number.
struct TicketType {
    qint64 id = 0;
    QString code;
    QString name;
    int kind = 1;
    int lines = 0; // 行数; 0 when Null
    QString entry() const { return code + QLatin1Char(' ') + name; }
};
// The ticket types that are not fixed-amount, by type code.
QList<TicketType> ticketTypes(const QSqlDatabase& db);

// The receivables of the latest month in which the registration has a paid
// row (every row of that month), in the database's order; none when nothing
// was ever paid.
QList<Cashier::Receivable> latestPaidMonth(const QSqlDatabase& db, qint64 djId);
// The unpaid receivables and those from currentMonth on, by month.
QList<Cashier::Receivable> openMonths(const QSqlDatabase& db, qint64 djId, const QString& currentMonth);

} // namespace CashierStore
