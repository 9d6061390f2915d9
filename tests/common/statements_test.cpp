// A statement prepared once and run many times, rows written from column
// lists, and the text of a value.
#include <QRegularExpression>
#include <functional>
#include <QSqlDriver>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

#include "common/Sql.h"
#include "support/DbFixture.h"

namespace {
class StatementsTest : public DbTest {
protected:
    // The statements of this text now prepared on the connection, whoever
    // holds them.
    static int prepared(const QSqlDatabase& db, const QString& sql)
    {
        sqlite3* h = *static_cast<sqlite3* const*>(db.driver()->handle().constData());
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
            // The driver names the marks ":0", ":1", ….
            n += QString::fromUtf8(sqlite3_sql(s)).replace(QRegularExpression(":\\d+"), "?") == sql ? 1 : 0;
        return n;
    }
    void threeItems()
    {
        for (const char* code : {"01", "02", "03"})
            Sql::insertRow(db(), "SETUPSFXM", {{"DH", QString(code)}, {"XM", QString("项") + code}});
    }
    static QString next(QSqlQuery& q) { return q.next() ? q.value(0).toString() : QString("<end>"); }
    const QString from = "SELECT DH FROM SETUPSFXM WHERE DH >= ? ORDER BY DH";
};
} // namespace

TEST_F(StatementsTest, OneStatementRunsWithOtherValuesEachTime)
{
    Sql::Statement insert(db(), "INSERT INTO SETUPSFXM (DH, XM) VALUES (?, ?)");
    for (const char* code : {"01", "02", "03"})
        insert.run({QString(code), QString("项") + code});
    Sql::Statement read(db(), "SELECT XM FROM SETUPSFXM WHERE DH = ?");
    QSqlQuery& q = read.run({"02"});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "项02");
    q.finish();
    EXPECT_EQ(rows("SELECT DH FROM SETUPSFXM ORDER BY DH"), QStringList({"01", "02", "03"}));

    // A failing run is an AppError, and the statement runs on afterwards.
    EXPECT_THROW(insert.run({"01", "again"}), AppError);
    insert.run({"04", "x"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SETUPSFXM").toInt(), 4);
}

// A value too many or too few would bind every later value to the wrong
// mark and run: refused before anything runs, however the statement is run.
TEST_F(StatementsTest, ValuesTooManyOrTooFewAreRefusedAndNothingRuns)
{
    threeItems();
    const QString update = "UPDATE SETUPSFXM SET XM = ? WHERE DH = ?";
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"exec, one too few", [&] { Sql::exec(db(), update, {"x"}); }},
        {"exec, one too many", [&] { Sql::exec(db(), update, {"x", "01", "02"}); }},
        {"scalar, none for one", [&] { Sql::scalar(db(), "SELECT XM FROM SETUPSFXM WHERE DH = ?"); }},
        {"a kept statement, one too few", [&] { Sql::Statement(db(), update).run({"x"}); }},
        {"a kept statement, one too many", [&] { Sql::Statement(db(), update).run({"x", "01", "02"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), update, {"项01", "01"}); // kept with its two values
        try {
            c.run();
            ADD_FAILURE() << "ran";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNo::InvalidUse);
        }
        EXPECT_EQ(rows("SELECT XM FROM SETUPSFXM ORDER BY DH"), QStringList({"项01", "项02", "项03"}));
    }
}

TEST_F(StatementsTest, ABadStatementOrAClosedConnectionIsAnError)
{
    EXPECT_THROW(Sql::Statement(db(), "SELECT nothing FROM nowhere"), AppError);
    QSqlDatabase closed = QSqlDatabase::addDatabase("QSQLITE", "statements_closed");
    try {
        Sql::Statement s(closed, "SELECT 1");
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::ObjectClosed);
    }
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase("statements_closed");
}

// A statement is prepared once and kept between uses; a use that runs the
// same text while another still reads it gets a statement of its own, and
// neither sees the other's rows.
TEST_F(StatementsTest, AKeptStatementIsHeldByOneUseAtATime)
{
    threeItems();
    EXPECT_EQ(Sql::scalar(db(), from, {"01"}).toString(), "01");
    EXPECT_EQ(Sql::scalar(db(), from, {"02"}).toString(), "02");
    EXPECT_EQ(prepared(db(), from), 1) << "kept and run again";

    QSqlQuery outer = Sql::exec(db(), from, {"01"});
    EXPECT_EQ(next(outer), "01");
    EXPECT_EQ(Sql::scalar(db(), from, {"03"}).toString(), "03");
    EXPECT_TRUE(Sql::exists(db(), from, {"02"}));
    EXPECT_EQ(prepared(db(), from), 2) << "the outer read keeps its own";
    EXPECT_EQ(next(outer), "02");
    EXPECT_EQ(next(outer), "03");
    EXPECT_EQ(next(outer), "<end>");

    {
        Sql::Statement a(db(), from);
        QSqlQuery& rowsOfA = a.run({"02"});
        EXPECT_EQ(next(rowsOfA), "02");
        {
            Sql::Statement b(db(), from);
            QSqlQuery& rowsOfB = b.run({"01"});
            EXPECT_EQ(next(rowsOfB), "01");
            EXPECT_EQ(Sql::scalar(db(), from, {"03"}).toString(), "03");
        }
        EXPECT_EQ(next(rowsOfA), "03");
        EXPECT_EQ(next(rowsOfA), "<end>");
    }

    // Two reads of one text, the first read after the second ran.
    QSqlQuery none = Sql::exec(db(), from, {"09"});
    QSqlQuery all = Sql::exec(db(), from, {"01"});
    EXPECT_EQ(next(none), "<end>");
    EXPECT_EQ(next(all), "01");
}

