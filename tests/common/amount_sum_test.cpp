// Sums of amounts on the embedded database are exact: the amounts are kept
// as floating values there, and the sum adds the decimals they stand for.
#include <QSqlQuery>

#include "common/Decimal.h"
#include "common/Sql.h"
#include "support/DbFixture.h"

namespace {

using AmountSumTest = DbTest;

TEST_F(AmountSumTest, TenThousandTimesTenFenIsExactlyOneThousand)
{
    {
        Sql::Transaction tx(db());
        QSqlQuery q(db());
        q.prepare("INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE) VALUES (?, '202401', '0501', ?)");
        for (int i = 1; i <= 10000; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, Decimal::fromFen(10).toSql());
            ASSERT_TRUE(q.exec());
        }
        tx.commit();
    }
    const QVariant sum = scalar("SELECT SUM(ZJ_JE) FROM WYZJ");
    EXPECT_EQ(Decimal::fromSql(sum).toString(2), "1000.00");
    EXPECT_EQ(scalar("SELECT SUM(ZJ_JE) = 1000 FROM WYZJ").toInt(), 1);
    EXPECT_EQ(scalar("SELECT TOTAL(ZJ_JE) = 1000 FROM WYZJ").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM (SELECT DJ_ID % 3 AS k FROM WYZJ GROUP BY k HAVING SUM(ZJ_JE) = 333.30)").toInt(), 2)
        << "the two groups of 3333 rows of 0.10 compare equal to 333.30";
    // Added as Decimal on this side, the same.
    Decimal added;
    QSqlQuery q = Sql::exec(db(), "SELECT ZJ_JE FROM WYZJ");
    while (q.next())
        added += Decimal::fromSql(q.value(0));
    EXPECT_EQ(added, Decimal::fromInt(1000));
}

TEST_F(AmountSumTest, SumsOfMixedValues)
{
    struct Case {
        const char* values; // rows of a one-column table
        const char* sum;    // SUM as text
        const char* equals; // compared in SQL with this literal: true
    } cases[] = {
        {"(0.1), (0.2)", "0.3", "0.3"},
        {"(0.1), (0.2), (-0.3)", "0", "0"},
        {"(1), (2), (3)", "6", "6"},
        {"('0.10'), ('0.20'), (NULL)", "0.3", "0.3"},
        {"(19.99), (0.01), (250)", "270", "270"},
        {"(1234567.89), (0.11)", "1234568", "1234568"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        exec("DROP TABLE IF EXISTS t");
        exec("CREATE TABLE t (je NUMERIC)");
        exec(QStringLiteral("INSERT INTO t (je) VALUES %1").arg(QString::fromUtf8(c.values)));
        EXPECT_EQ(scalar("SELECT SUM(je) FROM t").toString(), QString::fromUtf8(c.sum));
        EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(je) = %1 FROM t").arg(QString::fromUtf8(c.equals))).toInt(), 1);
    }
    // No row: Null for SUM, 0 for TOTAL, as before.
    exec("DELETE FROM t");
    EXPECT_TRUE(scalar("SELECT SUM(je) FROM t").isNull());
    EXPECT_EQ(scalar("SELECT TOTAL(je) FROM t").toDouble(), 0.0);
    // A running sum over a window.
    exec("INSERT INTO t (je) VALUES (0.1), (0.2), (0.3)");
    EXPECT_EQ(rows("SELECT SUM(je) OVER (ORDER BY je ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t ORDER BY je"),
              QStringList({"0.1", "0.3", "0.5"}));
}

} // namespace
