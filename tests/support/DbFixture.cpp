/*
 * Gives each test a database file in its own temporary folder, reached the way the program reaches
 * it: settings redirected into that folder name no server and the file, then ConnectDatabase opens
 * it. SetUp also clears the program-wide login and launch globals, catches the program's end in
 * programEnded, and seeds the one department category and one post category that addPost's rows
 * point to. The SQL helpers run on the shared connection and turn an AppError into a test failure
 * rather than an exception, so a test goes on past a failed statement.
 */
#include "support/DbFixture.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/Sql.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

void DbTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + QStringLiteral("/config"));
    Settings::put(QStringLiteral("DBConfig"), QStringLiteral("Svr"), QString());
    Settings::put(QStringLiteral("DBConfig"), QStringLiteral("DBname"), dbPath());
    // A program end during the test only sets programEnded; TearDown removes the handler because
    // it captures this fixture.
    ProgramEnd::setHandler([this] { programEnded = true; });
    // Cleared so nothing one test set in these globals reaches the next.
    LoginState.clear();
    LaunchCommandLine.clear();
    ProgramArguments.clear();
    SpecialAuditRight = false;
    ASSERT_TRUE(ConnectDatabase());
    // addPost creates departments of category '01' and posts of category 'G1': these are the rows
    // they refer to.
    exec(QStringLiteral("INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('01', '管理处')"));
    exec(QStringLiteral("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G1', '收费员')"));
}

void DbTest::TearDown()
{
    // What the test left queued is handled in it: a late answer's word
    // said by the program (one that could not be written, its window gone)
    // belongs to the test that caused it, never to the next.
    QCoreApplication::sendPostedEvents();
    // The temporary folder and its database file go when dir is destroyed, after TearDown returns.
    CloseDbConnection();
    ProgramEnd::setHandler(nullptr);
    LoginState.clear();
}

QString DbTest::dbPath() const { return dir.path() + QStringLiteral("/test.db"); }

QSqlDatabase DbTest::db() const { return DbConnection(); }

void DbTest::exec(const QString& sql, const QVariantList& params)
{
    try {
        Sql::exec(db(), sql, params);
    } catch (const AppError& e) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.description().toStdString();
    }
}

QVariant DbTest::scalar(const QString& sql, const QVariantList& params)
{
    try {
        return Sql::scalar(db(), sql, params);
    } catch (const AppError& e) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.description().toStdString();
        // After the failure is recorded an invalid QVariant comes back, whose toInt() is 0.
        return {};
    }
}

QStringList DbTest::rows(const QString& sql, const QVariantList& params)
{
    QStringList out;
    try {
        QSqlQuery q = Sql::exec(db(), sql, params);
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cols.join(QLatin1Char('|'));
        }
    } catch (const AppError& e) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << e.description().toStdString();
    }
    return out;
}

void DbTest::addEmployee(const QString& code, const QString& name, const QString& password, const QString& leftOn)
{
    // An empty leftOn stores SQL NULL rather than an empty string.
    exec(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 离职日期) VALUES (?, ?, ?, ?)"),
         {code, name, password, leftOn.isEmpty() ? Sql::null() : QVariant(leftOn)});
}

void DbTest::addPost(const QString& employee, const QString& postCode, const QString& postName, const QString& deptCode,
                     const QString& deptName, bool main, const QString& leftOn)
{
    // The department and the post are inserted only when absent, so several employees can share
    // them; the post row keeps the employee given on its first call.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM 职能部门new WHERE 职能部门编号 = ?"), {deptCode}).toInt() == 0)
        exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES (?, ?, '01')"),
             {deptCode, deptName});
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 = ?"), {postCode}).toInt() == 0)
        exec(QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES (?, ?, ?, 'G1', ?)"),
             {postCode, postName, deptCode, employee});
    // The link row is inserted on every call, with 主要岗位 stored as 1 or 0.
    exec(QStringLiteral("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES (?, ?, ?, ?)"),
         {employee, postCode, main ? 1 : 0, leftOn.isEmpty() ? Sql::null() : QVariant(leftOn)});
}

void DbTest::loginAs(const QString& userCode, const QString& deptCode, const QString& postCode)
{
    // Cleared first so no field of an earlier login, such as UserName, remains; UserName stays
    // empty here.
    LoginState.clear();
    LoginState.UserCode = userCode;
    LoginState.DeptCode = deptCode;
    LoginState.PostCode = postCode;
}