// A rolled-back transaction, a failed statement and a connection closed and
// opened again leave this layer's statements as usable as new ones.
TEST_F(StatementsTest, KeptStatementsOutliveARollbackAFailureAndAReopening)
{
    const QString count = "SELECT COUNT(*) FROM SETUPSFXM";
    {
        Sql::Transaction tx(db());
        threeItems();
        EXPECT_EQ(Sql::updateRow(db(), "SETUPSFXM", {{"XM", "新"}}, "DH = ?", {"02"}), 1);
        EXPECT_EQ(Sql::scalar(db(), count).toInt(), 3);
    }
    EXPECT_EQ(Sql::scalar(db(), count).toInt(), 0) << "rolled back";
    threeItems();
    EXPECT_EQ(Sql::updateRow(db(), "SETUPSFXM", {{"XM", "新"}}, "DH = ?", {"02"}), 1);
    EXPECT_EQ(rows("SELECT DH, XM FROM SETUPSFXM ORDER BY DH"), QStringList({"01|项01", "02|新", "03|项03"}));

    EXPECT_THROW(Sql::insertRow(db(), "SETUPSFXM", {{"DH", "01"}, {"XM", "again"}}), AppError);
    EXPECT_THROW(Sql::scalar(db(), "SELECT XM FROM SETUPSFXM WHERE DH = ? AND nothing = 1", {"01"}), AppError);
    Sql::insertRow(db(), "SETUPSFXM", {{"DH", "04"}, {"XM", "项04"}});
    EXPECT_EQ(Sql::scalar(db(), count).toInt(), 4);

    QSqlDatabase same = db();
    same.close();
    ASSERT_TRUE(same.open());
    EXPECT_EQ(Sql::scalar(same, count).toInt(), 4);
    EXPECT_EQ(Sql::scalar(same, from, {"04"}).toString(), "04");
    Sql::forgetStatements(same);
    EXPECT_EQ(prepared(same, from), 0) << "forgotten with the schema";
}

TEST_F(StatementsTest, ARowIsInsertedAndUpdatedFromItsColumnList)
{
    const qint64 id = Sql::insertRow(db(), "车库名",
                                     {{"管理处", "01"}, {"车库编号", "7"}, {"车库名", "七号库"}, {"容量", 12}, {"说明", Sql::null()}});
    EXPECT_GT(id, 0);
    EXPECT_EQ(rows("SELECT 管理处, 车库编号, 车库名, 容量, 说明 FROM 车库名 WHERE ID = ?", {id}),
              QStringList{"01|7|七号库|12|<null>"});

    EXPECT_EQ(Sql::updateRow(db(), "车库名", {{"车库名", "新七号库"}, {"容量", 8}}, "ID = ? AND Sc = 0", {id}), 1);
    EXPECT_EQ(rows("SELECT 车库名, 容量 FROM 车库名 WHERE ID = ?", {id}), QStringList{"新七号库|8"});
    // A guard the row no longer meets changes nothing, and says so.
    EXPECT_EQ(Sql::updateRow(db(), "车库名", {{"容量", 9}}, "ID = ? AND 容量 = ?", {id, 12}), 0);
    EXPECT_EQ(scalar("SELECT 容量 FROM 车库名 WHERE ID = ?", {id}).toInt(), 8);
}

TEST(TextOfTest, NullAndNoValueReadAsEmptyText)
{
    EXPECT_EQ(Sql::textOf(QVariant()), "");
    EXPECT_EQ(Sql::textOf(Sql::null()), "");
    EXPECT_EQ(Sql::textOf(Sql::null(QMetaType::Int)), "");
    EXPECT_EQ(Sql::textOf(QVariant(12)), "12");
    EXPECT_EQ(Sql::textOf(QVariant("粤A ")), "粤A ");
}

TEST(TextOfTest, WholeNumbersReadAsQStringNumberWritesThem)
{
    const qint64 cases[] = {0, 7, -1, 10, 12, -90, 2760, 1000000, std::numeric_limits<int>::max(),
                            std::numeric_limits<int>::min(), std::numeric_limits<qint64>::max(),
                            std::numeric_limits<qint64>::min()};
    for (const qint64 n : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Sql::wholeText(n), QString::number(n));
        EXPECT_EQ(Sql::textOf(QVariant(qlonglong(n))), QString::number(n));
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            EXPECT_EQ(Sql::textOf(QVariant(int(n))), QString::number(n));
        }
    }
}

// A write refused because another row holds its key is told apart from any
// other failure, as either database reports it.
TEST(UniqueClash, EitherDatabasesDuplicateKeyAndNothingElse)
{
    const struct {
        long number;
        const char* text;
        bool clash;
    } cases[] = {
        {19, "constraint failed", true},
        {2067, "UNIQUE constraint failed: 票据.入库单编号, 票据.票据编号", true},
        {1555, "PRIMARY KEY must be unique", true},
        {2601, "Cannot insert duplicate key row in object 'dbo.报销单表'", true},
        {2627, "Violation of UNIQUE KEY constraint", true},
        {0, "UNIQUE constraint failed: 报销单表.报销单编号", true},
        {0, "duplicate key value", true},
        {5, "database is locked", false},
        {547, "The INSERT statement conflicted with the FOREIGN KEY constraint", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sql::isUniqueClash(AppError(c.number, QString::fromUtf8(c.text))), c.clash) << c.number << " " << c.text;
}
