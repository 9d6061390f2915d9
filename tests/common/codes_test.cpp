/*
 * Codes are kept right-trimmed and compared without regard to letter case or trailing blanks.
 * Sql::code strips trailing spaces only. kColumns lists each code column of the schema with the
 * insert that stores a bound value and the index expected to serve a lookup. The fixture tests use
 * that table to check lookups, query plans, the text stored after raw writes, key uniqueness and
 * joins.
 */
#include <QSqlQuery>

#include "common/Sql.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"

TEST(SqlCode, RemovesTrailingBlanksOnly)
{
    // Only spaces at the end go: a leading blank, an inner blank and a trailing tab all survive,
    // and an all-blank code becomes empty.
    const std::pair<QString, QString> cases[] = {{"p01", "p01"}, {"p01  ", "p01"}, {" p01 ", " p01"}, {"p 01 ", "p 01"},
                                                 {"   ", ""},     {"", ""},         {"p01\t", "p01\t"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Sql::code(in), out) << in.toStdString();
}

namespace {

// A code column of the schema, the statement that stores "p01" in it and the
// index a lookup on it goes through (empty for a column looked up only with
// other columns, or never).
struct CodeColumn {
    // index is matched by name inside the EXPLAIN QUERY PLAN line; an empty index makes the plan
    // test skip the column.
    QString table, column, insert, index;
};

const CodeColumn kColumns[] = {
    {"员工档案", "工号", "INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES (?, 'x', 'pw')", "sqlite_autoindex_员工档案_1"},
    {"员工档案", "帐号密码", "INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('E9', 'x', ?)", ""},
    {"职能部门new", "职能部门编号", "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES (?, 'x')", "sqlite_autoindex_职能部门new_1"},
    {"岗位信息new", "岗位代号", "INSERT INTO 岗位信息new (岗位代号, 岗位名称) VALUES (?, 'x')", "sqlite_autoindex_岗位信息new_1"},
    {"岗位员工new", "员工代号", "INSERT INTO 岗位员工new (员工代号, 岗位代号) VALUES (?, 'P9')", "ix_岗位员工new_员工"},
    {"岗位员工new", "岗位代号", "INSERT INTO 岗位员工new (员工代号, 岗位代号) VALUES ('E9', ?)", ""},
    {"岗位权限设置", "岗位代号", "INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G', ?, 1)", "ix_岗位权限设置_岗位"},
    {"GroupPrivilege", "GroupID", "INSERT INTO GroupPrivilege (GroupID, FormName) VALUES (?, 'f')", "ix_GroupPrivilege_GroupID"},
    {"专项审核权限表", "部门代号", "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('Tolvane', ?, 'P9')", "ix_专项审核权限表_部门岗位"},
    {"设置管理处", "GYD_DH", "INSERT INTO 设置管理处 (GYD_DH, GYD_Name) VALUES (?, 'x')", "sqlite_autoindex_设置管理处_1"},
    {"设置管理处", "对应部门代号", "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 对应部门代号) VALUES ('09', 'x', ?)", "ix_设置管理处_部门"},
    {"SETUPSFXM", "DH", "INSERT INTO SETUPSFXM (DH, XM) VALUES (?, 'x')", "sqlite_autoindex_SETUPSFXM_1"},
    {"车库名", "管理处", "INSERT INTO 车库名 (管理处, 车库编号, Sc) VALUES (?, '1', 0)", "ix_车库名_管理处"},
    {"车库名", "收费项目", "INSERT INTO 车库名 (管理处, 车库编号, 收费项目, Sc) VALUES ('01', '1', ?, 0)", ""},
    {"车库临停计费标准", "收费项目", "INSERT INTO 车库临停计费标准 (车库ID, 收费项目) VALUES (1, ?)", ""},
    {"事务记录", "代号", "INSERT INTO 事务记录 (代号, 操作) VALUES (?, 'x')", ""},
    {"车型", "CZY_ID", "INSERT INTO 车型 (车型, CZY_ID) VALUES ('x', ?)", ""},
};

class CodesTest : public DbTest {};

} // namespace

TEST_F(CodesTest, ACodeIsFoundWhateverItsLetterCaseAndTrailingBlanks)
{
    struct Lookup {
        QString bound;
        bool found;
    };
    // Each lookup is bound through Sql::code, so "P01   " reaches the database as "P01" and must
    // still match the stored "p01"; a leading blank, a missing character or an extra one matches
    // nothing.
    const Lookup lookups[] = {{"p01", true},  {"P01", true},  {"p01 ", true}, {"P01   ", true},
                              {" p01", false}, {"p02", false}, {"p0", false},  {"p01x", false}};
    for (const CodeColumn& c : kColumns) {
        SCOPED_TRACE((c.table + "." + c.column).toStdString());
        exec(c.insert, {Sql::code("p01")});
        const QString sql = QString("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(c.table, c.column);
        for (const Lookup& l : lookups)
            EXPECT_EQ(scalar(sql, {Sql::code(l.bound)}).toInt(), l.found ? 1 : 0) << l.bound.toStdString();
    }
}

TEST_F(CodesTest, ALookupOnAnIndexedCodeSearchesItsIndex)
{
    for (const CodeColumn& c : kColumns) {
        if (c.index.isEmpty())
            continue;
        // The bound value is upper-case "P01", so the index must carry the same case-blind
        // comparison as the column, or SQLite would scan instead of searching it.
        const QStringList plan = rows(QString("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE %2 = ?").arg(c.table, c.column), {"P01"});
        // A single plan line means one SEARCH step, with no further scan or temporary b-tree.
        ASSERT_EQ(plan.size(), 1) << c.column.toStdString();
        EXPECT_TRUE(plan[0].contains("SEARCH " + c.table + " USING INDEX " + c.index + " (" + c.column + "=?)"))
            << plan[0].toStdString();
    }
}

TEST_F(CodesTest, CodesAreStoredRightTrimmedWhoeverWritesThem)
{
    // Written as another program (or the sqlite3 tool) might: untrimmed.
    for (const CodeColumn& c : kColumns) {
        SCOPED_TRACE((c.table + "." + c.column).toStdString());
        // Emptied first so the bracketed select reads back the one row written here.
        exec("DELETE FROM " + c.table);
        // Bound raw rather than through Sql::code, so any trimming seen comes from the database
        // itself. The leading blank is kept and the trailing ones go, on insert and on update
        // alike.
        exec(c.insert, {" p01  "});
        EXPECT_EQ(scalar(QString("SELECT '[' || %2 || ']' FROM %1").arg(c.table, c.column)).toString(), "[ p01]");
        exec(QString("UPDATE %1 SET %2 = ?").arg(c.table, c.column), {"Q7 "});
        EXPECT_EQ(scalar(QString("SELECT '[' || %2 || ']' FROM %1").arg(c.table, c.column)).toString(), "[Q7]");
    }
}

TEST_F(CodesTest, KeysDifferingOnlyInCaseOrTrailingBlanksAreOneKey)
{
    exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('ab01', 'x')");
    // Each differs from 'ab01' only in case or trailing blanks, so the unique key on DH rejects
    // it, and Sql::exec reports the failure as AppError.
    for (const char* other : {"AB01", "ab01 ", "Ab01   "})
        EXPECT_THROW(Sql::exec(db(), "INSERT INTO SETUPSFXM (DH, XM) VALUES (?, 'y')", {other}), AppError) << other;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SETUPSFXM").toInt(), 1);
}

TEST_F(CodesTest, JoinsOnCodesIgnoreLetterCase)
{
    exec("INSERT INTO SETUPSFXM (DH, XM) VALUES ('ab01', '月租')");
    exec("INSERT INTO 车库名 (管理处, 车库编号, 收费项目, Sc) VALUES ('01', '1', 'AB01 ', 0)");
    // 'AB01 ' is stored as 'AB01' and then matches 'ab01' case-blind, so the left join yields the
    // item's name rather than Null.
    EXPECT_EQ(scalar("SELECT s.XM FROM 车库名 g LEFT JOIN SETUPSFXM s ON g.收费项目 = s.DH").toString(), "月租");
}
