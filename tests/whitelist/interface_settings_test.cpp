/*
 * Drives the interface settings form and the InterfaceLinks save logic against a seeded test
 * database. SetUp seeds three offices, seven garages and six link rows; each test then calls
 * open() for a fresh, shown and loaded form. It drives the form through the Command1 buttons, the
 * two Combo2 pick lists and the Text1 boxes. Results are checked in the grid text, in the table
 * rows read back by links(), and in the message boxes recorded in boxes. The Picture1 panel's
 * visibility and its Tag property, read by mode(), show whether an entry is in progress and
 * whether it is a new one. Two tests call plan and save directly, without a form.
 */
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/DbFixture.h"
#include "whitelist/InterfaceLinks.h"
#include "whitelist/InterfaceSettings.h"

namespace {

using Form = frm停车场系统接口设置;

// Each test starts from the rows SetUp seeds and holds at most one form at a time through the
// guarded pointer form, which open() replaces and TearDown deletes.
class InterfaceSettingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Office{.name = "东区管理处"});
        // This is the only office with a department other than the operator's D01, set below, and
        // it is the one left out of the office list when SpecialAuditRight is false.
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区管理处", .dept = "D02"});
        Seed::add(db(), Seed::Office{.code = "03", .name = "北区管理处"});
        // Garage 5 belongs to an office no longer kept; garage 7 is marked deleted.
        Seed::add(db(), Seed::Garage{.id = 1, .name = "一号库", .capacity = 10});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "2", .name = "二号库", .capacity = 10});
        // Code 10 next to code 2 checks that the garage pick list orders shorter codes first; a
        // plain text sort would put 10 before 2.
        Seed::add(db(), Seed::Garage{.id = 3, .code = "10", .name = "十号库", .capacity = 10});
        // This garage has no code of its own and shows as code 1 under its office, so codes repeat
        // across offices.
        Seed::add(db(), Seed::Garage{.id = 4, .office = "02", .name = "西区库", .capacity = 10});
        Seed::add(db(), Seed::Garage{.id = 5, .office = "09", .name = "旧库", .capacity = 10});
        Seed::add(db(), Seed::Garage{.id = 6, .office = "03", .code = "7", .name = "北区库", .capacity = 10});
        // With sc = 1 this garage is still offered in the garage pick list, as the office choice
        // test expects.
        Seed::add(db(), Seed::Garage{.id = 7, .office = "03", .code = "8", .name = "停用库", .capacity = 10, .sc = 1});
        // Links: garage 2 to another service, garage 99 no longer exists.
        exec("INSERT INTO 车库接口设置 (ID, 车库ID, 系统, 服务器, 数据库) VALUES "
             "(11, 3, 'Quorvel', 'K10', 'P1'), (12, 1, 'Quorvel', 'K1', 'P1'), (13, 4, 'Quorvel', 'W1', 'P2'), "
             "(14, 5, 'Quorvel', 'X1', 'P9'), (15, 2, 'Other', 'O2', 'OP'), (16, 99, 'Quorvel', 'Z', 'Z')");
        // The operator's department decides which offices the form offers, unless
        // SpecialAuditRight is set.
        LoginState.UserCode = "E01";
        LoginState.DeptCode = "D01";
        // Cleared so that each test starts with the narrow office list; cases that need every
        // office set it before calling open().
        SpecialAuditRight = false;
    }
    void TearDown() override
    {
        // QPointer reads null once the form is destroyed, and deleting null does nothing, so this
        // holds whether or not a form was opened.
        delete form.data();
        // Reset again so that a case which widened the office list does not carry that into the
        // next test.
        SpecialAuditRight = false;
        DbTest::TearDown();
    }

    void open()
    {
        // Any earlier form is deleted first, so a loop that reopens the form never leaves two
        // windows alive.
        delete form.data();
        form = new Form;
        form->show();
        QApplication::setActiveWindow(form);
        // A failed ASSERT here returns only from open(), so the caller goes on with a form that
        // may not be active; gtest stops the test body only at the caller's next fatal check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // Form_Load is called by hand after show, so the lists and the grid are filled only from
        // this point; grid is read afterwards because each new form has its own grid.
        form->Form_Load();
        grid = form->MSFlexGrid1;
    }
    QStringList items(const QComboBox* c) const
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Includes the fixed header row 0 and joins cells with '|'. A data line reads like "1|01
    // office|1 garage|P1|K1|12", with the hidden link ID in the last column.
    QStringList gridRows() const
    {
        QStringList out;
        for (int r = 0; r < grid->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }
    void clickRow(int row)
    {
        // Column 2 is the garage name cell; the click goes through GridClick, so the form's own
        // grid click handling runs.
        GridClick::click(grid, row, 2);
    }
    void choose(int combo, const QString& text)
    {
        // The match is by exact item text. A missing text fails with that text printed, and
        // setCurrentIndex emits the change signal, so the form reacts as if the user had picked
        // it.
        const int i = form->Combo2[combo]->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        form->Combo2[combo]->setCurrentIndex(i);
    }
    // The indices follow the captions checked below: 0 add, 1 save, 2 delete, 3 exit, 4 cancel, 5
    // change.
    void click(int index) { form->Command1[index]->click(); }
    // Reads "ADD" while a new link is being entered and "" while an existing one is being changed.
    QString mode() const { return form->Picture1->property("Tag").toString(); }
    // where is pasted into the SQL text as given. Each returned row joins the columns with '|' and
    // shows NULL as <null>, as the expected values in the tests read.
    QStringList links(const QString& where = "1 = 1")
    {
        return rows("SELECT ID, 车库ID, 系统, 数据库, 服务器, 用户名, 口令 FROM 车库接口设置 WHERE " + where + " ORDER BY ID");
    }

    QPointer<Form> form;
    FlexGrid* grid = nullptr;
};

