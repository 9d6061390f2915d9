// The office choice every screen shares: the offices offered, the code of
// the one chosen, commercial or residential, and an office's garages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

#include "shell/LoginState.h"
#include "shell/Offices.h"
#include "shell/SharedRoutines.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

// Each test starts with three offices, one employee holding posts in two departments and a login
// to D01/P01, and SpecialAuditRight cleared, since it is a global that the tests set.
class OfficesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区管理处", .dept = "D01"});
        // The code is stored with a trailing blank, yet the lists below show "02 西区管理处" with one
        // blank and the code reads back as "02", so the blank is dropped when read.
        Seed::add(db(), Seed::Office{.code = "02 ", .name = "西区管理处", .dept = "D02"});
        Seed::add(db(), Seed::Office{.code = "03", .name = "南区管理处", .dept = "D03"});
        addEmployee("1001", "甲", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区", true);
        addPost("1001", "P02", "西区收费员", "D02", "西区", false);
        loginAs("1001", "D01", "P01");
        // Cleared here and again in TearDown, so a test that grants the right cannot pass it on to
        // the next test.
        SpecialAuditRight = false;
    }
    void TearDown() override
    {
        SpecialAuditRight = false;
        DbTest::TearDown();
    }
};

} // namespace

TEST_F(OfficesTest, TheOfficesOfferedFollowTheRule)
{
    // With no special right, the default rule gives only the office of the logged-in department,
    // D01.
    EXPECT_EQ(Offices::entries(), QStringList{"01 东区管理处"});
    EXPECT_EQ(OfficeEntries(), QStringList{"01 东区管理处"});
    // PostsHeld adds D02's office because the employee holds post P02 there, even though the login
    // is on P01.
    EXPECT_EQ(Offices::entries(Offices::Rule::PostsHeld), QStringList({"01 东区管理处", "02 西区管理处"}));
    EXPECT_EQ(Offices::entries(Offices::Rule::OwnDepartment), QStringList{"01 东区管理处"});
    // With the right, the default rule widens to every office, and PostsHeld then gives the same
    // list.
    SpecialAuditRight = true;
    EXPECT_EQ(Offices::entries(), QStringList({"01 东区管理处", "02 西区管理处", "03 南区管理处"}));
    EXPECT_EQ(Offices::entries(Offices::Rule::PostsHeld), Offices::entries());
    // The cashier's rule does not widen with the right.
    EXPECT_EQ(Offices::entries(Offices::Rule::OwnDepartment), QStringList{"01 东区管理处"});
}

TEST_F(OfficesTest, FillingTheBoxChoosesNothingAndTheChoiceGivesTheBoundCode)
{
    SpecialAuditRight = true;
    QComboBox box;
    // The spy is attached before fill(), so any index change made while filling would be counted.
    QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
    Offices::fill(&box);
    EXPECT_EQ(box.count(), 3);
    // Filling leaves the box with no choice (index -1), and code() of that empty choice is an
    // empty string.
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Offices::code(&box), "");
    box.setCurrentIndex(1);
    EXPECT_EQ(box.currentText(), "02 西区管理处");
    // The stored code "02 " comes back trimmed to "02".
    EXPECT_EQ(Offices::code(&box), "02");
    // A box filled some other way: the text before the first blank.
    QComboBox other;
    // Two blanks here; only the text before the first blank is taken, giving "03".
    other.addItem("03  南区管理处");
    other.setCurrentIndex(0);
    EXPECT_EQ(Offices::code(&other), "03");
}

