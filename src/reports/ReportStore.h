#pragma once
// What the two collection reports read: the parking fee items and the
// ledger rows of each report, one forward-only query per pass. Every outside
// value is bound; a list for an IN condition gets one placeholder per entry.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "reports/CollectionDetail.h"
#include "reports/CollectionStatus.h"

namespace ReportStore {

// A parking fee item (收费类别 "停车收费"), ended ones included.
struct FeeItem {
    QString code;
    QString name;
};
// Ordered by code. Throws AppError.
QList<FeeItem> parkingFeeItems(const QSqlDatabase& db);

// "?, ?, ?": one placeholder per entry.
QString placeholders(int count);

// ---- The receivable and collection status report ----

struct StatusCriteria {
    QString office;       // office code
    QStringList garages;  // garage codes, at least one
    QString item;         // fee item code
    QString firstMonth;   // "YYYYMM"
    QString lastMonth;
};

enum class StatusPass { FixedSpaces = 1, NoFixedSpace = 2, Ownerships = 3 };

// One ledger row of a pass with its payer.
struct StatusRow {
    qint64 payerKey = 0;               // 登记ID, or 车位产权.ID
    CollectionStatus::Payer payer;
    CollectionStatus::LedgerRow ledger;
};

// The statement of a pass (for the benchmark's bare query and for tests).
QString statusPassSql(StatusPass pass, int garageCount);

// A pass's rows in report order: the query runs when the reader is made.
class StatusPassReader {
public:
    StatusPassReader(const QSqlDatabase& db, StatusPass pass, const StatusCriteria& criteria);
    // The next row; false when the rows are exhausted. Throws AppError.
    bool next(StatusRow& row);

private:
    StatusPass pass_;
    QSqlQuery q_;
};

// ---- The collection detail report ----

struct DetailCriteria {
    QString office;
    QStringList garages;  // garage codes, at least one
    QStringList items;    // fee item codes, at least one
    QStringList methods;  // payment method names, at least one
    QDate firstDay;       // receipt days, both included
    QDate lastDay;
    CollectionDetail::Sort sort = CollectionDetail::Sort::None;
};

// 1: registrations on a fixed space; 2: registrations without one.
QString detailSql(int query, CollectionDetail::Sort sort, int garages, int items, int methods);

class DetailReader {
public:
    DetailReader(const QSqlDatabase& db, int query, const DetailCriteria& criteria);
    bool next(CollectionDetail::Collection& c);

private:
    int query_;
    QSqlQuery q_;
};

} // namespace ReportStore
