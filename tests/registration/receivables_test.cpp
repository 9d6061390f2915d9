// The billing rule as a table, and the writer against the database: the
// rows it writes column by column, the rows it leaves alone, reruns, and a
// payer whose run fails half-way.
#include <gtest/gtest.h>

#include "common/Months.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "registration/Receivables.h"
#include "support/DbFixture.h"
#include "support/Seed.h"
#include "support/QtPrint.h"

using namespace Receivables;

namespace {

// An empty string stands for a missing date and yields a null QDate, which the plan reads as an
// open start or end.
QDate date(const char* iso) { return *iso ? QDate::fromString(QString::fromUtf8(iso), Qt::ISODate) : QDate(); }

// Planned rows as "YYYYMM item amount".
QStringList texts(const QList<PlannedRow>& rows)
{
    QStringList out;
    for (const PlannedRow& r : rows)
        out << Months::text(r.month) + ' ' + r.item + ' ' + r.amount.toPlain();
    return out;
}

struct PlanCase {
    const char* name;
    const char* start;
    const char* end;
    QList<FeeItem> items;
    // Each entry is parsed at the split below: the first six characters are the month and
    // everything after the bar is the item code.
    QStringList existing; // "YYYYMM|item"
    // These are the from- and to-months as YYYYMM, both included.
    int first, last;
    QStringList expected;
};

TEST(ReceivablePlan, BillsFromTheStartMonthUpToButNotTheEndMonth)
{
    const FeeItem rent{"0501", Decimal::fromInt(250)};
    const FeeItem bike{"0503", Decimal::fromFen(5050)};
    const PlanCase cases[] = {
        {"registered on the 10th of March, open", "2024-03-10", "", {rent}, {}, 202401, 202406,
         {"202403 0501 250", "202404 0501 250", "202405 0501 250", "202406 0501 250"}},
        {"cancelled in May: May is not billed", "2024-03-10", "2024-05-20", {rent}, {}, 202401, 202406,
         {"202403 0501 250", "202404 0501 250"}},
        {"cancelled on the first of a month", "2024-03-10", "2024-05-01", {rent}, {}, 202401, 202406,
         {"202403 0501 250", "202404 0501 250"}},
        {"started and cancelled in one month", "2024-03-01", "2024-03-31", {rent}, {}, 202401, 202406, {}},
        {"November to February crosses the year", "2023-01-01", "", {rent}, {}, 202311, 202402,
         {"202311 0501 250", "202312 0501 250", "202401 0501 250", "202402 0501 250"}},
        {"no start date bills from the first month", "", "2024-03-15", {rent}, {}, 202401, 202406,
         {"202401 0501 250", "202402 0501 250"}},
        {"range before the start", "2024-07-01", "", {rent}, {}, 202401, 202406, {}},
        {"range after the end", "2023-01-01", "2023-12-31", {rent}, {}, 202401, 202406, {}},
        {"reversed range", "2023-01-01", "", {rent}, {}, 202406, 202401, {}},
        {"one month", "2023-01-01", "", {rent}, {}, 202405, 202405, {"202405 0501 250"}},
        {"two items: item by item, month by month", "2024-05-01", "", {rent, bike}, {}, 202405, 202406,
         {"202405 0501 250", "202406 0501 250", "202405 0503 50.5", "202406 0503 50.5"}},
        {"existing rows (collected, difference rows) are skipped", "2024-01-01", "", {rent, bike},
         {"202402|0501", "202403|0503"}, 202401, 202403,
         {"202401 0501 250", "202403 0501 250", "202401 0503 50.5", "202402 0503 50.5"}},
        {"existing codes match as the database matches them", "2024-01-01", "", {FeeItem{"ab1", Decimal::fromInt(9)}},
         {"202401|AB1  "}, 202401, 202402, {"202402 ab1 9"}},
        {"everything already there: a rerun plans nothing", "2024-01-01", "", {rent},
         {"202401|0501", "202402|0501"}, 202401, 202402, {}},
        {"a second item of the same code: the first wins", "2024-01-01", "",
         {rent, FeeItem{"0501", Decimal::fromInt(999)}}, {}, 202401, 202402, {"202401 0501 250", "202402 0501 250"}},
        {"no fee items", "2024-01-01", "", {}, {}, 202401, 202402, {}},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        Payer p;
        p.start = date(c.start);
        p.end = date(c.end);
        p.items = c.items;
        QSet<QString> existing;
        for (const QString& e : c.existing)
            existing.insert(keyOf(e.left(6).toInt(), e.mid(7)));
        EXPECT_EQ(texts(plan(p, existing, c.first, c.last)), c.expected);
        // An ownership period follows the same rule.
        p.kind = PayerKind::Ownership;
        EXPECT_EQ(texts(plan(p, existing, c.first, c.last)), c.expected);
    }
}

TEST(ReceivablePlan, OwnerTypesAndTheirPayers)
{
    EXPECT_EQ(ownerTypes(0), QStringList({"本小区业户", "本小区租赁户", "非小区业户", "车位产权人"}));
    EXPECT_EQ(ownerTypes(1), QStringList({"本管理处客户", "本管理处车主"}));
    // A null flag yields the same types as flag 1.
    EXPECT_EQ(ownerTypes(QVariant()), QStringList({"本管理处客户", "本管理处车主"}));
    for (const char* t : {"本小区业户", "本小区租赁户", "非小区业户", "本管理处客户"})
        EXPECT_EQ(kindOf(QString::fromUtf8(t)), PayerKind::Registration) << t;
    EXPECT_EQ(kindOf("车位产权人"), PayerKind::Ownership);
    // Only 车位产权人 maps to ownership; 本管理处车主 maps to no payer kind at all.
    EXPECT_EQ(kindOf("本管理处车主"), PayerKind::None);
    Payer none;
    none.kind = PayerKind::None;
    none.items = {FeeItem{"0501", Decimal::fromInt(1)}};
    // A payer of kind None plans nothing, even with an item and a year-long range.
    EXPECT_TRUE(plan(none, {}, 202401, 202412).isEmpty());
}

// Fixture that seeds fee items with their own date ranges, three open registrations and one
// ownership period. The clock is fixed at 10:30 on 15 June 2024.
class ReceivableWriterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 30, 0)));
        // Item 0599 ended on 1 January 2024, so activeFeeItems(1) yields only 0501 and 0503.
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES "
             "(1, '0501', 250, '2024-03-10', NULL), (1, '0503', 50.5, '2024-03-10', NULL), "
             "(1, '0599', 80, '2023-01-01', '2024-01-01'), (2, '0501', 300, '2024-01-01', NULL)");
        // The payers' own rows, open: each bill is written only while its payer is billed.
        for (qint64 id : {1, 2, 3}) {
            Seed::Registration r;
            r.id = id;
            r.space = QString::number(id);
            Seed::add(db(), r);
        }
        exec("INSERT INTO 车位产权 (ID, 收费项目, 费用) VALUES (7, '0502', 120)");
    }
    void TearDown() override
    {
        Clock::reset();
        DbTest::TearDown();
    }
    // Only registration 1 has a customer and ZL_ID; every payer gets ZH_ID 501 as text, to check
    // that it is stored as a number.
    Payer registration(qint64 id, const char* start, const char* end = "")
    {
        Payer p;
        p.id = id;
        p.start = date(start);
        p.end = date(end);
        p.客户编号 = id == 1 ? QVariant("C001") : QVariant();
        p.ZL_ID = id == 1 ? QVariant("77") : QVariant();
        p.ZH_ID = QVariant("501");
        return p;
    }
    QStringList ledger(const QString& where = "1 = 1")
    {
        // The where clause is pasted in as given, so callers pass only fixed test text.
        return rows("SELECT ZJ_CNY, ZJ_LX, ZJ_JE, DJ_ID, CW_ID FROM WYZJ WHERE " + where + " ORDER BY ZJ_ID");
    }
};

