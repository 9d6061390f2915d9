#pragma once
// What the login dialog reads of the suite's staff tables, without widgets.
// Codes and passwords are matched as the suite's server matches them (letter
// case and trailing blanks ignored); the embedded schema does the same.
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "shell/LoginState.h"

namespace Logins {

// True when the employee has not left and holds the post as an active post.
bool holdsActivePost(const QSqlDatabase& db, const QString& user, const QString& post);

// True when the employee's password is this one.
bool passwordMatches(const QSqlDatabase& db, const QString& user, const QString& password);

// A post the employee may log in with: the ten login fields and whether it
// is his main post.
struct Post {
    LoginStateFields fields;
    bool main = false;
};
// The active posts of an employee who has not left. Throws AppError 94 when
// a field of a post is Null.
QList<Post> activePosts(const QSqlDatabase& db, const QString& user);

} // namespace Logins
