/*
 * Tests how Sql::Transaction guards nest on one connection. A guard opened while another is open
 * on the same connection is nested, and its commit only closes its own level. Rows are written for
 * good only when the outermost guard commits. An inner guard destroyed without commit undoes only
 * its own rows, unless the exception that destroyed it also unwinds the outer guard. The nesting
 * depth is counted per connection name, and an outer commit made while an inner guard is still
 * open is refused.
 */
#include <QSqlQuery>

#include "common/Sql.h"
#include "support/DbFixture.h"

namespace {

class TransactionTest : public DbTest {
protected:
    void add(const QString& code) { Sql::exec(db(), "INSERT INTO SETUPSFXM (DH, XM) VALUES (?, 'x')", {code}); }
    QStringList codes() { return rows("SELECT DH FROM SETUPSFXM ORDER BY DH"); }
    // The depth is looked up by connection name, so every copy of db() shares one count; 0 means
    // no guard is open.
    int depth() { return Sql::Transaction::depth(db().connectionName()); }
};

} // namespace

TEST_F(TransactionTest, AnInnerFailureRollsBackTheWholeOuterAction)
{
    // A helper that opens its own guard, called inside the caller's.
    auto helper = [this](const QString& code) {
        Sql::Transaction tx(db());
        EXPECT_TRUE(tx.nested());
        add(code);
        add("01"); // already there: the helper fails
        // Never reached: the second add throws, so the helper's guard is destroyed uncommitted
        // while the exception unwinds.
        tx.commit();
    };
    try {
        Sql::Transaction tx(db());
        add("01");
        add("02");
        helper("03");
        tx.commit();
        ADD_FAILURE() << "the helper did not fail";
    } catch (const AppError&) {
    }
    // The caller's own rows 01 and 02 are gone too, because the same exception unwinds the outer
    // guard before its commit.
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_EQ(depth(), 0);
}

TEST_F(TransactionTest, AnInnerCommitStaysWithTheOuterTransaction)
{
    {
        Sql::Transaction tx(db());
        add("01");
        {
            Sql::Transaction inner(db());
            add("02");
            // This commit closes only the nested level; the block above shows that the row still
            // goes if the outer guard is never committed.
            inner.commit();
        }
        // The caller stops before its commit: the helper's rows go too.
    }
    EXPECT_TRUE(codes().isEmpty());
    {
        Sql::Transaction tx(db());
        add("01");
        {
            Sql::Transaction inner(db());
            add("02");
            inner.commit();
        }
        tx.commit();
    }
    EXPECT_EQ(codes(), QStringList({"01", "02"}));
}

TEST_F(TransactionTest, AnInnerRollbackCaughtByTheOuterKeepsOnlyTheOutersRows)
{
    {
        Sql::Transaction tx(db());
        add("01");
        try {
            Sql::Transaction inner(db());
            add("02");
            {
                Sql::Transaction innermost(db());
                add("03");
                innermost.commit();
            }
            // Throwing here destroys inner uncommitted after innermost committed into it, so 02
            // and 03 are undone while the outer's 01 stays.
            throw AppError(ErrNo::SqlFailure, "stop");
        } catch (const AppError&) {
        }
        // Unwinding inner took only its own level off the count, so the outer guard is still open
        // and usable.
        EXPECT_EQ(depth(), 1);
        add("04");
        tx.commit();
    }
    EXPECT_EQ(codes(), QStringList({"01", "04"}));
    EXPECT_EQ(depth(), 0);
    // The next guard on the connection begins a transaction of its own.
    {
        Sql::Transaction tx(db());
        EXPECT_FALSE(tx.nested());
        // No commit: 05 is rolled back when this guard leaves scope.
        add("05");
    }
    EXPECT_EQ(codes(), QStringList({"01", "04"}));
}

TEST_F(TransactionTest, AnOuterCommitWithAnInnerStillOpenIsRefused)
{
    Sql::Transaction tx(db());
    add("01");
    Sql::Transaction inner(db());
    // Refused because inner, opened after tx, is still open; the refusal leaves both guards open,
    // so the commits below still succeed in inner-then-outer order.
    EXPECT_THROW(tx.commit(), AppError);
    inner.commit();
    tx.commit();
    EXPECT_EQ(codes(), QStringList({"01"}));
}

TEST_F(TransactionTest, NestingIsCountedPerConnection)
{
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "transaction-other");
        other.setDatabaseName(dir.path() + "/other.db");
        ASSERT_TRUE(other.open());
        Sql::exec(other, "CREATE TABLE t (a TEXT)");
        {
            Sql::Transaction tx(db());
            add("01");
            Sql::Transaction separate(other);
            // Not nested, even though a guard is open on db(), because the count is kept per
            // connection name.
            EXPECT_FALSE(separate.nested());
            Sql::exec(other, "INSERT INTO t VALUES ('x')");
            separate.commit();
        }
        // separate committed on its own connection, so this row stays while tx on db() is rolled
        // back.
        EXPECT_EQ(Sql::scalar(other, "SELECT COUNT(*) FROM t").toInt(), 1);
        other.close();
    }
    // other is closed and out of scope first, so no handle to the connection remains when it is
    // removed.
    QSqlDatabase::removeDatabase("transaction-other");
    EXPECT_TRUE(codes().isEmpty());
}