TEST_F(InterfaceSettingsTest, OpeningListsTheQuorvelLinksOfTheOperatorsOffices)
{
    struct Case {
        bool everyOffice;
        QStringList offices;
        QStringList lines;
    };
    // The last header cell is empty: it heads the ID column, which the form hides with width 0.
    const QString head = "序|项目（楼盘）|车库名称|项目对应代号|车库对应代号|";
    const QList<Case> cases = {
        // Links of offices the operator may not use are not offered.
        {false,
         {"01 东区管理处", "03 北区管理处"},
         {head, "1|01 东区管理处|1 一号库|P1|K1|12", "2|01 东区管理处|10 十号库|P1|K10|11"}},
        // Every office: also a link whose office is no longer kept, with an
        // empty office cell. Never another service's link, nor one of a
        // garage that no longer exists.
        {true,
         {"01 东区管理处", "02 西区管理处", "03 北区管理处"},
         {head, "1|01 东区管理处|1 一号库|P1|K1|12", "2|01 东区管理处|10 十号库|P1|K10|11", "3|02 西区管理处|1 西区库|P2|W1|13",
          "4||1 旧库|P9|X1|14"}},
    };
    // The form is reopened for each case, because the office list depends on SpecialAuditRight at
    // load time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.everyOffice);
        SpecialAuditRight = c.everyOffice;
        open();
        EXPECT_EQ(form->windowTitle(), "Quorvel停车场系统接口设置");
        EXPECT_EQ(items(form->Combo2[0]), c.offices);
        // No office is preselected, and the garage list stays empty until an office is chosen.
        EXPECT_EQ(form->Combo2[0]->currentIndex(), -1);
        EXPECT_EQ(form->Combo2[1]->count(), 0);
        // Lines come in garage order, not link ID order: link 12 (garage code 1) precedes link 11
        // (garage code 10).
        EXPECT_EQ(gridRows(), c.lines);
        EXPECT_EQ(grid->ColWidth(Form::ColId), 0);
        for (int col = 0; col < grid->Cols(); ++col)
            EXPECT_EQ(grid->FixedAlignment(col), FlexGrid::CenterCenter) << col;
        for (int col = Form::ColOffice; col <= Form::ColPark; ++col)
            EXPECT_EQ(grid->ColAlignment(col), FlexGrid::LeftCenter) << col;
        EXPECT_TRUE(form->Picture1->isHidden());
        // Change and delete stay disabled until a grid line is clicked; add is available at once.
        EXPECT_FALSE(form->Command1[5]->isEnabled());
        EXPECT_FALSE(form->Command1[2]->isEnabled());
        EXPECT_TRUE(form->Command1[0]->isEnabled());
    }
    // None of the loads may show a message box.
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InterfaceSettingsTest, ControlsCarryTheirCaptions)
{
    open();
    const QStringList captions = {"新增", "保存", "删除", "退出", "取消", "修改"};
    for (int i = 0; i < 6; ++i) {
        // Buttons are found by object names of the form "Command1(i)", so the indexed array and
        // the names must agree.
        auto* b = form->findChild<QPushButton*>(QStringLiteral("Command1(%1)").arg(i));
        ASSERT_TRUE(b) << i;
        EXPECT_EQ(b->text(), captions[i]);
    }
    // Saving and cancelling belong to the panel.
    EXPECT_EQ(form->Command1[1]->parentWidget(), form->Picture1);
    EXPECT_EQ(form->Command1[4]->parentWidget(), form->Picture1);
    // The pick lists and text boxes live inside the panel, so hiding the panel hides the whole
    // entry.
    for (const char* name : {"Combo2(0)", "Combo2(1)", "Text1(0)", "Text1(1)"})
        EXPECT_TRUE(form->Picture1->findChild<QWidget*>(name)) << name;
    QStringList labels;
    for (auto* l : form->findChildren<QLabel*>())
        labels << l->text();
    for (const char* t : {"接口一览表", "停车场系统接口配置", "管理项目", "车库名", "项目对应号", "车库对应号"})
        EXPECT_TRUE(labels.contains(t)) << t;
    // Neither pick list takes typed text, so only offered offices and garages can be chosen.
    EXPECT_FALSE(form->Combo2[0]->isEditable());
    EXPECT_FALSE(form->Combo2[1]->isEditable());
}

