// The generation window driven as the operator drives it: offices, owner
// types, garages, candidates, ticks, month checks and the run itself.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "registration/ReceivableWindow.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/DbFixture.h"

namespace {

// Fixture that seeds three offices, two fee items, three garages, their spaces, five registrations
// and six ownership periods. It logs in as E01 of D01 and opens the window, so each test starts
// with the window loaded and nothing chosen yet.
class ReceivableWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The clock is fixed at 15 June 2024, so both month boxes open at 202406, and 202406 is
        // the from-month the candidate rules below are measured against.
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        // The 商用物业 flag picks the owner types: offices 01 and 03 (flag 0) get the four resident
        // and ownership types, and office 02 (flag 1) gets the two 本管理处 types.
        Seed::add(db(), Seed::Office{.商用物业 = 0});
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区", .dept = "D02", .商用物业 = 1});
        Seed::add(db(), Seed::Office{.code = "03", .name = "北区", .dept = "D03", .商用物业 = 0});
        // E01 holds posts in D01 and D02 only, and D03 belongs to E09. The operator therefore sees
        // offices 01 and 02, and office 03 appears only with SpecialAuditRight.
        exec("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P1', '东区收费员', 'D01', 'E01'), "
             "('P2', '西区收费员', 'D02', 'E01'), ('P3', '北区收费员', 'D03', 'E09')");
        Seed::add(db(), Seed::FeeItem{});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "产权车位管理费"});
        // Garages 1 and 2 belong to the first office, with codes 1 and 2. Garage 3 belongs to
        // office 02 with code 9, which is the only code office 02 lists.
        Seed::add(db(), Seed::Garage{.id = 1, .name = "一号库", .capacity = 10});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "2", .name = "二号库", .capacity = 10});
        Seed::add(db(), Seed::Garage{.id = 3, .office = "02", .code = "9", .name = "西库", .capacity = 10});
        // Space IDs tie the ownership periods to garages: 11 is space 10 and 14 is space 3 of
        // garage 1, and 12 is space 9.
        exec("INSERT INTO 车位说明表 (ID, 管理处, 车库编号, 车位编号, 车位名称) VALUES (11, '01', '1', '10', 'A-10'), "
             "(12, '01', '1', '9', 'A-9'), (13, '01', '2', '1', 'B-1'), (14, '01', '1', '3', 'A-3')");
        // Garage 1: an open registration, one cancelled in June (the from-month),
        // one cancelled in July, one without a fixed space, one of another type.
        exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 用户类型, 车主姓名, 地址, 登记日期, 注销日期, 客户编号, ZL_ID, ZH_ID) VALUES "
             "(1, '01', '1', '10', '本小区业户', '陈明', '1栋', '2024-03-10', NULL, NULL, 7, 501), "
             "(2, '01', '1', '9', '本小区业户', '林芳', '2栋', '2024-01-01', '2024-06-20', NULL, NULL, NULL), "
             "(3, '01', '1', NULL, '本小区业户', '韩梅', '3栋', '2024-02-01', '2024-07-01', 'C9', NULL, NULL), "
             "(4, '01', '1', '3', '非小区业户', '宋洋', '4栋', '2024-01-01', NULL, NULL, NULL, NULL), "
             "(5, '01', '2', '1', '本小区业户', '马超', '5栋', '2024-05-01', NULL, NULL, NULL, NULL)");
        // These are the monthly amounts per registration under item 0501. For example,
        // registration 1's bills come out at 250 a month and registration 2's at 200.
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额) VALUES (1, '0501', 250), (2, '0501', 200), "
             "(3, '0501', 50), (4, '0501', 300), (5, '0501', 260)");
        // Ownership periods in garage 1: billable, fee 0, no item, settled in June, settled in July, a fee
        // kept as empty text (which SQL ranks above every number).
        exec("INSERT INTO 车位产权 (ID, 车位ID, 收费项目, 费用, 产权人, ZH_ID, 计费日期, 结账日期) VALUES "
             "(21, 11, '0502', 80, '赵磊', 601, '2024-04-15', NULL), (22, 12, '0502', 0, '周杰', NULL, NULL, NULL), "
             "(23, 12, NULL, 80, '吴婷', NULL, NULL, NULL), (24, 14, '0502', 60, '杨帆', NULL, NULL, '2024-06-30'), "
             "(25, 14, '0502', 70.5, '郭静', NULL, NULL, '2024-07-02'), (26, 12, '0502', '', '孙丽', NULL, NULL, NULL)");
        // The login is set before open() because Form_Load reads it to choose the offices.
        LoginState.UserCode = "E01";
        LoginState.DeptCode = "D01";
        // Reset here and in TearDown so that a test which grants the right cannot leak it into the
        // next one.
        SpecialAuditRight = false;
        open();
    }
    void TearDown() override
    {
        // The form is a QPointer, so data() is null if the window is already gone, and deleting
        // null does nothing.
        delete form.data();
        SpecialAuditRight = false;
        Clock::reset();
        DbTest::TearDown();
    }
    void open()
    {
        // Any earlier window is deleted first, so a test that changes the login state can reopen
        // and get a fresh Form_Load.
        delete form.data();
        form = new CW表单生成;
        form->Form_Load();
    }
    QStringList items(QComboBox* c) const
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Changing the check state is what the window reacts to: the grid gains or loses that garage's
    // rows as soon as the state changes.
    void tickGarage(int i, bool on = true) { form->List1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
    // Grid rows, columns 0 and 2 to the last, joined by "|".
    QStringList grid() const
    {
        QStringList out;
        // Row 0 is the header. Column 1 is left out because it holds only the tick mark, which
        // differs between ticked and unticked payers.
        for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < form->MSFlexGrid1->Cols(); ++c)
                if (c != 1)
                    cells << form->MSFlexGrid1->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
    void clickRow(int r)
    {
        // A click anywhere in a data row toggles that row's tick, as the tick test shows by
        // clicking twice.
        GridClick::select(form->MSFlexGrid1, r, 3);
    }
    void months(const QString& from, const QString& to)
    {
        form->Text2[0]->setText(from);
        form->Text2[1]->setText(to);
    }
    void generate() { form->Command1[0]->click(); }
    // The first office's residents (本小区业户).
    void chooseResidents()
    {
        form->Combo1->setCurrentIndex(0);
        form->Combo3->setCurrentText("本小区业户");
    }
    // Every resident of both garages ticked, January to June.
    void tickEveryResidentForTheFirstHalf()
    {
        chooseResidents();
        months("202401", "202406");
        tickGarage(0);
        tickGarage(1);
        // Check2 ticks every listed row. With both garages and January to June, four payers are
        // listed and ticked.
        form->Check2->click();
    }
    // NULLs print as <null>, and the rows come in insertion order, which is the order the run
    // wrote them.
    QStringList ledger() { return rows("SELECT DJ_ID, CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, CZY_ID FROM WYZJ ORDER BY ZJ_ID"); }
    QPointer<CW表单生成> form;
};