TEST_F(ReceivableWriterTest, WritesEachMissingMonthWithEveryColumn)
{
    // The moment goes in to the whole second.
    ReceivableWriter w(db(), "E01 ", Clock::now().addMSecs(678));
    Payer p = registration(1, "2024-03-10");
    p.items = w.activeFeeItems(1);
    ASSERT_EQ(p.items.size(), 2);
    // February lies before the 10 March start, so two items times March and April gives 4 rows.
    EXPECT_EQ(w.generate(p, 202402, 202404), 4);
    EXPECT_EQ(rows("SELECT 客户编号, ZL_ID, ZH_ID, DJ_ID, CW_ID, ZJ_JE, ZJ_DX, ZJ_CNY, ZJ_LX, updatedate, CZY_ID, ZJ_SKRQ, ZJ_BDRQ "
                   "FROM WYZJ ORDER BY ZJ_ID"),
              QStringList({"C001|77|501|1|<null>|250|贰佰伍拾圆整|202403|0501|2024-06-15 10:30:00|E01|<null>|<null>",
                           "C001|77|501|1|<null>|250|贰佰伍拾圆整|202404|0501|2024-06-15 10:30:00|E01|<null>|<null>",
                           "C001|77|501|1|<null>|50.5|伍拾圆伍角|202403|0503|2024-06-15 10:30:00|E01|<null>|<null>",
                           "C001|77|501|1|<null>|50.5|伍拾圆伍角|202404|0503|2024-06-15 10:30:00|E01|<null>|<null>"}));
    // Empty customer and ZL_ID are Null; ids are numbers.
    Payer q = registration(2, "2024-01-01");
    q.items = w.activeFeeItems(2);
    EXPECT_EQ(w.generate(q, 202401, 202401), 1);
    // The ZH_ID text "501" and the amount 300 are stored with integer type, and the empty customer
    // and ZL_ID are stored as NULL.
    EXPECT_EQ(rows("SELECT 客户编号, ZL_ID, typeof(ZH_ID), typeof(DJ_ID), typeof(ZJ_JE) FROM WYZJ WHERE DJ_ID = 2"),
              QStringList({"<null>|<null>|integer|integer|integer"}));
}

