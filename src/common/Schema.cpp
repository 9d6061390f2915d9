#include "common/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "common/Dialect.h"
#include "common/Sql.h"

namespace Schema {
namespace {

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Err::FileNotFound(path);
    return QString::fromUtf8(f.readAll());
}

void runScript(const QSqlDatabase& db, const QString& script)
{
    for (const QString& stmt : splitStatements(script))
        Sql::exec(db, stmt);
}

} // namespace

QStringList splitStatements(const QString& script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) || (line.isEmpty() && current.isEmpty()))
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QStringList steps()
{
    QStringList files = QDir(QStringLiteral(":/db/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    return files;
}

int version(const QSqlDatabase& db)
{
    if (!db.tables().contains(QStringLiteral("schema_version")))
        return 0;
    return Sql::scalar(db, QStringLiteral("SELECT version FROM schema_version")).toInt();
}

int stepNumber(const QString& file) { return file.section(QLatin1Char('_'), 0, 0).toInt(); }

int latest()
{
    const QStringList all = steps();
    return all.isEmpty() ? 0 : stepNumber(all.last());
}

void upgrade(const QSqlDatabase& db) { upgradeTo(db, latest()); }

void upgradeTo(const QSqlDatabase& db, int target)
{
    // Steps may use the functions the program registers on the embedded
    // connection (STORED_DATE).
    Dialect::registerFunctions(db);
    // A step is known by the number its file name begins with, so a database
    // records the last step it has, whatever steps lie before it.
    for (const QString& file : steps()) {
        const int n = stepNumber(file);
        if (n <= version(db) || n > target)
            continue;
        // The version is read again under the write lock: a desk that
        // opened the same file at the same time may have applied the step
        // while this one waited for the lock.
        Sql::Transaction tx(db, Sql::Transaction::Write);
        if (n <= version(db))
            continue;
        runScript(db, readResource(QStringLiteral(":/db/schema/") + file));
        if (!db.tables().contains(QStringLiteral("schema_version"))) {
            Sql::exec(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
            Sql::exec(db, QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"));
        }
        Sql::exec(db, QStringLiteral("UPDATE schema_version SET version = ?"), {n});
        tx.commit();
        // Statements prepared before the step are prepared again after it.
        Sql::forgetStatements(db);
    }
}

void loadDemo(const QSqlDatabase& db)
{
    const QStringList files = QDir(QStringLiteral(":/db/demo")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    Sql::Transaction tx(db);
    for (const QString& f : files)
        runScript(db, readResource(QStringLiteral(":/db/demo/") + f));
    tx.commit();
}

} // namespace Schema
