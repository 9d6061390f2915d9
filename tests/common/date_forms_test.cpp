// Dates on the embedded database: one stored text form for dates and one
// for date-times, whatever form a writer or an older row used.
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "common/Schema.h"
#include "common/Sql.h"
#include "shell/Connection.h"
#include "support/DbFixture.h"

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }

namespace {

const QRegularExpression kDateTimeForm(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)"));

class DateFormsTest : public DbTest {};

} // namespace

TEST(DateForms, OlderTextsTakeTheStoredForm)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {"2024-01-05", "2024-01-05"},
        {"2024/01/05", "2024-01-05"},
        {"2024/1/5", "2024-01-05"},
        {"2024-1-5", "2024-01-05"},
        {" 2024/12/31 ", "2024-12-31"},
        {"2024-01-05 10:12:00", "2024-01-05 10:12:00"},
        {"2027-01-01T08:00:00.000", "2027-01-01 08:00:00"},
        {"2024-01-05T10:12:07", "2024-01-05 10:12:07"},
        {"2024-01-05 10:12:07.456", "2024-01-05 10:12:07"},
        {"2024/1/5 9:05:03", "2024-01-05 09:05:03"},
        {"2024/01/05 10:12", "2024-01-05 10:12:00"},
        {"2024-01-05T00:00:00.000", "2024-01-05 00:00:00"},
        // Not a day or not a time: left as written.
        {"2024/2/30", "2024/2/30"},
        {"2024-01-05 25:00:00", "2024-01-05 25:00:00"},
        {"202401", "202401"},
        {"已作废", "已作废"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sql::storedDateForm(c.in), c.out) << c.in.toStdString();
    // As values to bind: a day, an instant, or the text that is neither.
    EXPECT_EQ(Sql::dateValue("2024/1/5"), QVariant(QDate(2024, 1, 5)));
    EXPECT_EQ(Sql::dateValue("2024-06-15 10:01:02.7"), QVariant(QDateTime(QDate(2024, 6, 15), QTime(10, 1, 2))));
    EXPECT_EQ(Sql::dateValue("2024/2/30"), QVariant(QString("2024/2/30")));
}

// A stored date-time reads the same whether the driver hands it over typed
// (the server's datetime column) or as text (the embedded database's).
TEST(DateForms, StoredDateTimesReadTheSameWhateverTheDriverHandsOver)
{
    const QDateTime instant(QDate(2024, 6, 15), QTime(10, 1, 32));
    struct Case {
        const char* what;
        QVariant value;
        QDateTime read;
    };
    const Case cases[] = {
        {"typed, with milliseconds", QDateTime(QDate(2024, 6, 15), QTime(10, 1, 32, 347)), instant},
        {"typed, without", instant, instant},
        {"the stored text", QString("2024-06-15 10:01:32"), instant},
        {"the typed value's own text", QString("2024-06-15T10:01:32.347"), instant},
        {"text with a T, without milliseconds", QString("2024-06-15T10:01:32"), instant},
        {"text with milliseconds", QString("2024-06-15 10:01:32.347"), instant},
        {"a typed day", QDate(2024, 6, 15), QDate(2024, 6, 15).startOfDay()},
        {"a day as text", QString("2024-06-15"), QDate(2024, 6, 15).startOfDay()},
        {"Null", QVariant(QMetaType(QMetaType::QDateTime)), QDateTime()},
        {"Null text", QVariant(QMetaType(QMetaType::QString)), QDateTime()},
        {"no value", QVariant(), QDateTime()},
        {"not a time", QString("已作废"), QDateTime()},
        {"not a day", QString("2024-02-30 10:00:00"), QDateTime()},
    };
    for (const Case& c : cases) {
        const QDateTime read = Sql::dateTimeOf(c.value);
        EXPECT_EQ(read, c.read) << c.what;
        EXPECT_EQ(read.isValid(), c.read.isValid()) << c.what;
    }
}

TEST_F(DateFormsTest, BoundDatesAndTimesAreWrittenInTheStoredForm)
{
    const QDate day(2024, 3, 5);
    const QDateTime instant(QDate(2024, 3, 5), QTime(9, 8, 7, 654));
    // Every way a store writes: a statement, a prepared one run again, a
    // row from a column list, an update from one.
    Sql::exec(db(), "INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES (?, ?)", {"D1", day});
    Sql::Statement insert(db(), "INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES (?, ?)");
    insert.run({"D2", instant});
    insert.run({"D3", QDate()});
    Sql::insertRow(db(), "车型", {{"车型", "小型轿车"}, {"updatedate", instant}});
    Sql::insertRow(db(), "车型", {{"车型", "面包车"}, {"updatedate", QDateTime()}});
    EXPECT_EQ(Sql::updateRow(db(), "车型", {{"updatedate", day.startOfDay()}}, "车型 = ?", {"面包车"}), 1);

    EXPECT_EQ(rows("SELECT 职能部门代号, 封帐日期 FROM 封帐 ORDER BY 职能部门代号"),
              QStringList({"D1|2024-03-05", "D2|2024-03-05 09:08:07", "D3|<null>"}));
    EXPECT_EQ(rows("SELECT 车型, updatedate FROM 车型 ORDER BY updatedate"),
              QStringList({"面包车|2024-03-05 00:00:00", "小型轿车|2024-03-05 09:08:07"}));
    // A bound date compares with the stored ones as the day it is.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 封帐 WHERE 封帐日期 >= ?", {QVariant(day)}).toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车型 WHERE updatedate > ?", {QVariant(day.startOfDay())}).toInt(), 1);
    // Read back, the texts are the dates and times written (to the second).
    EXPECT_EQ(scalar("SELECT 封帐日期 FROM 封帐 WHERE 职能部门代号 = 'D1'").toDate(), day);
    EXPECT_EQ(scalar("SELECT updatedate FROM 车型 WHERE 车型 = '小型轿车'").toDateTime(), instant.addMSecs(-654));
}

