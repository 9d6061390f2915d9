#pragma once
// The owner data that the registration window fills in from the suite's
// records: a building's address text, the rooms of a building and a room's
// current occupant (the address dialog), and the office's customers with the
// type-ahead over their names (the customer picker). No widgets here: the
// dialog and the picker read their controls, call these and write back; the
// rows come from OwnerLookupStore.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace OwnerLookup {

// ---- buildings, rooms, occupants ----

// The value of 业主表.说明 that marks a room's current occupant.
inline const QString kCurrentOccupant = QStringLiteral("新进户");

// A building's address text: 地址1, 字1, 地址2, 字2, 地址3, 字3, 地址4, 字4
// joined in this order without separators, a Null part counting as empty.
// parts holds the eight values in that order (missing ones count as Null).
QString AddressText(const QVariantList& parts);

struct Building {
    qint64 id = 0;   // L_ID
    QString address; // its address text
};
struct Room {
    qint64 id = 0; // S_ID
    QString name;  // 室 (Null as "")
};
struct Occupant {
    QString name; // 姓名 (Null as "")
    QString zhId; // ZH_ID as text (Null as "")
};
// What the address dialog hands back to the registration window.
struct AddressChoice {
    // The owner name: the current occupant's 姓名. Without a current
    // occupant there is none, and the name box keeps what it holds.
    std::optional<QString> name;
    // The owner address: the building's address text followed by the room.
    QString address;
    // The occupant's account (the Tag of the address box). Every lookup
    // starts from an empty account: without a current occupant it is empty,
    // so no earlier occupant's account stays on the registration.
    QString zhId;
};
// The choice for a building and one of its rooms (roomText: the room as the
// list shows it). AppError 3021 when the building no longer exists.
AddressChoice ChooseAddress(const QSqlDatabase& db, qint64 buildingId, qint64 roomId, const QString& roomText);

// ---- customers ----

struct Customer {
    QString code; // 客户编号 (Null as "")
    QString name; // 客户名称 (Null as "")
};
// Sort index of the customer list: by code (len(客户编号), 客户编号) or by name.
enum CustomerOrder { ByCode = 0, ByName = 1 };
// Index of the first customer whose name begins with text (case-sensitive;
// an empty text matches the first customer), -1 when none does.
int TypeAheadMatch(const QList<Customer>& customers, const QString& text);
// Index of the first customer whose name equals text exactly, -1 when none.
int ExactNameMatch(const QList<Customer>& customers, const QString& text);
// The top row a grid scrolls to so that row shows: ten rows above it, but not
// above the first data row.
int ScrollTopFor(int row, int firstDataRow);

} // namespace OwnerLookup
