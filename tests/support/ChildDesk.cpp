/*
 * Points the program's settings at a folder of the child's own, names the parent's database with
 * no server, connects through the program's own routine and then fills the login state.
 */
#include "support/ChildDesk.h"

#include <QSettings>

#include "platform/Settings.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace ChildDesk {

QString database() { return qEnvironmentVariable("TOLVANE_CHILD_DB"); }

bool open(const QTemporaryDir& settings, const QString& path)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path() + QStringLiteral("/config"));
    Settings::put("DBConfig", "Svr", QString());
    Settings::put("DBConfig", "DBname", path);
    // On a failed connection the login state is left as it was.
    if (!ConnectDatabase())
        return false;
    LoginState.UserCode = "1001";
    LoginState.UserName = "张丽";
    LoginState.DeptCode = "D01";
    LoginState.PostCode = "P01";
    return true;
}

} // namespace ChildDesk