TEST_F(ReceivableWriterTest, ExistingRowsStayAsTheyAreAndARerunWritesNothing)
{
    // March collected at an older amount; April holds only a discount's difference row.
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202403", .amount = 200, .received = "2024-03-12",
                                .more = {{"ZJ_DX", "贰佰圆整"}, {"收款人", "张丽"}, {"updatedate", "2024/03/12"}}});
    // The April row's code has a trailing space and a negative amount, yet it still blocks April
    // of 0501.
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202404", .item = "0501 ", .amount = -20, .difference = "2024-04-02"});
    // A row of another payer and an ownership row of the same id do not count.
    Seed::add(db(), Seed::Month{.registration = 2, .month = "202405", .amount = 300});
    // Registration 2's row and ownership period 1's row fall in the same month but belong to other
    // payers, so they do not block registration 1's May.
    Seed::add(db(), Seed::Month{.period = 1, .month = "202405", .amount = 90});
    const QStringList before = rows("SELECT * FROM WYZJ ORDER BY ZJ_ID");

    ReceivableWriter w(db(), "E01", Clock::now());
    Payer p = registration(1, "2024-03-10");
    p.items = {FeeItem{"0501", Decimal::fromInt(250)}};
    // Only May is written; March and April are already there.
    EXPECT_EQ(w.generate(p, 202403, 202405), 1);
    EXPECT_EQ(ledger("DJ_ID = 1 AND ZJ_LX LIKE '0501%'"),
              QStringList({"202403|0501|200|1|<null>", "202404|0501 |-20|1|<null>", "202405|0501|250|1|<null>"}));
    // The four seeded rows keep every column, including the collected amount of 200 and its payee.
    EXPECT_EQ(rows("SELECT * FROM WYZJ WHERE ZJ_ID <= 4 ORDER BY ZJ_ID"), before);

    // The same run again, and a wider one over the same months, add nothing more.
    EXPECT_EQ(w.generate(p, 202403, 202405), 0);
    ReceivableWriter again(db(), "E02", Clock::now());
    // January and February come before the start, and March to May now exist, so a second writer
    // finds nothing either.
    EXPECT_EQ(again.generate(p, 202401, 202405), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ").toInt(), 5);
}