// A flag counts as residential only if it reads as the number zero: int 0, "0", " 0 " with blanks,
// and 0.0. An empty string, words, an invalid QVariant and a null Int are not residential, even
// though a null Int would convert to 0.
TEST(OfficeKindTest, OnlyANumberEqualToZeroMarksAResidentialOffice)
{
    const struct {
        QVariant flag;
        bool residential;
    } cases[] = {
        {QVariant(0), true},       {QVariant("0"), true},        {QVariant(" 0 "), true}, {QVariant(0.0), true},
        {QVariant(1), false},      {QVariant("1"), false},       {QVariant(""), false},   {QVariant("商用"), false},
        {QVariant(), false},       {QVariant(QMetaType(QMetaType::Int)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Offices::isResidential(c.flag), c.residential) << c.flag.toString().toStdString();
}

TEST_F(OfficesTest, TheFlagIsReadFromTheOfficeRow)
{
    exec("UPDATE 设置管理处 SET 商用物业 = 0 WHERE GYD_DH = '01'");
    ASSERT_TRUE(Offices::commercialFlag(db(), "01").has_value());
    // The lookup matches "01 " to office 01, so a trailing blank in the asked code does not
    // matter.
    EXPECT_TRUE(Offices::isResidential(*Offices::commercialFlag(db(), "01 ")));
    EXPECT_FALSE(Offices::isResidential(*Offices::commercialFlag(db(), "02")));
    // An office with no row gives no value at all, not a default flag.
    EXPECT_FALSE(Offices::commercialFlag(db(), "09").has_value());
}

// The default order sorts codes as text ("10" < "2" < "9"). LengthOfCode puts shorter codes first
// (2, 9, 10). Garage 2 is still listed even though it is seeded with a trailing blank on its
// office and sc = 1.
TEST_F(OfficesTest, TheGaragesOfAnOfficeInEitherOrder)
{
    Seed::add(db(), Seed::Garage{.id = 3, .office = "01", .code = "10", .name = "十号库"});
    Seed::add(db(), Seed::Garage{.id = 1, .office = "01", .code = "9", .name = "九号库"});
    Seed::add(db(), Seed::Garage{.id = 2, .office = "01 ", .code = "2", .name = "二号库", .sc = 1});
    Seed::add(db(), Seed::Garage{.id = 4, .office = "02", .code = "1", .name = "西库"});
    auto names = [](const QList<OfficeGarage>& garages) {
        QStringList out;
        for (const OfficeGarage& g : garages)
            out << QString::number(g.id) + ":" + g.code + " " + g.name;
        return out;
    };
    EXPECT_EQ(names(GaragesOf(db(), "01")), QStringList({"3:10 十号库", "2:2 二号库", "1:9 九号库"}));
    EXPECT_EQ(names(GaragesOf(db(), "01 ", GarageOrder::LengthOfCode)), QStringList({"2:2 二号库", "1:9 九号库", "3:10 十号库"}));
    EXPECT_TRUE(GaragesOf(db(), "05").isEmpty());
}

TEST_F(OfficesTest, AGaragesShapeIsReadOnlyWhileItIsListed)
{
    Seed::add(db(), Seed::Garage{.id = 1, .office = "01", .code = "1", .capacity = 40, .prefix = "A"});
    Seed::add(db(), Seed::Garage{.id = 2, .office = "01", .code = "2"});
    Seed::add(db(), Seed::Garage{.id = 3, .office = "01", .code = "3", .capacity = 10, .sc = 1});
    Seed::add(db(), Seed::Garage{.id = 4, .office = "02", .code = "1", .capacity = 12, .prefix = "W"});
    const struct {
        const char* office;
        const char* garage;
        // The expected shape is written as "capacity|prefix"; std::nullopt means no shape is
        // returned.
        std::optional<QString> shape; // "capacity|prefix", Null as "<null>"
    } cases[] = {
        {"01", "1", "40|A"},
        {"02", "1", "12|W"},              // the same code in another office
        {"01", "2", "<null>|<null>"},     // both as stored, Null kept
        {"01", "3", std::nullopt},        // deleted
        {"01", "9", std::nullopt},
    };
    // Null is shown as "<null>", so a Null field cannot be mistaken for an empty string.
    const auto shown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
    for (const auto& c : cases) {
        const std::optional<GarageShape> shape = GarageShapeOf(db(), c.office, c.garage);
        // ASSERT stops the loop before *c.shape could be read when presence differs.
        ASSERT_EQ(shape.has_value(), c.shape.has_value()) << c.office << '/' << c.garage;
        if (shape) {
            EXPECT_EQ(shown(shape->capacity) + '|' + shown(shape->prefix), *c.shape) << c.office << '/' << c.garage;
        }
    }
}
