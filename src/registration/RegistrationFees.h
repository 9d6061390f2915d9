#pragma once
// The fee items of a registration (车位收费项目表) without widgets: the
// default line of a new registration, reading the active items, storing and
// ending one, and copying a registration's items to the registrations of a
// range of spaces.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "common/Decimal.h"

namespace RegistrationFees {

// The text both locks hold when set.
inline const QString Locked = QStringLiteral("不可修改");

// The default line of a new registration.
struct DefaultRow {
    QString name;            // item name, "" without an item
    QString code;
    QString amount = QStringLiteral("0.00");
    bool itemLock = false;
    bool amountLock = false;
    bool marked = false;     // RowData 1
    bool operator==(const DefaultRow&) const = default;
};

// fixed: on a space whose standard is spaceStandard (the map record's text);
// otherwise a non-fixed registration with the garage's standard.
// codes/names: the active parking fee items, position for position.
DefaultRow defaultRow(bool fixed, const QString& garageItem, const QStringList& codes, const QStringList& names,
                      const QString& spaceStandard, Decimal nonFixedStandard);

// An active item of a registration as the grid shows it.
struct LoadedItem {
    QString name;
    QString amount; // "#0.00"
    QString code;
    qint64 id = 0;
};
// The active items with a known fee item, in the order the database gives.
QList<LoadedItem> activeItems(const QSqlDatabase& db, qint32 registrationId);

// What a desk is told when the row it shows was ended at another desk.
inline const QString EndedMeanwhileMessage = QStringLiteral("该收费项目已经终止，本次修改未保存，请重新选择车位查看");

// Stores one item of a registration: updates the row existingId (text of the
// grid's hidden column) when it names a row that exists, else adds one.
// 开始日期 is today either way. Returns the row's ID. Throws AppError 13 when
// amount does not read as a number, and AppError 3021 with
// EndedMeanwhileMessage when the row is no longer the registration's row in
// force (ended meanwhile); nothing is written then.
qint64 save(const QSqlDatabase& db, qint32 registrationId, const QString& existingId, const QString& code,
            const QString& amount, const QDate& today);

// Closes the registration's row with that ID on date, only while it is still
// open: a row ended (or replaced) at another desk meanwhile throws AppError
// 3021 with EndedMeanwhileMessage, nothing written.
void end(const QSqlDatabase& db, qint32 registrationId, qint64 id, const QDate& date);

// ---- Copy to the registrations of a range of spaces ----

struct CopyItem {
    QString code;
    QString amount;
};

struct CopyRange {
    int first = 0;
    int last = 0;       // lowered to the capacity
    QString lastText;   // Text10 after the check
    QList<qint32> targets; // registration ids, ascending space numbers
};

// The last space number of a copy: the text, or the capacity when it is greater.
QString lastSpaceText(const QString& lastText, int capacity);

// The targets of a copy: spaces first..last (the texts read as whole
// numbers; last lowered to capacity), skipping the source cell and cells
// without a registration. Throws AppError 9 when the first number is below 1.
CopyRange copyRange(const QString& firstText, const QString& lastText, int capacity, int sourceIndex,
                    const QList<qint32>& cellRegistrationIds);

// Copies the items to every target in one transaction: with overwrite every
// active row of the target is closed at now first; an item is added to a
// target only when it has no active row of that code. Throws AppError (13
// for an amount that is not a number); nothing is written then.
void copy(const QSqlDatabase& db, const QList<qint32>& targets, const QList<CopyItem>& items, bool overwrite,
          const QDateTime& now, const QDate& today);

} // namespace RegistrationFees