TEST_F(ReceivableWriterTest, ProgressPassesEveryMonthOfEachItemsLoop)
{
    // March of 0501 is already there and the payer starts in March: the
    // months before the start and the month already present are passed too.
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202403", .amount = 250});
    ReceivableWriter w(db(), "E01", Clock::now());
    Payer p = registration(1, "2024-03-10");
    p.items = w.activeFeeItems(1);
    QList<int> passes;
    // Three rows are written: April of 0501 plus March and April of 0503.
    EXPECT_EQ(w.generate(p, 202402, 202404, [&](int m) { passes << m; }), 3);
    // The callback fires once per month per item in the item-by-item order, including February
    // before the start and the March already present.
    EXPECT_EQ(passes, QList<int>({202402, 202403, 202404, 202402, 202403, 202404}));
    // A rerun writes nothing and still passes every month.
    passes.clear();
    EXPECT_EQ(w.generate(p, 202402, 202404, [&](int m) { passes << m; }), 0);
    EXPECT_EQ(passes, QList<int>({202402, 202403, 202404, 202402, 202403, 202404}));
}

TEST_F(ReceivableWriterTest, OwnershipRowsCarryTheOwnershipId)
{
    ReceivableWriter w(db(), "E01", Clock::now());
    Payer p;
    p.kind = PayerKind::Ownership;
    p.id = 7;
    p.ZH_ID = QVariant("88");
    // The settlement date serves as the end, so February 2024 and later are not billed.
    p.end = date("2024-02-10");
    p.items = {FeeItem{"0502", Decimal::fromInt(120)}};
    // December 2023 and January 2024 are written; CW_ID carries the period's id, and DJ_ID stays
    // NULL.
    EXPECT_EQ(w.generate(p, 202312, 202403), 2);
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, DJ_ID, CW_ID, ZH_ID, 客户编号, ZL_ID FROM WYZJ ORDER BY ZJ_ID"),
              QStringList({"202312|0502|120|壹佰贰拾圆整|<null>|7|88|<null>|<null>",
                           "202401|0502|120|壹佰贰拾圆整|<null>|7|88|<null>|<null>"}))
        << "the month of the settlement date is not billed";
}

