#pragma once
// The one shared database connection.
//
// The settings (application "DomivarMIS2011", section "DBConfig", keys "Svr",
// "UID", "PWD", "DBname") name either the suite's SQL Server ("Svr" set,
// reached through ODBC) or, with "Svr" empty, an embedded SQLite file named by
// "DBname". An empty embedded database gets the schema when it is opened.
#include <QSqlDatabase>
#include <QString>

// The current shared connection (invalid before the first OpenDatabase).
QSqlDatabase DbConnection();

// The connection string OpenDatabase built last. It holds the database
// password: never show it or write it to a log.
extern QString DbConnectionString;

// Builds DbConnectionString, replaces DbConnection by a new connection and
// opens it with a 30-second time-out. On the embedded database a statement
// that finds the database locked by another desk waits for it (the windows
// painting, a notice counting down: Sql::waitWhenBusy) up to the setting
// "Tolvane/DatabaseBusyWaitMs", 30 seconds by default. On failure shows
// "错误信息：<description>" (titled "信息文本") and returns false.
bool OpenDatabase(const QString& uid, const QString& pwd, const QString& dbName, const QString& svr);

// Reads the four settings and calls OpenDatabase; on failure also shows
// "数据库连接失败!" (titled "连接提示").
bool ConnectDatabase();

// Closes the shared connection and opens it again with the same settings
// (some screens do this before their work). Throws AppError on failure.
void ReopenDbConnection();

// Closes and forgets the shared connection.
void CloseDbConnection();
