// tolvane-dbinit FILE: creates the embedded database FILE with the full
// schema and the demo data set. An existing file is left alone.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdio>

#include "common/Dialect.h"
#include "common/Schema.h"
#include "platform/Errors.h"

// Builds a fresh database from the command line. The argument count is checked first, and an
// existing path returns 0 untouched. Otherwise a connection named "init" is opened, readied,
// upgraded and filled with demo data. A failure while building exits with 1 and removes the partly
// written file; a usage error exits with 2.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolvane-dbinit FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(path)) {
        std::printf("%s exists; left as it is\n", argv[1]);
        return 0;
    }
    // Declared outside the block so that db is out of scope before removeDatabase runs, and the
    // file is removed only after that.
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("init"));
        db.setDatabaseName(path);
        if (!db.open()) {
            std::fprintf(stderr, "cannot open %s: %s\n", argv[1], qPrintable(db.lastError().text()));
            return 1;
        }
        try {
            Dialect::prepareEmbedded(db);
            Schema::upgrade(db);
            Schema::loadDemo(db);
            std::printf("created %s with the demo data\n", argv[1]);
        } catch (const AppError& e) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(e.description()));
            rc = 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("init"));
    if (rc != 0)
        QFile::remove(path);
    return rc;
}