// The payer as its row stands when the bills are written, not as it was
// listed: settled or cancelled at another desk meanwhile, it is billed no
// month past its end, and a settled registration none at all.
TEST_F(ReceivableWriterTest, APayerSettledOrCancelledSinceTheListingIsBilledAsItsRowStands)
{
    struct Case {
        const char* what;
        PayerKind kind;
        qint64 id;
        const char* change;
        QStringList billed;
    } cases[] = {
        {"a registration settled, not cancelled", PayerKind::Registration, 2,
         "UPDATE 车位申请登记表 SET 结账日期 = '2024-06-10' WHERE 登记ID = 2", {}},
        {"a registration settled and cancelled", PayerKind::Registration, 2,
         "UPDATE 车位申请登记表 SET 结账日期 = '2024-06-10', 注销日期 = '2024-06-10' WHERE 登记ID = 2", {}},
        {"a registration cancelled in June", PayerKind::Registration, 2,
         "UPDATE 车位申请登记表 SET 注销日期 = '2024-06-10' WHERE 登记ID = 2", {"202405"}},
        {"an ownership period settled in June", PayerKind::Ownership, 7,
         "UPDATE 车位产权 SET 结账日期 = '2024-06-10' WHERE ID = 7", {"202405"}},
        {"an ownership period settled on the first of July", PayerKind::Ownership, 7,
         "UPDATE 车位产权 SET 结账日期 = '2024-07-01' WHERE ID = 7", {"202405", "202406"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The ledger and every end date are cleared so that each case starts from open rows.
        exec("DELETE FROM WYZJ");
        exec("UPDATE 车位申请登记表 SET 结账日期 = NULL, 注销日期 = NULL");
        exec("UPDATE 车位产权 SET 结账日期 = NULL");
        // Listed open: no end.
        Payer p = registration(k.id, "2024-01-01");
        // Ownership cases reuse the registration payer, changing only its kind; its id 7 is the
        // period seeded in SetUp.
        p.kind = k.kind;
        p.items = {FeeItem{"0501", Decimal::fromInt(300)}};
        ReceivableWriter w(db(), "E01", Clock::now());
        // The change comes after the payer is built and the writer made, so only the row's current
        // state can explain the result.
        exec(k.change); // at another desk, after the listing
        // For example, a registration cancelled on 10 June gives only May of May to August, and a
        // period settled on 1 July gives May and June.
        EXPECT_EQ(w.generate(p, 202405, 202408), k.billed.size());
        EXPECT_EQ(rows("SELECT ZJ_CNY FROM WYZJ ORDER BY ZJ_CNY"), k.billed);
    }
}

TEST_F(ReceivableWriterTest, NullAmountFailsThePayerOnlyWhenAMonthIsBilled)
{
    // Payer 3 has a good item and, after it, one without an amount.
    exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额) VALUES (3, '0501', 100), (3, '0503', NULL)");
    ReceivableWriter w(db(), "E01", Clock::now());
    Payer p = registration(3, "2024-05-01", "2024-08-15");
    p.items = w.activeFeeItems(3);
    ASSERT_EQ(p.items.size(), 2);
    EXPECT_FALSE(p.items[0].nullAmount);
    EXPECT_TRUE(p.items[1].nullAmount);
    struct Case { const char* name; int first, last; bool fails; };
    // The range before the start and the range from the end month on bill no month, so the Null
    // amount is never touched.
    const Case cases[] = {{"range before the start", 202401, 202404, false},
                          {"range from the end month on", 202408, 202412, false},
                          {"one billed month", 202404, 202405, true},
                          {"billed months already present", 202406, 202406, true}};
    Seed::add(db(), Seed::Month{.registration = 3, .month = "202406", .amount = 100});
    Seed::add(db(), Seed::Month{.registration = 3, .month = "202406", .item = "0503", .amount = 30});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(w.generate(p, c.first, c.last), 0);
            EXPECT_FALSE(c.fails) << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(c.fails) << e.description().toStdString();
            EXPECT_EQ(e.number(), 94);
        }
        // The two seeded June rows are the only ones left after every case, failing or not.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ").toInt(), 2) << "nothing of the payer is written";
    }
}

