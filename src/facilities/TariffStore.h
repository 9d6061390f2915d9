#pragma once
// What the temporary-parking tariff screen reads and writes, without widgets:
// the tariff of a garage (车库临停计费标准, one per garage) and the fee items.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace TariffStore {

// A fee item in force, ordered by category, then code.
struct Item {
    QString code; // DH, trimmed
    QString name; // XM
    QString kind; // 收费类别, trimmed; Null reads as empty
};
QList<Item> items(const QSqlDatabase& db);

struct Tariff {
    QVariant id;
    QVariant freeMinutes, midnight, cap, ignoredMinutes; // 免费时间, 零点计费, 上限额, 计零点时间
    QString bands;                                        // 时段计费标准
    QVariant item;                                        // 收费项目
};
// The garage's tariff (its first row); no value when it has none.
std::optional<Tariff> read(const QSqlDatabase& db, const QVariant& garageId);

struct Fields {
    QString freeMinutes, ignoredMinutes; // exact number text
    int midnight = 0;
    QVariant cap;
    QString bands;
    QString item;
};
// Writes the garage's tariff in one transaction: the row of that id, else
// the garage's row written meanwhile by another desk, else a new row.
void save(const QSqlDatabase& db, const QVariant& garageId, const QVariant& id, const Fields& f);

} // namespace TariffStore
