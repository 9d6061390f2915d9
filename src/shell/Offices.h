#pragma once
// The management offices a screen offers, and what a screen reads of an
// office: its code, whether it is commercial, its garages and their shape.
//
//   Offices::fill(Combo1);                          // in Form_Load
//   const QString office = Offices::code(Combo1);   // "" while none is chosen
//   Combo3->addItems(Offices::isResidential(flag) ? ... : ...);
//   for (const OfficeGarage& g : GaragesOf(DbConnection(), office)) ...
#include <QComboBox>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace Offices {

// Which offices an operator without the special-audit right is offered (with
// the right: every office, except by OwnDepartment). Ordered by office code.
enum class Rule {
    LoginDepartment, // managed by the department of the post logged in with
    PostsHeld,       // managed by the department of any post the operator holds
    OwnDepartment,   // managed by the login department, whatever the right (the cashier, the discount screens)
};

// Entries "GYD_DH GYD_Name". Throws AppError.
QStringList entries(Rule rule = Rule::LoginDepartment);

// Fills box with the entries, each carrying its office code, and chooses
// none; filling does not count as a choice (the box's signals are held).
void fill(QComboBox* box, Rule rule = Rule::LoginDepartment);

// The office codes of the entries fill() gave the box, in their order.
QStringList codes(const QComboBox* box);

// The code of the chosen office, as it is bound (trailing blanks removed);
// "" while none is chosen.
QString code(const QComboBox* box);

// 商用物业 of an office: 0 marks a residential office; any other value, Null
// or text that is no number included, a commercial one.
bool isResidential(const QVariant& 商用物业);

// 商用物业 of the office; no value when the office has no row.
std::optional<QVariant> commercialFlag(const QSqlDatabase& db, const QString& officeCode);

} // namespace Offices

// The office entries by the login department's rule (Offices::entries).
inline QStringList OfficeEntries() { return Offices::entries(); }

// A garage of an office.
struct OfficeGarage {
    qint64 id = 0;
    QString code; // 车库编号 as stored
    QString name; // 车库名
};

enum class GarageOrder {
    Code,         // by 车库编号
    LengthOfCode, // shorter codes first ("9" before "10"), then by 车库编号 and ID
};

// The garages of an office (deleted ones included: the screens that list
// them show every row of the office). Throws AppError.
QList<OfficeGarage> GaragesOf(const QSqlDatabase& db, const QString& officeCode, GarageOrder order = GarageOrder::Code);

// What a garage's map is drawn from: 容量 and 车位编号字, each as stored
// (Null included).
struct GarageShape {
    QVariant capacity, prefix;
};
// The shape of a listed garage (not deleted) of an office; no value when
// the office lists no such garage. Throws AppError.
std::optional<GarageShape> GarageShapeOf(const QSqlDatabase& db, const QString& officeCode, const QString& garageCode);