TEST_F(ReceivableWriterTest, AFailureHalfWayLeavesNoneOfThePayersMonths)
{
    // The abort hits 0503's May. By then all six months of 0501 and 0503's January to April have
    // been inserted for this payer.
    exec("CREATE TRIGGER tr_fail AFTER INSERT ON WYZJ WHEN NEW.ZJ_CNY = '202405' AND NEW.ZJ_LX = '0503' "
         "BEGIN SELECT RAISE(ABORT, '五月不能写'); END");
    ReceivableWriter w(db(), "E01", Clock::now());
    Payer p = registration(1, "2024-01-01");
    p.items = w.activeFeeItems(1);
    try {
        w.generate(p, 202401, 202406);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains("五月不能写")) << e.description().toStdString();
    }
    // The payer's earlier inserts are all taken back.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ").toInt(), 0);
    // The writer is usable for the next payer, and the failed one once the cause is gone.
    Payer q = registration(2, "2024-01-01");
    q.items = w.activeFeeItems(2);
    // Registration 2 has one active item, so January to June gives 6 rows.
    EXPECT_EQ(w.generate(q, 202401, 202406), 6);
    exec("DROP TRIGGER tr_fail");
    // With the trigger dropped, the same payer writes both items for six months, 12 rows.
    EXPECT_EQ(w.generate(p, 202401, 202406), 12);
}

TEST_F(ReceivableWriterTest, InsideACallersTransactionAFailingPayerUndoesOnlyItsOwnRows)
{
    exec("CREATE TRIGGER tr_fail AFTER INSERT ON WYZJ WHEN NEW.DJ_ID = 1 AND NEW.ZJ_CNY = '202402' "
         "BEGIN SELECT RAISE(ABORT, 'x'); END");
    ReceivableWriter w(db(), "E01", Clock::now());
    // The writer runs inside a transaction the caller owns, which the caller commits afterwards.
    Sql::Transaction outer(db());
    Payer q = registration(2, "2024-01-01");
    q.items = w.activeFeeItems(2);
    EXPECT_EQ(w.generate(q, 202401, 202402), 2);
    Payer p = registration(1, "2024-01-01");
    p.items = w.activeFeeItems(1);
    // Registration 1's January goes in and then February aborts; only that January is undone.
    EXPECT_THROW(w.generate(p, 202401, 202402), AppError);
    outer.commit();
    // Registration 2's two months survive the failure and the outer commit.
    EXPECT_EQ(ledger(), QStringList({"202401|0501|300|2|<null>", "202402|0501|300|2|<null>"}));
}

// A payer of more months than one insert writes: every row, item by item
// and month by month, and inside a caller's transaction a failure in a
// later insert takes back the payer's earlier ones too.
TEST_F(ReceivableWriterTest, APayerOfManyMonthsIsWrittenWholeOrNotAtAll)
{
    ReceivableWriter w(db(), "E01", Clock::now());
    Payer p = registration(1, "2022-01-01");
    p.items = w.activeFeeItems(1);
    ASSERT_EQ(p.items.size(), 2);
    // From January 2022 to June 2024 is 30 months; two items give 60 rows.
    const QList<int> months = Months::range(202201, 202406); // 30 months, 60 rows
    QStringList expected;
    for (const char* item : {"0501", "0503"})
        for (int m : months)
            expected << Months::text(m) + "|" + item;
    {
        Sql::Transaction outer(db());
        EXPECT_EQ(w.generate(p, 202201, 202406), 60);
        outer.commit();
    }
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_LX FROM WYZJ ORDER BY ZJ_ID"), expected);

    exec("DELETE FROM WYZJ");
    exec("CREATE TRIGGER tr_fail AFTER INSERT ON WYZJ WHEN NEW.ZJ_CNY = '202405' AND NEW.ZJ_LX = '0503' "
         "BEGIN SELECT RAISE(ABORT, '五月不能写'); END");
    Sql::Transaction outer(db());
    Payer q = registration(2, "2024-01-01");
    q.items = w.activeFeeItems(2);
    EXPECT_EQ(w.generate(q, 202401, 202402), 2);
    // The abort comes at 0503 May 2024, after 59 of the payer's rows, and all of them are taken
    // back.
    EXPECT_THROW(w.generate(p, 202201, 202406), AppError);
    outer.commit();
    EXPECT_EQ(ledger(), QStringList({"202401|0501|300|2|<null>", "202402|0501|300|2|<null>"}));
}

