// The registration list of a garage over the window: rows in space order,
// the cancelled ones in red when asked, columns that only grow.
#include <QCheckBox>
#include <QFontMetrics>

#include "commands_fixture.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"

namespace {

using RegistrationListTest = RegistrationCommandsTest;

// Checks the registration list that the window opens over a garage, using the commands fixture's
// seeded registrations. listed joins each data row's cells from column 0 to lastCol with '|',
// skipping heading row 0, so that whole rows compare as strings. The tests insert or update rows
// by SQL, reopen the list, and compare its rows, colours and column widths.
QStringList listed(const FlexGrid* g, int lastCol = 13)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c <= lastCol; ++c)
            cells << g->TextMatrix(r, c);
        out << cells.join("|");
    }
    return out;
}

TEST_F(RegistrationListTest, ActiveRegistrationsInSpaceOrderWithTheNonFixedFirst)
{
    // Registration 20 is active on space 10, 21 is cancelled, and 22 belongs to garage 5.
    exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车型, 牌照号, 车主姓名, 登记日期, 注销日期, 用户类型) VALUES "
         "(20, '01', '2', '10', '面包车', '粤B20', '周十', '2024-04-01', NULL, '非小区业户'), "
         "(21, '01', '2', '1', '面包车', '粤B21', '吴九', '2023-04-01', '2023-12-31', '非小区业户'), "
         "(22, '01', '5', '1', '面包车', '粤B22', '郑八', '2024-04-01', NULL, '非小区业户')");
    chooseGarage();
    form->Command10->click();
    EXPECT_TRUE(visible(form->Picture4));
    EXPECT_FALSE(form->Picture4->Check1->isChecked());
    const FlexGrid* g = form->Picture4->MSFlexGrid1;
    ASSERT_EQ(g->Cols(), 18);
    // Space 10 comes after space 3, so spaces sort by number, not as text. Registration 22 from
    // garage 5 is not listed.
    EXPECT_EQ(listed(g), QStringList({
                             "1|面包车|非固定车位||粤B10|赵六|||||2024/3/5|||非小区业户",
                             "2|小型轿车|2||粤B7|李雷||13800000007|440101199001010017|一路7号|2024/1/2|||本小区租赁户",
                             "3|小型轿车|3||粤B8| 韩梅 |||||2024/2/3|||本小区租赁户",
                             "4|面包车|10||粤B20|周十|||||2024/4/1|||非小区业户",
                         }));
    EXPECT_EQ(g->TextMatrix(2, 15), "71");
    EXPECT_EQ(g->TextMatrix(2, 16), "K7");
    EXPECT_EQ(g->TextMatrix(2, 17), "7") << "the registration in the last column";
    // Column 17 holds the registration ID with zero width, so it is present but not shown.
    EXPECT_EQ(g->ColWidth(17), 0);
    EXPECT_EQ(g->CellForeColor(2, 5), g->CellForeColor(0, 5)) << "active rows keep the normal colour";

    // With the cancelled ones: in red from column 1 to the last.
    form->Picture4->Check1->click();
    EXPECT_TRUE(visible(form->Picture4));
    // Six rows: the heading, the four active rows and cancelled registration 21, which sorts
    // second on space 1.
    ASSERT_EQ(g->Rows(), 6);
    EXPECT_EQ(g->TextMatrix(2, 4), "粤B21");
    EXPECT_EQ(g->TextMatrix(2, 11), "2023/12/31");
    EXPECT_EQ(g->TextMatrix(2, 0), "2");
    for (int c = 1; c < 18; ++c)
        EXPECT_EQ(g->CellForeColor(2, c), QColor(250, 0, 0)) << c;
    EXPECT_NE(g->CellForeColor(2, 0), QColor(250, 0, 0)) << "the row number keeps its colour";
    EXPECT_NE(g->CellForeColor(3, 4), QColor(250, 0, 0));

    form->Picture4->Command11->click();
    EXPECT_FALSE(visible(form->Picture4));
    form->Command10->click();
    EXPECT_TRUE(form->Picture4->Check1->isChecked()) << "the tick stays while the window is open";
    EXPECT_EQ(g->Rows(), 6);
}

TEST_F(RegistrationListTest, OpeningTheListHidesThePanelsAndColumnsOnlyGrow)
{
    chooseGarage();
    open(0, 1);
    form->Command10->click();
    EXPECT_FALSE(visible(form->Picture3));
    EXPECT_FALSE(visible(form->Picture1));
    EXPECT_FALSE(visible(form->Image1));

    const QString longAddress(40, QChar(0x957f)); // forty "长"
    exec("UPDATE 车位申请登记表 SET 地址 = ? WHERE 登记ID = 7", {longAddress});
    form->Command10->click();
    // The expected width is the address's pixel advance in the window font, turned into twips.
    const int wide = ColumnTwips(QFontMetrics(form->font()).horizontalAdvance(longAddress));
    EXPECT_EQ(form->Picture4->MSFlexGrid1->ColWidth(9), wide);
    exec("UPDATE 车位申请登记表 SET 地址 = '短' WHERE 登记ID = 7");
    form->Command10->click();
    EXPECT_EQ(form->Picture4->MSFlexGrid1->ColWidth(9), wide) << "a shorter address does not narrow it";

    // A garage whose registrations are all cancelled lists only the heading.
    form->Combo2[1]->setCurrentText("[5] 五号库");
    EXPECT_FALSE(visible(form->Picture4)) << "choosing a garage closes the list";
    exec("UPDATE 车位申请登记表 SET 注销日期 = '2024-05-01' WHERE 车库编号 = '5'");
    form->Command10->click();
    // Only the heading row is left.
    EXPECT_EQ(form->Picture4->MSFlexGrid1->Rows(), 1);
}

} // namespace
