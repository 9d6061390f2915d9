#pragma once
// What the invoicing settings read and write: the finance accounts, the
// active fee items, an office's item mapping (税控盘收费项目设置) and its
// file numbering (编号字, 起始编号 of 设置管理处). Every value is bound.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "invoicing/InvoicingRules.h"

namespace InvoicingStore {

// 财务科目, shorter codes first, then by code.
QList<Invoicing::Account> accounts(const QSqlDatabase& db);

// An active fee item (终止日期 Null) of any class.
struct FeeItem {
    QString code;        // DH
    QString name;        // XM
    QString displayName; // 显示名称, "" when Null
    QString account;     // "code name" of its own taxable account, "" when not in 财务科目
};
QList<FeeItem> feeItems(const QSqlDatabase& db);

// A stored mapping row of an office.
struct Mapping {
    qint64 id = 0;
    QString item;    // DH
    QString skdh;    // "" when Null
    QString skxm;    // "" when Null
    QString rate;    // plain number text ("6", "6.5"), "" when Null
    QString account; // "code name" when the account is in 财务科目, else ""
    QString accountCode; // 应税科目 as stored, "" when Null
};
QList<Mapping> mappings(const QSqlDatabase& db, const QString& office);

enum class Outcome {
    Done,
    Stale, // a row read was changed or removed meanwhile, or one was added: nothing written
};

// Writes the save plan of an office in one transaction: updates by ID (a
// row of that office that still holds what was read, `read` by ID) and
// inserts (for an item the office has no row of yet). Anything else is
// Stale and nothing is written.
Outcome save(const QSqlDatabase& db, const QString& office, const QList<Invoicing::MappingWrite>& writes,
             const QList<Mapping>& read);

// Replaces the rows of every target office by copies of rows, all in one
// transaction; with no rows nothing is written.
void apply(const QSqlDatabase& db, const QStringList& targets, const QList<Invoicing::MappingWrite>& rows);

// The office's 编号字 and 起始编号 (Null until set).
struct Numbering {
    QVariant prefix;
    QVariant start;
};
Numbering numbering(const QSqlDatabase& db, const QString& office);

// Checks and writes the office's numbering in one transaction; "" when
// written, else the refusal (nothing written).
QString saveNumbering(const QSqlDatabase& db, const QString& office, const QString& prefix, const QString& start);

// The folder of the embedded database file; "" on a server.
QString dataFolder(const QSqlDatabase& db);

} // namespace InvoicingStore
