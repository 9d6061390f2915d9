#pragma once
// A bare read as the benchmarks time it: the statement run and every column
// of every row read.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>

#include "common/Sql.h"

// Runs a statement and reads every column of every row; the rows read.
inline int drain(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q = Sql::exec(db, sql, params);
    int rows = 0;
    const int cols = q.record().count();
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}
