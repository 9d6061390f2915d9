#pragma once
// A second desk on the same embedded database file: a connection of its
// own, to hold the database's write lock while this desk works, and to let
// it go from inside this desk's wait.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class OtherDesk {
public:
    explicit OtherDesk(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        open_ = db.open();
    }
    ~OtherDesk()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(kName);
    }
    OtherDesk(const OtherDesk&) = delete;
    OtherDesk& operator=(const OtherDesk&) = delete;

    bool isOpen() const { return open_; }
    // Runs one statement; false when it failed.
    bool run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        return q.exec(sql);
    }
    // Takes the write lock and keeps it until release().
    bool holdWriteLock() { return run(QStringLiteral("BEGIN IMMEDIATE")); }
    bool release() { return run(QStringLiteral("ROLLBACK")); }

private:
    static inline const QString kName = QStringLiteral("Tolvane.OtherDesk");
    bool open_ = false;
};