TEST_F(InterfaceSettingsTest, OfficeChoiceListsItsGaragesShortCodesFirst)
{
    open();
    // Add must open the panel first; only then are the pick lists in use.
    click(0);
    choose(0, "01 东区管理处");
    // Every garage of the office, shorter codes first.
    EXPECT_EQ(items(form->Combo2[1]), QStringList({"1 一号库", "2 二号库", "10 十号库"}));
    // Each garage item carries the garage ID as its data: "10 十号库" carries ID 3, not its code.
    EXPECT_EQ(form->Combo2[1]->itemData(2).toLongLong(), 3);
    // Filling the garage list selects no garage, so a save straight after choosing an office is
    // refused.
    EXPECT_EQ(form->Combo2[1]->currentIndex(), -1);
    // Whatever its state: the garage marked deleted is offered too.
    choose(0, "03 北区管理处");
    EXPECT_EQ(items(form->Combo2[1]), QStringList({"7 北区库", "8 停用库"}));
    // Choosing a garage changes nothing else.
    const QStringList before = gridRows();
    choose(1, "7 北区库");
    EXPECT_EQ(gridRows(), before);
    EXPECT_EQ(items(form->Combo2[1]), QStringList({"7 北区库", "8 停用库"}));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InterfaceSettingsTest, NewLinkIsInsertedAsTyped)
{
    struct Case {
        QString project, park;
    };
    // Texts go in as typed: an apostrophe, blanks; empty numbers as empty texts.
    for (const Case& c : {Case{"P'3", " K 7 "}, Case{"", ""}}) {
        SCOPED_TRACE(c.park.toStdString());
        // Garage 6 has no link at the start, but the first case inserts one; without this delete,
        // the second case would update that row instead of inserting.
        exec("DELETE FROM 车库接口设置 WHERE 车库ID = 6");
        open();
        click(0);
        EXPECT_FALSE(form->Picture1->isHidden());
        EXPECT_EQ(mode(), "ADD");
        choose(0, "03 北区管理处");
        choose(1, "7 北区库");
        form->Text1[0]->setText(c.project);
        form->Text1[1]->setText(c.park);
        click(1);
        const QStringList saved = links("车库ID = 6");
        ASSERT_EQ(saved.size(), 1);
        // Columns are ID, garage, system, database, server, user, password. Text1[0] lands in the
        // database column and Text1[1] in the server column; user and password stay NULL, and
        // empty boxes are stored as empty texts.
        EXPECT_TRUE(saved[0].endsWith("|6|Quorvel|" + c.project + "|" + c.park + "|<null>|<null>")) << saved[0].toStdString();
        EXPECT_TRUE(form->Picture1->isHidden());
        // The new ID is assigned by the database, so it is read back from the saved row rather
        // than expected as a number.
        const QString id = saved[0].section('|', 0, 0);
        EXPECT_EQ(gridRows().last(), "3|03 北区管理处|7 北区库|" + c.project + "|" + c.park + "|" + id);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InterfaceSettingsTest, NewLinkForALinkedGarageChangesItsRow)
{
    open();
    click(0);
    choose(0, "01 东区管理处");
    choose(1, "1 一号库");
    form->Text1[0]->setText("P5");
    form->Text1[1]->setText("K5");
    click(1);
    // Still one row for the garage: the existing one took the numbers.
    EXPECT_EQ(links("车库ID = 1"), QStringList({"12|1|Quorvel|P5|K5|<null>|<null>"}));
    // Six rows, as seeded: the add did not insert anything.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车库接口设置").toInt(), 6);
    EXPECT_EQ(gridRows()[1], "1|01 东区管理处|1 一号库|P5|K5|12");
    EXPECT_TRUE(form->Picture1->isHidden());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InterfaceSettingsTest, SaveIsRefusedWithoutAGarageOrForAnotherServicesGarage)
{
    struct Case {
        QString office, garage, message;
    };
    const QList<Case> cases = {
        {"", "", "请选择车库"},
        {"01 东区管理处", "", "请选择车库"},
        {"01 东区管理处", "2 二号库", "该车库已设置其他停车场系统的接口，不能在此设置"},
    };
    // The form is opened once; each case starts over with add, which clears the panel left open by
    // the refused save before.
    open();
    const QStringList before = links();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.garage.toStdString());
        // Cleared per case, so each refusal must show exactly one box of its own.
        boxes.clear();
        click(0);
        if (!c.office.isEmpty())
            choose(0, c.office);
        if (!c.garage.isEmpty())
            choose(1, c.garage);
        form->Text1[0]->setText("P7");
        form->Text1[1]->setText("K7");
        click(1);
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
        // Nothing written, the panel stays as it was.
        EXPECT_EQ(links(), before);
        EXPECT_FALSE(form->Picture1->isHidden());
        EXPECT_EQ(mode(), "ADD");
        EXPECT_EQ(form->Text1[0]->text(), "P7");
        // The refusal keeps the entry as typed, including the garage choice, which is "" when no
        // garage was picked.
        EXPECT_EQ(form->Combo2[1]->currentText(), c.garage);
    }
}