TEST_F(DateFormsTest, TheServerClockOfTheEmbeddedDatabaseSpeaksTheStoredForm)
{
    const QString now = scalar("SELECT GETDATE()").toString();
    EXPECT_TRUE(kDateTimeForm.match(now).hasMatch()) << now.toStdString();
    EXPECT_LE(qAbs(QDateTime::fromString(now, Sql::DateTimeForm).secsTo(QDateTime::currentDateTime())), 5);
}

// A database from before the one stored form, with rows of every older
// writer, is moved forward when it is opened.
TEST_F(DateFormsTest, OpeningAnOlderDatabaseRewritesItsDatesIntoTheStoredForm)
{
    const QString path = dir.path() + "/older.db";
    int before = 0;
    for (const QString& step : Schema::steps())
        if (Schema::stepNumber(step) < 90)
            before = Schema::stepNumber(step);
    {
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "older-dates");
        old.setDatabaseName(path);
        ASSERT_TRUE(old.open());
        Schema::upgradeTo(old, before);
        ASSERT_EQ(Schema::version(old), before);
        // Receipt dates and stamps as the cashier, the settlement and the
        // receivable run wrote them; one month unpaid, one with a text no
        // date reads from.
        const QList<QVariantList> months{
            {"202401", "2024/01/20", "2024/01/20 08:00:00"},
            {"202402", "2024/2/3", "2024-02-03T10:12:00.000"},
            {"202403", "2024-01-25", "2024-01-25 09:30:00"},
            {"202404", "2024-02-03 10:11:59", "2024/2/3 10:11:58"},
            {"202405", QVariant(), "2024-02-03T10:12:00.123"},
            {"202406", "待定", ""},
        };
        for (const QVariantList& m : months)
            Sql::exec(old, "INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, updatedate) VALUES (1, ?, '0501', 100, ?, ?)", m);
        Sql::exec(old, "INSERT INTO 报销单表 (报销单编号, 报销日期, 报批日期, updatedate) VALUES ('V1', '2025/03/09', '2025/3/9', '2025/03/09 11:31:05')");
        Sql::exec(old, "INSERT INTO 停车费优惠签报记录 (编号, 日期, 提交时间, 审批时间, 作废日期) VALUES "
                       "('Q1', '2024/6/1', '2024-06-01T08:00:00.000', '2024-06-02 09:00:00.5', NULL)");
        old.close();
    }
    QSqlDatabase::removeDatabase("older-dates");

    ASSERT_TRUE(OpenDatabase("", "", path, ""));
    EXPECT_EQ(Schema::version(db()), Schema::latest());
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_SKRQ, updatedate FROM WYZJ ORDER BY ZJ_CNY"),
              QStringList({"202401|2024-01-20|2024-01-20 08:00:00", "202402|2024-02-03|2024-02-03 10:12:00",
                           "202403|2024-01-25|2024-01-25 09:30:00", "202404|2024-02-03 10:11:59|2024-02-03 10:11:58",
                           "202405|<null>|2024-02-03 10:12:00", "202406|待定|"}));
    // Ordered and compared as days and instants, whoever wrote them.
    EXPECT_EQ(rows("SELECT ZJ_CNY FROM WYZJ WHERE ZJ_SKRQ >= '2024-01-01' AND ZJ_SKRQ < '2024-12-31' ORDER BY ZJ_SKRQ, ZJ_CNY"),
              QStringList({"202401", "202403", "202402", "202404"}));
    EXPECT_EQ(rows("SELECT ZJ_CNY FROM WYZJ WHERE updatedate > ? ORDER BY updatedate DESC, ZJ_CNY",
                   {QDateTime(QDate(2024, 2, 3), QTime(10, 11, 58))}),
              QStringList({"202402", "202405"}));
    EXPECT_EQ(rows("SELECT 报销日期, 报批日期, updatedate FROM 报销单表"), QStringList({"2025-03-09|2025-03-09|2025-03-09 11:31:05"}));
    EXPECT_EQ(rows("SELECT 日期, 提交时间, 审批时间, 作废日期 FROM 停车费优惠签报记录"),
              QStringList({"2024-06-01|2024-06-01 08:00:00|2024-06-02 09:00:00|<null>"}));
}

// The demo data set is written as the program writes: every text of every
// table that reads as a date or a date-time is in its stored form already.
TEST_F(DateFormsTest, TheDemoDataHoldsItsDatesInTheStoredForm)
{
    // The fixture's schema holds the categories the demo brings along.
    exec("DELETE FROM 职能部门类别");
    exec("DELETE FROM 岗位类别");
    Schema::loadDemo(db());
    QStringList wrong;
    for (const QString& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")) {
        const QString quotedTable = QString(table).replace('"', "\"\"");
        QSqlQuery columns = Sql::exec(db(), "SELECT name FROM pragma_table_info(?)", {table});
        while (columns.next()) {
            const QString column = columns.value(0).toString().replace('"', "\"\"");
            QSqlQuery q = Sql::exec(db(), QString("SELECT DISTINCT \"%1\" FROM \"%2\" WHERE typeof(\"%1\") = 'text' AND \"%1\" <> STORED_DATE(\"%1\")")
                                              .arg(column, quotedTable));
            while (q.next())
                wrong << table + "." + columns.value(0).toString() + ": " + q.value(0).toString();
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
}