TEST_F(ReceivableWindowTest, OpensWithTheOfficesOfTheOperatorsPostsAndTheCurrentMonth)
{
    EXPECT_EQ(form->windowTitle(), "停车费用应收生成处理");
    EXPECT_EQ(items(form->Combo1), QStringList({"01 东区", "02 西区"}));
    EXPECT_EQ(form->OfficeCodes, QStringList({"01", "02"}));
    // No office is chosen at load, so the grid stays at its header until an office, owner type and
    // garage are all chosen.
    EXPECT_EQ(form->Combo1->currentIndex(), -1);
    EXPECT_EQ(form->Text2[0]->text(), "202406");
    EXPECT_EQ(form->Text2[1]->text(), "202406");
    EXPECT_EQ(form->Combo3->currentText(), "本小区业户");
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(form->MSFlexGrid1->Cols(), 13);
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(0, 6), "地址");
    // Columns 9 to 12 hold the customer, ZL_ID, ZH_ID and record id, and they are kept at zero
    // width.
    for (int c = 9; c < 13; ++c)
        EXPECT_EQ(form->MSFlexGrid1->ColWidth(c), 0);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();

    SpecialAuditRight = true;
    open();
    // With the right, every office is listed, including 03, where E01 holds no post.
    EXPECT_EQ(items(form->Combo1), QStringList({"01 东区", "02 西区", "03 北区"}));
}

