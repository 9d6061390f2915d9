/*
 * Checks the duplicate garage code query: its query plan must be an index search on office and
 * code, and with both values passed through Sql::code it matches regardless of letter case and
 * trailing blanks, but not across leading blanks, other codes or other offices.
 */
#include "common/Sql.h"
#include "facilities/Garages.h"
#include "support/Seed.h"
#include "support/DbFixture.h"

using GarageCodesTest = DbTest;

TEST_F(GarageCodesTest, DuplicateCheckSearchesTheOfficeAndCodeIndex)
{
    for (const char* code : {"p01", "p02", "p10"})
        exec("INSERT INTO 车库名 (管理处, 车库编号, 车库名, Sc) VALUES ('01', ?, 'x', 0)", {QString(code)});
    // The same code in office 02 must not count for office 01.
    Seed::add(db(), Seed::Garage{.office = "02", .code = "p01", .name = "x"});

    const QStringList plan = rows("EXPLAIN QUERY PLAN " + Garages::DuplicateCodeQuery(), {"01", "P01"});
    ASSERT_EQ(plan.size(), 1);
    EXPECT_TRUE(plan[0].contains("SEARCH 车库名 USING INDEX ix_车库名_管理处 (管理处=? AND 车库编号=?)")) << plan[0].toStdString();

    struct Case {
        QString office, typed;
        int found;
    };
    const Case cases[] = {{"01", "p01", 1}, {"01", "P01", 1}, {"01 ", "p01 ", 1}, {"01", "P01  ", 1},
                          {"01", " p01", 0}, {"01", "p1", 0},   {"03", "p01", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(rows(Garages::DuplicateCodeQuery(), {Sql::code(c.office), Sql::code(c.typed)}).size(), c.found)
            << c.office.toStdString() << "/" << c.typed.toStdString();
}
