#pragma once
// The links of garages to the parking cloud (table 车库接口设置): a linked
// garage has one row, holding its park number at the cloud (服务器, sent as
// ParkID) and its project number (数据库, sent as ProjectID), for the cloud
// service named in 系统. The interface-settings screen keeps the rows of the
// service Quorvel; rows of other services are neither listed nor changed
// there. Every reader of the table expects at most one row per garage, so a
// new link for a garage that already has its Quorvel row changes that row.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace InterfaceLinks {

// The service this system links garages to (车库接口设置.系统, and 名称 of
// its row in 停车场系统名称).
inline const QString System = QStringLiteral("Quorvel");

// One listed link: a Quorvel row whose garage exists.
struct Link {
    qint64 id = 0;       // 车库接口设置.ID
    QString office;      // 车库名.管理处
    QString garageCode;  // 车库名.车库编号
    QString garageName;  // 车库名.车库名
    QString project;     // 数据库
    QString park;        // 服务器
};
// The Quorvel links ordered by office code, then by garage code as text
// ("10" before "2"). Throws AppError.
QList<Link> links(const QSqlDatabase& db);


// What the entry panel saves.
struct Entry {
    bool add = true;                // a new link; else the change of row rowId
    std::optional<qint64> garageId; // the chosen garage (a new link)
    qint64 rowId = 0;               // the row changed (a change)
    QString project;                // 数据库, as typed
    QString park;                   // 服务器, as typed
};

enum class Outcome {
    Inserted,    // a new row for the garage
    Updated,     // the garage's row (or the changed row) took the numbers
    NoGarage,    // refused: a new link without a chosen garage
    OtherSystem, // refused: the garage is linked to another cloud service
};

struct Result {
    Outcome outcome = Outcome::NoGarage;
    qint64 id = 0;   // the row written
    QString message; // the refusal shown to the operator; empty when saved
    bool saved() const { return outcome == Outcome::Inserted || outcome == Outcome::Updated; }
};

// The refusals' wording.
QString NoGarageMessage();
QString OtherSystemMessage();

// What a save does, from the entry and the rows the chosen garage already
// has: the IDs of its Quorvel rows (ascending) and the number of its rows of
// other services.
Result plan(const Entry& entry, const QList<qint64>& quorvelRows, int otherRows);

// Saves the entry in one transaction: reads the garage's rows, plans and
// writes. A new link for a garage with Quorvel rows updates them (so a
// garage keeps one link); a change updates the row by its ID (its garage
// stays). Throws AppError, and Err::NoCurrentRecord() when the changed row
// is gone.
Result save(const QSqlDatabase& db, const Entry& entry);

} // namespace InterfaceLinks
