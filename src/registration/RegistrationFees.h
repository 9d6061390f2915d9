#pragma once
// The fee items of a registration (车位收费项目表) without widgets: the
// default line of a new registration and the range of spaces a copy goes to.
// RegistrationFeeStore reads and writes them.
#include <QDate>
#include <QDateTime>
#include <QList>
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
// What a desk is told when the row it shows was ended at another desk.
inline const QString EndedMeanwhileMessage = QStringLiteral("该收费项目已经终止，本次修改未保存，请重新选择车位查看");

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

} // namespace RegistrationFees
