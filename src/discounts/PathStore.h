#pragma once
// The reads and writes of the approval path settings: the paths with their
// percent ranges, their ordered steps, and the departments and posts a step
// is chosen from. Step numbers are the store's: a new step comes last,
// deleting and moving keep them 1 to n. Each write is one transaction.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "discounts/ApprovalRules.h"

namespace PathStore {

// The text the code box shows while a new path waits for its automatic code.
inline const QString AutoCode = QStringLiteral("<保存时自动生成>");

struct Path {
    qint64 id = 0;
    QString code;
    QString name;
    QString above; // 大于, as plain decimal text
    QString upTo;  // 小于
    QString entry() const { return code + QLatin1Char(' ') + name; }
};
// Every path ordered by code.
QList<Path> paths(const QSqlDatabase& db);
std::optional<Path> pathOf(const QSqlDatabase& db, qint64 id);

enum class Saved { Yes, Exists, BadRange, Gone };
struct SaveResult {
    Saved outcome = Saved::Gone;
    qint64 id = 0;
    QString code;
    QString message; // the refusal
};
// A new path: the automatic code (the largest serial + 1, skipping codes
// taken) for AutoCode or an empty code, else the typed code, which must be
// new. The range must be numbers, low below high, apart from every other
// path's.
SaveResult addPath(const QSqlDatabase& db, const QString& code, const QString& name, const QString& above, const QString& upTo);
// The name and range of a saved path.
SaveResult updatePath(const QSqlDatabase& db, qint64 id, const QString& name, const QString& above, const QString& upTo);
// The path and its steps; false when it is gone.
bool deletePath(const QSqlDatabase& db, qint64 id);

struct Step {
    qint64 id = 0;
    int order = 0;
    QString dept;     // "code name"
    QString post;     // "code name"
    QString holder;   // the post's registered holder, "岗位无人" when none
};
// The path's steps whose department and post still exist, in order.
QList<Step> steps(const QSqlDatabase& db, const QString& pathCode);

// A new last step of a saved path; false when the path is gone.
bool addStep(const QSqlDatabase& db, qint64 pathId, const QString& dept, const QString& post);
bool updateStep(const QSqlDatabase& db, qint64 stepId, const QString& dept, const QString& post);
// Deletes a step; the later ones move up by one.
bool deleteStep(const QSqlDatabase& db, qint64 stepId);
// Exchanges a step with the one before (up) or after it; false when there is none.
bool moveStep(const QSqlDatabase& db, qint64 stepId, bool up);

// The current departments for the tree.
QList<ApprovalRules::DepartmentNode> departmentTree(const QSqlDatabase& db);
// The current posts of a department with their current employees:
// "code name[employee]" ("岗位无人" for an employee without a name).
QStringList postsOf(const QSqlDatabase& db, const QString& dept);

} // namespace PathStore