TEST_F(ReceivableWindowTest, AnOfficeBringsItsOwnerTypesAndGarages)
{
    form->Combo1->setCurrentIndex(0);
    EXPECT_EQ(items(form->Combo3), QStringList({"本小区业户", "本小区租赁户", "非小区业户", "车位产权人"}));
    // The owner type list is refilled with nothing selected, which is why a ticked garage still
    // gives only the header row below.
    EXPECT_EQ(form->Combo3->currentIndex(), -1);
    ASSERT_EQ(form->List1->count(), 2);
    EXPECT_EQ(form->List1->item(0)->text(), "[1] 一号库");
    EXPECT_EQ(form->List1->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->GarageCodes, QStringList({"1", "2"}));
    // No owner type yet: a ticked garage gives an empty grid.
    tickGarage(0);
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 1);

    form->Combo1->setCurrentIndex(1);
    // Office 02's flag of 1 gives only the two 本管理处 types, and its single garage has code 9.
    EXPECT_EQ(items(form->Combo3), QStringList({"本管理处客户", "本管理处车主"}));
    EXPECT_EQ(form->GarageCodes, QStringList({"9"}));
    // No wait cursor is left behind after the office change.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ReceivableWindowTest, CandidatesPerOwnerType)
{
    chooseResidents();
    tickGarage(0);
    // Cancelled in the from-month (June): not listed; cancelled in July: listed.
    // Registrations without a space first, then by space number as a number.
    EXPECT_EQ(grid(), QStringList({"1|[1] 一号库|非固定车位||韩梅|3栋|2024/2/1|2024/7/1|C9|||3",
                                   "2|[1] 一号库|10|A-10|陈明|1栋|2024/3/10|||7|501|1"}));
    tickGarage(1);
    EXPECT_EQ(grid().size(), 3);
    // Garage 2 adds registration 5, and its row number continues from garage 1's two rows.
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(3, 0), "3") << "row numbers run on across garages";
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(3, 5), "马超");

    // An earlier from-month lists the registration cancelled in June too.
    months("202405", "202406");
    tickGarage(1, false);
    // From 202405, registration 2 joins registrations 3 and 1. Unticking garage 2 removes
    // registration 5, so the grid again holds three rows.
    EXPECT_EQ(grid().size(), 3);

    form->Combo3->setCurrentText("非小区业户");
    EXPECT_EQ(grid(), QStringList({"1|[1] 一号库|3|A-3|宋洋|4栋|2024/1/1|||||4"}));

    // Ownership periods: fee above 0 and a known item; settled after the from-month.
    months("202406", "202406");
    form->Combo3->setCurrentText("车位产权人");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(0, 4), "产权人");
    // Period 22 (fee 0), 23 (no item), 24 (settled 2024-06-30, in the from-month) and 26 (fee
    // stored as empty text) are left out. Period 25 (settled 2 July) and period 21 remain, sorted
    // by space number so that 3 comes before 10.
    EXPECT_EQ(grid(), QStringList({"1|1|3|郭静|0502 产权车位管理费|70.5||2024/7/2||||25",
                                   "2|1|10|赵磊|0502 产权车位管理费|80|2024/4/15||||601|21"}));
    // Newly loaded rows are never ticked.
    form->Check2->click();
    tickGarage(0, false);
    tickGarage(0);
    EXPECT_FALSE(form->Ticked(1));
    EXPECT_FALSE(form->Ticked(2));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // 本管理处车主 lists nothing.
    form->Combo1->setCurrentIndex(1);
    form->Combo3->setCurrentText("本管理处车主");
    tickGarage(0);
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 1);
    // The header follows the owner type even when no rows are listed: column 5 becomes 车主姓名.
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(0, 5), "车主姓名");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// A garage ticked or unticked adds or removes its own rows; the grid is
// then what a rebuild for the ticked garages makes: the same rows in the
// garages' order, numbered on, no payer ticked, the same widths.
TEST_F(ReceivableWindowTest, TickingGaragesOneByOneGivesTheRebuildsGrid)
{
    chooseResidents();
    months("202405", "202406");
    const auto widths = [&] {
        QList<int> out;
        for (int c = 0; c < form->MSFlexGrid1->Cols(); ++c)
            out << form->MSFlexGrid1->ColWidth(c);
        return out;
    };
    const auto ticks = [&] {
        QStringList out;
        for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r)
            out << form->MSFlexGrid1->TextMatrix(r, 1);
        return out;
    };
    // Each step gives a garage's list index, whether it is ticked, and the row count expected
    // after it. With May and June of the residents, garage 0 holds three rows and garage 1 one
    // row.
    struct Step { int garage; bool on; int rows; };
    const Step steps[] = {{1, true, 1}, {0, true, 4}, {1, false, 3}, {1, true, 4}, {0, false, 1}, {1, false, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "garage " << s.garage << (s.on ? " ticked" : " unticked"));
        // Ticking every row first checks that an incremental change, like a rebuild, leaves no
        // payer ticked.
        form->Check2->click();
        tickGarage(s.garage, s.on);
        const QStringList shown = grid(), shownTicks = ticks();
        const QList<int> shownWidths = widths();
        EXPECT_EQ(shown.size(), s.rows);
        // A full rebuild for the garages ticked at that moment is the reference that the
        // incremental grid must match in text, ticks and column widths.
        form->车库变更();
        EXPECT_EQ(shown, grid());
        EXPECT_EQ(shownTicks, ticks());
        EXPECT_EQ(shownWidths, widths());
        // Check2 is cleared again so that every step starts from the same unchecked state.
        if (form->Check2->isChecked())
            form->Check2->click();
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// A column widened to its texts shows its widest text whole: the room the
// style leaves for a cell's text (its rect without the grid line, less the
// text margins) holds it, so nothing is elided.
TEST_F(ReceivableWindowTest, WidenedColumnsShowTheirWidestTextsWhole)
{
    chooseResidents();
    months("202405", "202406");
    tickGarage(0);
    tickGarage(1);
    FlexGrid* g = form->MSFlexGrid1;
    ASSERT_GT(g->Rows(), 1);
    // Row 1's space column holds the non-fixed-space text, so column 3 has a wide text to test.
    ASSERT_EQ(g->TextMatrix(1, 3), "非固定车位");
    // Qt's item view draws cell text inset by the focus-frame margin plus one pixel on each side,
    // which is why twice this margin is subtracted from each cell's width.
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    // Only columns 0 to 8 are checked, because 9 to 12 are kept at zero width.
    for (int c = 0; c <= 8; ++c)
        for (int r = 1; r < g->Rows(); ++r) {
            const QString text = g->TextMatrix(r, c);
            const int room = g->visualRect(g->model()->index(r, c)).width() - 2 * margin;
            EXPECT_EQ(g->fontMetrics().elidedText(text, Qt::ElideRight, room), text) << "row " << r << ", column " << c;
        }
}

TEST_F(ReceivableWindowTest, MonthBoxesAreCheckedAtTheRebuild)
{
    chooseResidents();
    tickGarage(0);
    ASSERT_EQ(grid().size(), 2);

    struct Case { const char* from; const char* to; const char* message; };
    // Each case is one bad month pair together with the message the rebuild must show: empty
    // boxes, month 13, month 00, a separator, and text that is not a number.
    const Case cases[] = {{"", "202406", "请输入日期范围"}, {"202406", "", "请输入日期范围"},
                          {"202413", "202406", "请输入正确的年月范围(例200512)"},
                          {"202400", "202406", "请输入正确的年月范围(例200512)"},
                          {"2024-6", "202406", "请输入正确的年月范围(例200512)"},
                          {"1 or 1", "202406", "请输入正确的年月范围(例200512)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        boxes.clear();
        months(c.from, c.to);
        // Ticking and then unticking garage 2 causes two rebuilds, and each shows the message
        // once; that is why two boxes are expected.
        tickGarage(1);
        tickGarage(1, false);
        ASSERT_EQ(boxes.boxes.size(), 2);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(grid().size(), 2) << "the grid stays as it was";
    }
    // A reversed range is exchanged.
    months("202412", "202406");
    // 202412 before 202406 is swapped in the boxes and the grid is rebuilt. Garage 2 then adds
    // registration 5 to the two rows of garage 1.
    tickGarage(1);
    EXPECT_EQ(form->Text2[0]->text(), "202406");
    EXPECT_EQ(form->Text2[1]->text(), "202412");
    EXPECT_EQ(grid().size(), 3);
}

TEST_F(ReceivableWindowTest, SelectAllGaragesWithAnEmptyMonthWarnsOncePerGarage)
{
    form->Combo1->setCurrentIndex(0);
    months("", "202406");
    // Selecting all garages ticks both garages of office 01, and each tick runs its own rebuild;
    // that gives one warning per garage.
    form->Check1->click();
    EXPECT_EQ(boxes.texts(), QStringList({"请输入日期范围", "请输入日期范围"}));
}

TEST_F(ReceivableWindowTest, TicksByClickAndSelectAll)
{
    chooseResidents();
    form->Check1->click();
    // At the default 202406 range, the two garages list registrations 3, 1 and 5.
    ASSERT_EQ(grid().size(), 3);
    EXPECT_EQ(form->List1->item(1)->checkState(), Qt::Checked);
    clickRow(2);
    EXPECT_TRUE(form->Ticked(2));
    // A ticked row shows the text of the window's tick image in column 1.
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(2, 1), form->Image1[1]->text());
    clickRow(2);
    EXPECT_FALSE(form->Ticked(2));
    form->Check2->click();
    EXPECT_TRUE(form->Ticked(1) && form->Ticked(2) && form->Ticked(3));
    form->Check2->click();
    EXPECT_FALSE(form->Ticked(1) || form->Ticked(2) || form->Ticked(3));
    // A second Check1 click unticks every garage, which empties the grid back to its header.
    form->Check1->click();
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(form->List1->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(ReceivableWindowTest, GenerationWritesTheTickedPayersMissingMonths)
{
    chooseResidents();
    months("202405", "202407");
    tickGarage(0);
    ASSERT_EQ(grid().size(), 3);
    ASSERT_EQ(form->MSFlexGrid1->TextMatrix(2, 5), "林芳");
    ASSERT_EQ(form->MSFlexGrid1->TextMatrix(3, 5), "陈明");
    // Registration 2 cancelled in June, so only May is billed, at 200.
    clickRow(2); // cancelled 2024-06-20
    // Registration 1 is billed June and July at 250. Its May is skipped because a row for it
    // already exists.
    clickRow(3); // open
    // May is already collected for 陈明.
    Seed::add(db(), Seed::Month{.registration = 1, .month = "202405", .amount = 240, .received = "2024-05-03"});
    generate();
    EXPECT_EQ(boxes.texts(), QStringList({"应收生成完成，共生成3条应收记录"}));
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    // Payers are written in grid order: registration 2's May before registration 1's June and
    // July.
    EXPECT_EQ(ledger(), QStringList({"1|<null>|202405|0501|240|<null>", "2|<null>|202405|0501|200|E01",
                                     "1|<null>|202406|0501|250|E01", "1|<null>|202407|0501|250|E01"}));
    // The ZL_ID and ZH_ID of registration 1 are copied onto its bills, and the amount is also
    // written in words.
    EXPECT_EQ(rows("SELECT ZL_ID, ZH_ID, ZJ_DX FROM WYZJ WHERE ZJ_CNY = '202406'"), QStringList({"7|501|贰佰伍拾圆整"}));
    EXPECT_EQ(form->ProgressBar1[0]->maximum(), 3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A rerun writes nothing.
    boxes.clear();
    generate();
    EXPECT_EQ(boxes.texts(), QStringList({"应收生成完成，没有需要生成的应收"}));
    EXPECT_EQ(ledger().size(), 4);
    // The months bar passes every month of the range, written or not.
    EXPECT_EQ(form->ProgressBar1[1]->maximum(), 202407);
    EXPECT_EQ(form->ProgressBar1[1]->value(), 202407);

    // Ownership periods over the year's end.
    boxes.clear();
    months("202406", "202406");
    form->Combo3->setCurrentText("车位产权人");
    // At 202406, periods 25 and 21 are listed and both are ticked.
    ASSERT_EQ(grid().size(), 2);
    clickRow(1);
    clickRow(2);
    // The months are changed after the listing without a rebuild, so the run bills November 2024
    // to February 2025, across the year's end.
    months("202411", "202502");
    generate();
    EXPECT_EQ(boxes.texts(), QStringList({"应收生成完成，共生成4条应收记录"}));
    // Period 21 gets four months at its fee of 80 with ZH_ID 601. Period 25, settled on 2 July,
    // has no month in the range.
    EXPECT_EQ(rows("SELECT CW_ID, ZJ_CNY, ZJ_JE, ZH_ID FROM WYZJ WHERE CW_ID IS NOT NULL ORDER BY ZJ_ID"),
              QStringList({"21|202411|80|601", "21|202412|80|601", "21|202501|80|601", "21|202502|80|601"}))
        << "郭静's period ended in July";
}

// A settled registration is never billed: one settled but not cancelled is
// not listed, and one listed open but settled and cancelled at another desk
// before 生成 is not billed.
TEST_F(ReceivableWindowTest, ASettledRegistrationIsNeverBilled)
{
    // Registration 1 is settled at the end of May but not cancelled, which keeps it out of the
    // listing entirely.
    exec("UPDATE 车位申请登记表 SET 结账日期 = '2024-05-31' WHERE 登记ID = 1");
    chooseResidents();
    months("202406", "202408");
    tickGarage(0);
    tickGarage(1);
    ASSERT_EQ(grid().size(), 2) << grid().join("; ").toStdString();
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, 5), "韩梅");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(2, 5), "马超");
    form->Check2->click();
    // This happens after listing and ticking, the way another desk would do it; registration 5 is
    // still in the grid and ticked.
    exec("UPDATE 车位申请登记表 SET 结账日期 = '2024-06-10', 注销日期 = '2024-06-10' WHERE 登记ID = 5");
    generate();
    EXPECT_EQ(boxes.texts(), QStringList({"应收生成完成，共生成1条应收记录"}));
    // Registration 3 cancelled on 1 July, so of June to August only June is billed. Registration 5
    // now reads as settled and gets nothing.
    EXPECT_EQ(rows("SELECT DJ_ID, ZJ_CNY FROM WYZJ ORDER BY ZJ_ID"), QStringList({"3|202406"}));
}

TEST_F(ReceivableWindowTest, MonthBoxesAreCheckedAtGeneration)
{
    chooseResidents();
    tickGarage(0);
    form->Check2->click();
    // Each value is wrong in length, month or digits, so generation must stop with the format
    // message before it writes anything.
    for (const char* bad : {"20246", "202413", "202400", "2024.6", "abcdef"}) {
        boxes.clear();
        months(QString::fromUtf8(bad), "202406");
        generate();
        EXPECT_EQ(boxes.texts(), QStringList({"请输入正确的年月范围(例200512)"})) << bad;
    }
    EXPECT_TRUE(ledger().isEmpty());
    // Typed backwards: taken the right way round.
    boxes.clear();
    months("202404", "202403");
    generate();
    // The reversed pair is swapped before the run. At 202406 the grid lists registrations 3 and 1.
    // Over March and April registration 3 gets two months and registration 1 (registered 10 March)
    // two more, making four.
    EXPECT_EQ(form->Text2[0]->text(), "202403");
    EXPECT_EQ(boxes.texts(), QStringList({"应收生成完成，共生成4条应收记录"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReceivableWindowTest, APayerThatFailsHalfWayLeavesNothingAndTheRunGoesOn)
{
    tickEveryResidentForTheFirstHalf();
    ASSERT_EQ(grid().size(), 4);
    // 韩梅 has no amount; 陈明 fails at May, after March and April went in;
    // 林芳 (January to May) and 马超 (May and June) go in.
    exec("CREATE TRIGGER tr_fail AFTER INSERT ON WYZJ WHEN NEW.DJ_ID = 1 AND NEW.ZJ_CNY = '202405' "
         "BEGIN SELECT RAISE(ABORT, '写入失败'); END");
    exec("UPDATE 车位收费项目表 SET 实收金额 = NULL WHERE 登记ID = 3");
    generate();
    // Three boxes appear: the Null amount of registration 3, the trigger's failure for
    // registration 1, and the final count.
    ASSERT_EQ(boxes.boxes.size(), 3);
    EXPECT_EQ(boxes.boxes[0].text, "94 无效使用 Null");
    EXPECT_TRUE(boxes.boxes[1].text.contains("写入失败")) << boxes.boxes[1].text.toStdString();
    EXPECT_EQ(boxes.boxes[1].title, "Bersala");
    EXPECT_EQ(boxes.boxes[1].icon, MsgBox::Information);
    EXPECT_EQ(boxes.boxes[2].text, "应收生成完成，共生成7条应收记录");
    // Registration 1 keeps none of its months. Registration 2 has January to May (cancelled 20
    // June) and registration 5 has May and June, which makes 7 rows.
    EXPECT_EQ(rows("SELECT DJ_ID, COUNT(*) FROM WYZJ GROUP BY DJ_ID ORDER BY DJ_ID"), QStringList({"2|5", "5|2"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReceivableWindowTest, APayersMessageWaitsWithNothingLockedAndThePayersBeforeItCommitted)
{
    tickEveryResidentForTheFirstHalf();
    ASSERT_EQ(grid().size(), 4);
    exec("UPDATE 车位收费项目表 SET 实收金额 = NULL WHERE 登记ID = 3");
    // A second desk on the same file, while the operator reads the message.
    bool wrote = false;
    int seenThere = -1, seenHere = -2;
    // This runs while the first message box is up, that is, while the run is paused on
    // registration 3's error.
    boxes.onShow = [&](const RecordedBox&) {
        QSqlDatabase desk = QSqlDatabase::addDatabase("QSQLITE", "desk2");
        desk.setDatabaseName(dbPath());
        // A short busy timeout makes the second connection's write fail quickly if the run still
        // held a write lock on the file.
        desk.setConnectOptions("QSQLITE_BUSY_TIMEOUT=300");
        ASSERT_TRUE(desk.open());
        {
            QSqlQuery q(desk);
            wrote = q.exec("UPDATE 车位说明表 SET 车位名称 = 'A-10' WHERE ID = 11");
            q.exec("SELECT COUNT(*) FROM WYZJ");
            seenThere = q.next() ? q.value(0).toInt() : -1;
        }
        desk.close();
        // The handle is cleared before removeDatabase, because Qt warns about removing a
        // connection that is still referenced.
        desk = QSqlDatabase();
        QSqlDatabase::removeDatabase("desk2");
        // Both connections must count the same rows, so nothing written so far can be sitting
        // uncommitted.
        seenHere = scalar("SELECT COUNT(*) FROM WYZJ").toInt();
    };
    generate();
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text, "94 无效使用 Null");
    EXPECT_TRUE(wrote) << "the other desk is not locked out";
    EXPECT_EQ(seenThere, seenHere) << "every payer done so far is committed";
    // The 11 rows are registration 2's five, registration 1's March to June and registration 5's
    // May and June.
    EXPECT_EQ(boxes.boxes[1].text, "应收生成完成，共生成11条应收记录");
}

TEST_F(ReceivableWindowTest, NoPayerRowsStopsWithoutAMessage)
{
    // Nothing is chosen, so there are no payer rows and the run returns without any box.
    generate();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // An empty bar, not a busy one.
    EXPECT_LT(form->ProgressBar1[0]->minimum(), form->ProgressBar1[0]->maximum());
    EXPECT_EQ(form->ProgressBar1[0]->value(), 0);
}

} // namespace
