/*
 * Holds helpers that work on values read elsewhere: joining a building's address parts, composing
 * an address choice from two store reads, and linear scans over the picker's customer list.
 */
#include "registration/OwnerLookup.h"

#include <algorithm>

#include "registration/OwnerLookupStore.h"

namespace OwnerLookup {

QString AddressText(const QVariantList& parts)
{
    QString text;
    // Reads at most eight parts and stops early when fewer are given, e.g. {"A", Null, "B"} gives
    // "AB".
    for (int i = 0; i < 8 && i < parts.size(); ++i)
        if (!parts[i].isNull())
            text += parts[i].toString();
    return text;
}

AddressChoice ChooseAddress(const QSqlDatabase& db, qint64 buildingId, qint64 roomId, const QString& roomText)
{
    AddressChoice choice;
    // The building is read first, so a missing building throws before any occupant lookup and no
    // partial choice is returned.
    const QString building = OwnerLookupStore::BuildingAddress(db, buildingId);
    // Without an occupant, name stays unset and zhId stays empty.
    if (const auto occupant = OwnerLookupStore::CurrentOccupant(db, roomId)) {
        choice.name = occupant->name;
        choice.zhId = occupant->zhId;
    }
    choice.address = building + roomText;
    return choice;
}

int TypeAheadMatch(const QList<Customer>& customers, const QString& text)
{
    for (int i = 0; i < customers.size(); ++i)
        if (customers[i].name.left(text.size()) == text)
            return i;
    return -1;
}

int ExactNameMatch(const QList<Customer>& customers, const QString& text)
{
    for (int i = 0; i < customers.size(); ++i)
        if (customers[i].name == text)
            return i;
    return -1;
}

// E.g. row 15 with first data row 1 gives 5; row 8 gives 1.
int ScrollTopFor(int row, int firstDataRow) { return std::max(row - 10, firstDataRow); }

} // namespace OwnerLookup