// Payers read ahead inside a batch, more of them than one read takes:
// each payer gets its own items and rows, in their order, and a payer
// generated again in the same batch reads its rows anew.
TEST_F(ReceivableWriterTest, PayersReadAheadGetTheirOwnItemsAndRowsOnce)
{
    // A row of code "0501 " blocks March of 0501 for registration 1.
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202403", .item = "0501 ", .amount = 250});
    Seed::add(db(), Seed::Month{.registration = 2, .month = "202404", .amount = 300});
    QList<qint64> ids;
    for (qint64 id = 100; id < 140; ++id)
        ids << id;
    // The ids total 43, with the three real registrations last, so the real ones must still be
    // matched to their own items and rows.
    ids << 2 << 3 << 1;
    ReceivableWriter w(db(), "E01", Clock::now());
    w.beginBatch();
    // Items and existing rows are read ahead for March and April of all listed registrations.
    w.readAhead(PayerKind::Registration, ids, 202403, 202404);
    Payer p = registration(1, "2024-01-01");
    p.items = w.activeFeeItems(1);
    ASSERT_EQ(p.items.size(), 2);
    EXPECT_EQ(p.items[0].code, "0501");
    EXPECT_EQ(p.items[1].amount, Decimal::val("50.5"));
    // Registration 1 gets April of 0501 plus March and April of 0503.
    EXPECT_EQ(w.generate(p, 202403, 202404), 3);
    // The payer's rows are read again after its own writes, so the same run finds nothing left to
    // write.
    EXPECT_EQ(w.generate(p, 202403, 202404), 0);
    Payer q = registration(2, "2024-01-01");
    q.items = w.activeFeeItems(2);
    // Registration 2's April already exists, leaving only March.
    EXPECT_EQ(w.generate(q, 202403, 202404), 1);
    // Registration 3 has no fee item in this fixture.
    EXPECT_TRUE(w.activeFeeItems(3).isEmpty());
    w.commitBatch();
    // ZJ_ID above 2 skips the two seeded rows; the rest follow the write order.
    EXPECT_EQ(ledger("ZJ_ID > 2"),
              QStringList({"202404|0501|250|1|<null>", "202403|0503|50.5|1|<null>", "202404|0503|50.5|1|<null>",
                           "202403|0501|300|2|<null>"}));
}

// The demo ledger holds exactly what generation writes for the demo
// registrations up to June 2024: generating again adds nothing.
TEST_F(DbTest, DemoLedgerIsWhatGenerationWrites)
{
    exec("DELETE FROM 职能部门类别");
    exec("DELETE FROM 岗位类别");
    Schema::loadDemo(db());
    // The writer's moment is the end of June 2024, and the range runs from June 2023 to June 2024.
    ReceivableWriter w(db(), "1001", QDateTime(QDate(2024, 6, 30), QTime(8, 0)));
    QSqlQuery q = Sql::exec(db(), "SELECT 登记ID, 登记日期, 注销日期 FROM 车位申请登记表 ORDER BY 登记ID");
    int payers = 0, written = 0;
    while (q.next()) {
        Payer p;
        p.id = q.value(0).toLongLong();
        p.start = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        p.end = QDate::fromString(q.value(2).toString(), Qt::ISODate);
        p.items = w.activeFeeItems(p.id);
        // A registration has an active item exactly when it is not cancelled.
        EXPECT_EQ(p.items.isEmpty(), p.end.isValid()) << p.id << ": the cancelled one has no active item";
        written += w.generate(p, 202306, 202406);
        ++payers;
    }
    EXPECT_EQ(payers, 10) << "the nine of 2024 and the one to settle, registered later";
    EXPECT_EQ(written, 0);
    // The demo ledger holds collected rows, so the rerun is also checked against months already
    // collected.
    EXPECT_GT(scalar("SELECT COUNT(*) FROM WYZJ WHERE ZJ_SKRQ IS NOT NULL").toInt(), 0);
}

} // namespace
