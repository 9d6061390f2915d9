/*
 * Keeps one process-wide database connection, registered by name with Qt, and opens it against SQL
 * Server through ODBC or, with no server, an embedded SQLite file. OpenDatabase drops the old
 * connection, registers a freshly named one and opens it through openWith. ReopenDbConnection
 * reopens the current one with the saved parameters, and CloseDbConnection drops it. g_current
 * names the connection DbConnection hands out, and g_params keeps what the last OpenDatabase was
 * given.
 */
#include "shell/Connection.h"

#include <QSqlError>

#include "common/Dialect.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"

QString DbConnectionString;

namespace {

const QString kConnName = QStringLiteral("Tolvane.DbConnection");
// This counts connections so every new one gets a name not used before in this run, for example
// Tolvane.DbConnection3 after two.
int g_generation = 0;
constexpr int kBusyWaitMs = 30000;
QString g_current;

struct Params {
    QString uid, pwd, dbName, svr;
};
Params g_params;

// The ODBC connection string for the suite's server. Values are wrapped in
// braces so that a ";" inside them cannot add another attribute.
QString odbcString(const Params& p)
{
    auto braced = [](QString v) { return QLatin1Char('{') + v.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}'); };
    const QString driver = Settings::get(QStringLiteral("Tolvane"), QStringLiteral("OdbcDriver"),
                                         QStringLiteral("ODBC Driver 17 for SQL Server"));
    return QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD=%5")
        .arg(braced(driver), braced(p.svr), braced(p.dbName), braced(p.uid), braced(p.pwd));
}

void openWith(QSqlDatabase& db, const Params& p)
{
    // No server means the embedded database, which needs a file name.
    if (p.svr.isEmpty()) {
        if (p.dbName.isEmpty())
            throw Err::NoDatabaseFile();
        db.setDatabaseName(p.dbName);
    } else {
        db.setDatabaseName(odbcString(p));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30;SQL_ATTR_CONNECTION_TIMEOUT=30"));
    }
    if (!db.open())
        throw Sql::errorOf(db.lastError());
    // Only the embedded database is set up after opening. The busy wait is put in place first, so
    // every later statement, the schema upgrade included, waits on a locked database.
    if (p.svr.isEmpty()) {
        // Another desk holding the write lock: every statement waits for it
        // with the windows painting and a notice counting down, 30 seconds
        // unless set otherwise.
        bool ok = false;
        // A missing, non-numeric or non-positive setting falls back to 30000 ms.
        const int busyMs = Settings::get(QStringLiteral("Tolvane"), QStringLiteral("DatabaseBusyWaitMs")).toInt(&ok);
        Sql::waitWhenBusy(db, ok && busyMs > 0 ? busyMs : kBusyWaitMs);
        Dialect::registerFunctions(db);
        // SQLite keeps this setting per connection, so it is issued at every open.
        Sql::exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        // Savepoint and statement journals in memory: a run that keeps each
        // payer's rows under a savepoint of its own inside one transaction
        // (receivable generation) writes no temporary files.
        Sql::exec(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
        Schema::upgrade(db);
    }
}

QSqlDatabase freshConnection(const Params& p)
{
    const QString name = kConnName + QString::number(++g_generation);
    QSqlDatabase db = QSqlDatabase::addDatabase(p.svr.isEmpty() ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), name);
    return db;
}

void dropConnection(const QString& name)
{
    if (name.isEmpty())
        return;
    {
        // The handle lives in its own scope so no copy remains when removeDatabase runs; otherwise
        // Qt warns about a connection still in use.
        QSqlDatabase old = QSqlDatabase::database(name, false);
        if (old.isOpen())
            old.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QSqlDatabase DbConnection() { return g_current.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(g_current, false); }

bool OpenDatabase(const QString& uid, const QString& pwd, const QString& dbName, const QString& svr)
{
    const QString previous = g_current;
    // g_current is cleared first, so DbConnection returns an invalid handle while the old
    // connection is being removed.
    g_current.clear();
    dropConnection(previous);
    DbConnectionString = QStringLiteral("Provider=SQLOLEDB.1;Password=") + pwd
        + QStringLiteral(";Persist Security Info=False;User ID=") + uid + QStringLiteral(";Initial Catalog='") + dbName
        + QStringLiteral("';Data Source='") + svr + QLatin1Char('\'');
    g_params = Params{uid, pwd, dbName, svr};
    QSqlDatabase db = freshConnection(g_params);
    // g_current is set before opening, so a connection that fails to open stays current and
    // ReopenDbConnection can retry it.
    g_current = db.connectionName();
    try {
        openWith(db, g_params);
        return true;
    } catch (const AppError& e) {
        // The description comes from the driver; it never carries the password.
        QString description = e.description();
        // Only a non-empty password is masked in the shown text.
        if (!pwd.isEmpty())
            description.replace(pwd, QStringLiteral("***"));
        ShowErrXinXi(description);
        return false;
    }
}

bool ConnectDatabase()
{
    const QString section = QStringLiteral("DBConfig");
    const QString svr = Settings::get(section, QStringLiteral("Svr"));
    const QString uid = Settings::get(section, QStringLiteral("UID"));
    const QString pwd = Settings::get(section, QStringLiteral("PWD"));
    const QString dbName = Settings::get(section, QStringLiteral("DBname"));
    if (OpenDatabase(uid, pwd, dbName, svr))
        return true;
    MsgBox::show(QStringLiteral("数据库连接失败!"), MsgBox::OKOnly, MsgBox::Information, QStringLiteral("连接提示"));
    return false;
}

void ReopenDbConnection()
{
    // Without a current connection there is nothing to reopen.
    if (g_current.isEmpty())
        throw Err::ObjectClosed();
    QSqlDatabase db = QSqlDatabase::database(g_current, false);
    db.close();
    // This reuses the connection's name and the parameters of the last OpenDatabase. On failure it
    // throws instead of showing a message.
    openWith(db, g_params);
}

void CloseDbConnection()
{
    const QString previous = g_current;
    g_current.clear();
    dropConnection(previous);
}
