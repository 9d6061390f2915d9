// The readers several subsystems share: the payment methods, the staff of a
// department and its closed periods, the named settings.
#include <gtest/gtest.h>

#include <QDate>

#include "shell/Departments.h"
#include "shell/PaymentMethods.h"
#include "shell/SystemSettings.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"

namespace {

class SharedReadsTest : public DbTest {};

TEST_F(SharedReadsTest, PaymentMethodsComeByIdWithTheirIds)
{
    EXPECT_TRUE(PaymentMethods::all(db()).isEmpty());
    // Written out of ID order: the list follows the IDs.
    exec("INSERT INTO 收款方式列表 (ID, 收款方式) VALUES (7, '微信'), (2, '现金'), (5, '支付宝')");
    QStringList shown;
    for (const PaymentMethods::Method& m : PaymentMethods::all(db()))
        shown << QString::number(m.id) + QLatin1Char(':') + m.name;
    EXPECT_EQ(shown, QStringList({"2:现金", "5:支付宝", "7:微信"}));
}

TEST_F(SharedReadsTest, TheStaffAreTheDepartmentsPostHoldersByPostCode)
{
    addEmployee("1001", "甲", "1");
    addEmployee("1002", "乙", "1");
    addEmployee("1003", "丙", "1");
    addPost("1002", "P01", "东区主管", "D01", "东区", true);
    addPost("1001", "P02", "东区收费员", "D01", "东区", true);
    addPost("1002", "P03", "东区出纳", "D01", "东区", false);
    addPost("1003", "P04", "西区收费员", "D02", "西区", true);
    const struct {
        const char* dept;
        QStringList names;
    } cases[] = {
        {"D01", {"乙", "甲", "乙"}}, // a person with two posts stands twice
        {"D01  ", {"乙", "甲", "乙"}}, // the code as bound: trailing blanks dropped
        {"d02", {"丙"}},
        {"D03", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Departments::staff(db(), c.dept), c.names) << c.dept;
}

TEST_F(SharedReadsTest, ADayIsClosedOnAndBeforeTheDepartmentsLatestClosing)
{
    exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-03-31'), ('D01', '2024-01-31'),"
         " ('D02', '2024-06-30')");
    const struct {
        const char* dept;
        QDate day;
        bool closed;
    } cases[] = {
        {"D01", QDate(2024, 1, 15), true},
        {"D01", QDate(2024, 3, 31), true}, // the closing day itself
        {"D01", QDate(2024, 4, 1), false},
        {"D01 ", QDate(2024, 3, 1), true},
        {"D02", QDate(2024, 4, 1), true},
        {"D02", QDate(2024, 7, 1), false},
        {"D03", QDate(2024, 1, 1), false}, // another department's closing does not count
    };
    for (const auto& c : cases)
        EXPECT_EQ(Departments::periodClosed(db(), c.dept, c.day), c.closed) << c.dept << ' ' << c.day.toString().toStdString();
}

TEST_F(SharedReadsTest, ASettingIsTheValueOfItsFirstRowAndAbsentWhenMissingOrNull)
{
    exec("INSERT INTO 系统设置表 (ID, 名称, 值) VALUES (4, '电子发票接口URL', 'http://b/'), (2, '电子发票接口URL', 'http://a/'),"
         " (5, '停车费优惠签报字', NULL), (6, '扫码支付接口URL', ''), (7, '停车费优惠签报字', 'XY')");
    const struct {
        const char* name;
        std::optional<QString> value;
    } cases[] = {
        {"电子发票接口URL", "http://a/"}, // the first row by ID
        {"停车费优惠签报字", std::nullopt}, // a Null first row is absent, whatever follows
        {"扫码支付接口URL", ""},           // empty is a value
        {"未设置", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemSettings::value(db(), c.name), c.value) << c.name;
}

} // namespace