TEST_F(InterfaceSettingsTest, ChangeUpdatesTheChosenLineByItsId)
{
    open();
    clickRow(2);
    EXPECT_TRUE(form->Command1[5]->isEnabled());
    EXPECT_TRUE(form->Command1[2]->isEnabled());
    // The click selects the whole line, from column 1 to ColPark.
    EXPECT_TRUE(grid->IsSelected(2, 1) && grid->IsSelected(2, Form::ColPark));
    click(5);
    EXPECT_FALSE(form->Picture1->isHidden());
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(form->Combo2[0]->currentText(), "01 东区管理处");
    EXPECT_EQ(items(form->Combo2[1]), QStringList({"1 一号库", "2 二号库", "10 十号库"}));
    EXPECT_EQ(form->Combo2[1]->currentText(), "10 十号库");
    EXPECT_EQ(form->Text1[0]->text(), "P1");
    EXPECT_EQ(form->Text1[1]->text(), "K10");
    // Both pick lists are locked during a change, so only the two numbers can change and the link
    // keeps its garage.
    EXPECT_FALSE(form->Combo2[0]->isEnabled());
    EXPECT_FALSE(form->Combo2[1]->isEnabled());

    form->Text1[0]->setText("P'8");
    form->Text1[1]->setText("");
    click(1);
    // The apostrophe is stored as typed and the emptied box as an empty text, not NULL.
    EXPECT_EQ(links("ID = 11"), QStringList({"11|3|Quorvel|P'8||<null>|<null>"}));
    EXPECT_TRUE(form->Picture1->isHidden());
    EXPECT_EQ(gridRows()[2], "2|01 东区管理处|10 十号库|P'8||11");
    // "修改" and "删除" stay enabled, and the current line is still that link.
    EXPECT_TRUE(form->Command1[5]->isEnabled());
    // After the reload the current line is still link 11, so a second change opens the same link.
    EXPECT_EQ(grid->Row(), 2);
    click(5);
    EXPECT_EQ(form->Text1[0]->text(), "P'8");

    // Then "新增": both pick lists open, both boxes empty.
    click(0);
    EXPECT_EQ(mode(), "ADD");
    // Add unlocks the pick lists that the change locked.
    EXPECT_TRUE(form->Combo2[0]->isEnabled());
    EXPECT_TRUE(form->Combo2[1]->isEnabled());
    EXPECT_EQ(form->Combo2[0]->currentIndex(), -1);
    EXPECT_EQ(form->Combo2[1]->count(), 0);
    EXPECT_EQ(form->Text1[0]->text(), "");
    EXPECT_EQ(form->Text1[1]->text(), "");
    EXPECT_FALSE(form->Command1[5]->isEnabled());
    EXPECT_FALSE(form->Command1[2]->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InterfaceSettingsTest, LineOfAnOfficeNoLongerKeptIsChangedByItsId)
{
    SpecialAuditRight = true;
    open();
    ASSERT_EQ(grid->TextMatrix(4, Form::ColId), "14");
    clickRow(4);
    click(5);
    // No kept office matches, so both pick lists stay empty; the save below still updates the row
    // by ID 14 and keeps P9.
    EXPECT_EQ(form->Combo2[0]->currentIndex(), -1);
    EXPECT_EQ(form->Combo2[1]->count(), 0);
    form->Text1[1]->setText("X2");
    click(1);
    EXPECT_EQ(links("ID = 14"), QStringList({"14|5|Quorvel|P9|X2|<null>|<null>"}));
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InterfaceSettingsTest, ListClickAndCancelDropTheEntry)
{
    open();
    const QStringList before = links();
    // A click on the list drops a new link in progress.
    click(0);
    choose(0, "03 北区管理处");
    choose(1, "7 北区库");
    form->Text1[0]->setText("P");
    // The list click drops the entry without saving, and it selects a line, which enables change.
    clickRow(1);
    EXPECT_TRUE(form->Picture1->isHidden());
    EXPECT_TRUE(form->Command1[5]->isEnabled());
    EXPECT_EQ(links(), before);

    // "取消" hides the panel and opens the pick lists again.
    click(5);
    EXPECT_FALSE(form->Combo2[0]->isEnabled());
    click(4);
    EXPECT_TRUE(form->Picture1->isHidden());
    EXPECT_TRUE(form->Combo2[0]->isEnabled());
    EXPECT_TRUE(form->Combo2[1]->isEnabled());
    EXPECT_TRUE(form->Command1[5]->isEnabled());

    // "删除" deletes nothing; "修改" with the list empty does nothing.
    click(2);
    // The table is unchanged after the delete click.
    EXPECT_EQ(links(), before);
    // With the table empty the grid has only its header, so clickRow(0) hits the header and no
    // line is chosen.
    exec("DELETE FROM 车库接口设置");
    open();
    clickRow(0);
    click(5);
    EXPECT_TRUE(form->Picture1->isHidden());
    EXPECT_FALSE(form->Command1[5]->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(InterfaceSettingsTest, ExitClosesTheWindow)
{
    open();
    click(3);
    // Exit hides the window; TearDown then deletes it through the guarded pointer.
    EXPECT_FALSE(form->isVisible());
}

TEST(InterfaceLinkPlan, SaveFollowsTheGaragesRows)
{
    using namespace InterfaceLinks;
    struct Case {
        const char* what;
        bool add;
        std::optional<qint64> garage;
        QList<qint64> quorvel;
        int other;
        Outcome outcome;
        qint64 id;
        QString message;
    };
    // quorvel lists this service's link IDs for the garage, and other counts the garage's links to
    // other services. A link of this service wins over another service's, the first listed ID is
    // the one returned, and a change ignores both and returns its rowId.
    const QList<Case> cases = {
        {"new link", true, 6, {}, 0, Outcome::Inserted, 0, ""},
        {"garage already linked", true, 1, {12, 20}, 0, Outcome::Updated, 12, ""},
        {"linked to Quorvel and another service", true, 1, {12}, 1, Outcome::Updated, 12, ""},
        {"linked to another service only", true, 2, {}, 1, Outcome::OtherSystem, 0, "该车库已设置其他停车场系统的接口，不能在此设置"},
        {"no garage", true, std::nullopt, {}, 0, Outcome::NoGarage, 0, "请选择车库"},
        {"change", false, std::nullopt, {}, 0, Outcome::Updated, 11, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry e;
        e.add = c.add;
        e.garageId = c.garage;
        // Adds carry row ID 0; changes carry 11, which the change case expects back.
        e.rowId = c.add ? 0 : 11;
        const Result r = plan(e, c.quorvel, c.other);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST_F(InterfaceSettingsTest, SavingAGarageWithDoubledLinksKeepsThemAlikeAndAChangeOfAGoneRowFails)
{
    // Garage 1 now has two links of this service, 12 and 20.
    exec("INSERT INTO 车库接口设置 (ID, 车库ID, 系统, 服务器, 数据库) VALUES (20, 1, 'Quorvel', 'old', 'old')");
    InterfaceLinks::Entry e;
    e.garageId = 1;
    e.project = "P6";
    e.park = "K6";
    const InterfaceLinks::Result r = InterfaceLinks::save(db(), e);
    EXPECT_EQ(r.outcome, InterfaceLinks::Outcome::Updated);
    // Although plan names only the first ID, save writes the numbers to every link of the garage,
    // so both rows end alike.
    EXPECT_EQ(links("车库ID = 1"), QStringList({"12|1|Quorvel|P6|K6|<null>|<null>", "20|1|Quorvel|P6|K6|<null>|<null>"}));

    InterfaceLinks::Entry gone;
    gone.add = false;
    gone.rowId = 77;
    try {
        // Row 77 does not exist, so the change must throw rather than do nothing.
        InterfaceLinks::save(db(), gone);
        ADD_FAILURE() << "no error";
    } catch (const AppError& err) {
        // The error is matched by number, so the message text may differ.
        EXPECT_EQ(err.number(), Err::NoCurrentRecord().number());
    }
    // Seven rows: the six seeded plus row 20, so the failed change inserted nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车库接口设置").toInt(), 7);
}

} // namespace
