/*
 * Tests the parking-tariff band text and the temporary-parking tariff screen. TariffBands turns a
 * list of bands (minutes, charge, note) into one string, with '|' between parts and '{}' between
 * bands; it also parses that string back and checks grid rows before a save, and the first three
 * tests pin those rules case by case. The TariffScreen fixture seeds offices, fee items and
 * garages, opens the form, and picks an office and a garage by firing activated. It then edits
 * cells through the Text4 editor with Enter and compares the grid, the Tag holding the stored
 * record's ID, the recorded boxes and the 车库临停计费标准 rows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "facilities/TariffBands.h"
#include "facilities/Tariffs.h"
#include "platform/Colours.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/GridClick.h"
#include "support/Seed.h"
#include "support/DbFixture.h"

using TariffBands::Band;

// ---------------------------------------------------------------- band text

TEST(TariffBandText, BuildAndParseAgree)
{
    struct Case {
        QString text;
        QList<Band> bands;
    };
    // Each case must round-trip: build yields the text, and parse yields the bands back.
    const QList<Case> cases = {
        {"30|5|{}60|3|夜间", {{"30", "5", ""}, {"60", "3", "夜间"}}},
        {"", {}},
        {"15|2.50|白天", {{"15", "2.50", "白天"}}},
        // Parts are kept exactly as typed.
        {" 30|-1|{}.5|0|", {{" 30", "-1", ""}, {".5", "0", ""}}},
        {"30|5|it's \"x\"", {{"30", "5", "it's \"x\""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TariffBands::build(c.bands), c.text) << c.text.toStdString();
        EXPECT_EQ(TariffBands::parse(c.text), c.bands) << c.text.toStdString();
    }
}

TEST(TariffBandText, ParsesShortAndLongBands)
{
    struct Case {
        QString text;
        QList<Band> bands;
    };
    // Missing parts parse as empty strings, parts past the third are dropped, a trailing '{}'
    // yields one empty band, and a null string yields no bands.
    const QList<Case> cases = {
        {"30", {{"30", "", ""}}},
        {"30|5", {{"30", "5", ""}}},
        {"30|5{}60|3|夜间", {{"30", "5", ""}, {"60", "3", "夜间"}}},
        {"30|5|a|b", {{"30", "5", "a"}}},
        {"30|5|{}", {{"30", "5", ""}, {"", "", ""}}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TariffBands::parse(c.text), c.bands) << c.text.toStdString();
}

TEST(TariffBandText, RefusalOfRows)
{
    using TariffBands::Row;
    // Messages give the row's 1-based position in the whole list, unmarked rows included, as the
    // "unmarked faulty row skipped" case shows with row 2.
    const QString none = "请设置时段收费标准";
    auto incomplete = [](int n) { return QString("第%1行的时段收费标准设置数据不完整，请核对！").arg(n); };
    auto wrong = [](int n) { return QString("第%1行的时段收费标准设置数据不正确，请核对！").arg(n); };
    auto separator = [](int n) { return QString("第%1行的说明不能包含“|”或“{}”，请修改！").arg(n); };
    struct Case {
        const char* what;
        QList<Row> rows;
        QString expected;
    };
    // Only rows marked true are checked. Empty minutes or an empty charge in any marked row is
    // reported before other faults, which is why the incomplete row 2 wins over row 1's bad note.
    // After that, the first marked row with a malformed number, or with a note holding '|' or
    // '{}', is reported. Blanks around a number and a negative decimal pass, and "{ }" in a note
    // is not a separator.
    const QList<Case> cases = {
        {"no rows", {}, none},
        {"only unmarked rows", {{false, {"30", "5", ""}}, {false, {}}}, none},
        {"good bands", {{true, {"30", "5", ""}}, {false, {"x", "", "|"}}, {true, {" 60 ", "-2.5", "夜间{ }"}}}, ""},
        {"empty charge", {{true, {"30", "5", ""}}, {true, {"60", "", "a"}}}, incomplete(2)},
        {"empty minutes", {{true, {"", "5", ""}}}, incomplete(1)},
        {"unmarked faulty row skipped", {{false, {"", "", "|"}}, {true, {"30", "", ""}}}, incomplete(2)},
        {"lone point", {{true, {".", "5", ""}}}, wrong(1)},
        {"lone minus", {{true, {"30", "-", ""}}}, wrong(1)},
        {"two minus signs", {{true, {"1-2-", "5", ""}}}, wrong(1)},
        {"bar in note", {{true, {"30", "5", "a|b"}}}, separator(1)},
        {"braces in note", {{true, {"30", "5", "a{}b"}}}, separator(1)},
        {"first faulty row wins", {{true, {"30", "5", "{}"}}, {true, {"1-2", "5", ""}}}, separator(1)},
        {"incomplete row below a faulty note", {{true, {"30", "5", "{}"}}, {true, {"", "", ""}}}, incomplete(2)},
        {"incomplete row below a faulty number", {{true, {"1-2", "5", ""}}, {true, {"60", "", ""}}}, incomplete(2)},
        {"empty before not numeric", {{true, {"x", "", ""}}}, incomplete(1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TariffBands::refusal(c.rows), c.expected) << c.what;
}

// ---------------------------------------------------------------- the screen

namespace {

void choose(QComboBox* combo, int index)
{
    // setCurrentIndex alone does not emit activated, which is what reaches the screen here, so the
    // signal is emitted explicitly.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Types text key by key, as the keyboard would (characters beyond ASCII too).
void typeText(QWidget* w, const QString& text)
{
    // keyClick takes a char only for ASCII; any other character is sent as a key event carrying
    // its text with Key_unknown, so the editor's input filter still sees each character one at a
    // time.
    for (QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TariffScreen : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Logging in under department D1 lists offices 01 and 02 and leaves out 03, which belongs
        // to D9.
        loginAs("u1", "D1", "P1");
        Seed::add(db(), Seed::Office{.dept = "D1"});
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区", .dept = "D1"});
        Seed::add(db(), Seed::Office{.code = "03", .name = "北区", .dept = "D9"});
        // 0502 and the default item (0501 in the tree) fall under 停车收费 and 0101 under 物业收费; 0503
        // has an end date and never appears in the tree.
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        Seed::add(db(), Seed::FeeItem{});
        Seed::add(db(), Seed::FeeItem{.code = "0101", .name = "物业管理费", .kind = "物业收费"});
        Seed::add(db(), Seed::FeeItem{.code = "0503", .name = "旧停车费", .endedOn = "2020-01-01"});
        // Garage 1 and 2 in office 01, 3 in office 02.
        Seed::add(db(), Seed::Garage{.id = 1, .name = "地下车库"});
        Seed::add(db(), Seed::Garage{.id = 2, .code = "2", .name = "地面车库"});
        Seed::add(db(), Seed::Garage{.id = 3, .office = "02", .name = "西库"});
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture's teardown runs.
        form.reset();
        DbTest::TearDown();
    }

    Frm临停计费标准设置* open()
    {
        form = std::make_unique<Frm临停计费标准设置>();
        form->show();
        // Form_Load is called by hand after show, and every test starts from its result.
        form->Form_Load();
        return form.get();
    }
    // Chooses office 01 and then the garage at index (0: ID 1, 1: ID 2).
    Frm临停计费标准设置* openGarage(int index)
    {
        open();
        choose(form->Combo2[0], 0);
        choose(form->Combo2[1], index);
        return form.get();
    }
    FlexGrid* grid() const { return form->MSFlexGrid1; }
    void clickCell(int row, int col)
    {
        GridClick::click(grid(), row, col);
    }
    // Types text into the cell editor and presses Enter.
    void enter(const QString& text)
    {
        form->Text4->clear();
        typeText(form->Text4, text);
        QTest::keyClick(form->Text4, Qt::Key_Return);
    }
    QStringList gridRows() const
    {
        QStringList out;
        for (int r = 1; r < grid()->Rows(); ++r)
            out << QStringList{grid()->TextMatrix(r, 0), grid()->TextMatrix(r, 1), grid()->TextMatrix(r, 2),
                               grid()->TextMatrix(r, 3), grid()->RowData(r).toString()}
                       .join('|');
        return out;
    }
    // The grid's Tag carries the loaded record's ID, and is empty when the garage has none.
    QString tag() const { return grid()->property("Tag").toString(); }
    void addTariff(int garage, const QVariant& bands, const QVariant& item, const QVariant& midnight = 1)
    {
        // Fixed values: 15 free minutes, 60 for 计零点时间 and a cap of 50, which LoadsAStoredTariff
        // expects back in Text1, Text2 and Text3.
        exec("INSERT INTO 车库临停计费标准 (车库ID, 免费时间, 零点计费, 计零点时间, 上限额, 时段计费标准, 收费项目) "
             "VALUES (?, 15, ?, 60, 50, ?, ?)",
             {garage, midnight, bands, item});
    }
    QStringList tariffs()
    {
        return rows("SELECT 车库ID, 免费时间, 零点计费, 计零点时间, 上限额, 时段计费标准, 收费项目 FROM 车库临停计费标准 ORDER BY ID");
    }

    std::unique_ptr<Frm临停计费标准设置> form;
};

TEST_F(TariffScreen, OpensInItsInitialState)
{
    open();
    EXPECT_EQ(form->windowTitle(), "临停计费标准设置");
    // Only the login department's offices are listed, none is chosen, and there are no garages
    // until one is.
    EXPECT_EQ(entries(form->Combo2[0]), (QStringList{"01 东区", "02 西区"}));
    EXPECT_EQ(form->Combo2[0]->currentIndex(), -1);
    EXPECT_EQ(form->Combo2[1]->count(), 0);
    for (QLineEdit* box : {form->Text1, form->Text2, form->Text3}) {
        // The three number boxes start at 0 and are right-aligned.
        EXPECT_EQ(box->text(), "0");
        EXPECT_TRUE(box->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(form->Text5->text(), "");
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_EQ(form->Check1->text(), "过零点重新计费");
    EXPECT_EQ(grid()->Cols(), 4);
    EXPECT_EQ((QStringList{grid()->TextMatrix(0, 0), grid()->TextMatrix(0, 1), grid()->TextMatrix(0, 2), grid()->TextMatrix(0, 3)}),
              (QStringList{"序", "时长(分)", "标准(元)", "说明"}));
    EXPECT_EQ(grid()->FixedRows(), 1);
    EXPECT_EQ(grid()->FixedCols(), 1);
    // One spare row, with RowData 0 and the Tag empty.
    EXPECT_EQ(gridRows(), QStringList{"||||0"});
    EXPECT_EQ(tag(), "");
    EXPECT_EQ(form->Command1->text(), "添加时段");
    EXPECT_EQ(form->Command2->text(), "删除时段");
    EXPECT_EQ(form->Command3->text(), "保存");
    EXPECT_EQ(form->Command4->text(), "退出");
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_FALSE(form->Command3->isEnabled());
    EXPECT_TRUE(form->Text4->isHidden());
    EXPECT_TRUE(form->TreeView1->isHidden());
    EXPECT_EQ(form->Text4->palette().color(QPalette::Base), Colours::toColor(0x00F7F1E6));
    const QStringList note = {"1、过零点重新计费是指停车时间跨过零时，停车费将重新开", "始计费。如到零时停车费15元，零点后10元，则收25元。",
                              "如未设该选项，将按实际停车时间计算停车费。", "2、忽略零点时长是指虽然停车时间跨过零时，但总停车时间",
                              "少于设置时间，不重新计费，仍按实计费。"};
    for (int i = 0; i < 5; ++i) {
        // The note labels are found by the object names Label1(12) to Label1(16).
        auto* l = form->findChild<QLabel*>(QString("Label1(%1)").arg(12 + i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), note[i]);
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    bool hint = false;
    for (QLabel* l : form->findChildren<QLabel*>())
        hint = hint || (l->text() == "0元表示没有封顶金额" && l->palette().color(QPalette::WindowText) == QColor(255, 0, 0));
    EXPECT_TRUE(hint);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(TariffScreen, GaragesOfTheOfficeShorterCodesFirstWhateverTheirSc)
{
    Seed::add(db(), Seed::Garage{.id = 10, .office = "02", .code = "10", .name = "十号库"});
    Seed::add(db(), Seed::Garage{.id = 9, .office = "02", .code = "9", .name = "九号库", .sc = 1});
    Seed::add(db(), Seed::Garage{.id = 11, .office = "02 ", .code = "A", .name = "尾空格库"});
    open();
    choose(form->Combo2[0], 1);
    // The office code is matched as the server does, ignoring trailing blanks.
    EXPECT_EQ(entries(form->Combo2[1]), (QStringList{"[1] 西库", "[9] 九号库", "[A] 尾空格库", "[10] 十号库"}));
    // Item data holds the garage ID, not the code.
    EXPECT_EQ(form->Combo2[1]->itemData(1).toInt(), 9);
    EXPECT_EQ(form->Combo2[1]->itemData(3).toInt(), 10);
    EXPECT_EQ(form->Combo2[1]->currentIndex(), -1);
}

TEST_F(TariffScreen, ChoosingAnOfficeCutsTheGridAndKeepsTheFields)
{
    addTariff(1, "30|5|", "0502");
    openGarage(0);
    ASSERT_EQ(form->Text1->text(), "15");
    // Another office cuts the grid to its header and disables the three buttons, while the fields
    // and the Tag from garage 1's load stay.
    choose(form->Combo2[0], 1);
    EXPECT_EQ(entries(form->Combo2[1]), QStringList{"[1] 西库"});
    EXPECT_EQ(grid()->Rows(), 1);
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_FALSE(form->Command3->isEnabled());
    EXPECT_TRUE(form->Text4->isHidden());
    EXPECT_EQ(form->Text1->text(), "15");
    EXPECT_EQ(form->Text5->text(), "0502 临时停车费");
    EXPECT_FALSE(tag().isEmpty());
    // A click in the empty grid adds the first row.
    clickCell(0, 1);
    EXPECT_EQ(grid()->Rows(), 2);
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_TRUE(form->Text4->isVisible());
}

TEST_F(TariffScreen, ItemTreeListsActiveItemsByCategory)
{
    Seed::add(db(), Seed::FeeItem{.code = "0201", .name = "水费", .kind = "代收费用"});
    open();
    QTreeWidget* tree = form->TreeView1;
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* cat = tree->topLevelItem(i);
        shown << cat->data(0, Qt::UserRole).toString() + "=" + cat->text(0);
        for (int j = 0; j < cat->childCount(); ++j)
            shown << cat->child(j)->data(0, Qt::UserRole).toString() + "=" + cat->child(j)->text(0);
    }
    // Category nodes carry L plus their name, and item nodes carry X plus their code; the ended
    // 0503 is absent.
    EXPECT_EQ(shown, (QStringList{"L代收费用=代收费用", "X0201=0201 水费", "L停车收费=停车收费", "X0501=0501 月租停车费",
                                  "X0502=0502 临时停车费", "L物业收费=物业收费", "X0101=0101 物业管理费"}));

    // Command5 shows the tree; a category node changes nothing, an item node is taken.
    form->Command5->click();
    ASSERT_TRUE(form->TreeView1->isVisible());
    QTreeWidgetItem* parking = tree->topLevelItem(1);
    tree->expandItem(parking);
    // A click on a category node leaves Text5 empty and the tree open.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(parking).center());
    EXPECT_TRUE(form->TreeView1->isVisible());
    EXPECT_EQ(form->Text5->text(), "");
    // A click on an item node fills Text5 with code and name and closes the tree.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(parking->child(1)).center());
    EXPECT_EQ(form->Text5->text(), "0502 临时停车费");
    EXPECT_TRUE(form->TreeView1->isHidden());
    form->Command5->click();
    EXPECT_TRUE(form->TreeView1->isVisible());
    form->Command5->click();
    EXPECT_TRUE(form->TreeView1->isHidden());
}

TEST_F(TariffScreen, LoadsAStoredTariff)
{
    // The stored item code has blanks around it, yet it is still resolved to its name.
    addTariff(1, "30|5|{}60|3|夜间", " 0502 ");
    openGarage(0);
    EXPECT_EQ(form->Text1->text(), "15");
    EXPECT_EQ(form->Text2->text(), "60");
    EXPECT_EQ(form->Text3->text(), "50");
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_EQ(form->Text5->text(), "0502 临时停车费");
    // The two stored bands, marked, followed by the spare row.
    EXPECT_EQ(gridRows(), (QStringList{"1|30|5||1", "2|60|3|夜间|1", "||||0"}));
    EXPECT_EQ(tag(), scalar("SELECT ID FROM 车库临停计费标准").toString());
    EXPECT_TRUE(form->Text4->isHidden());
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_TRUE(form->Command3->isEnabled());
}

TEST_F(TariffScreen, LoadsIncompleteRecords)
{
    // Null bands, Null midnight flag and Null numbers; a short band.
    exec("INSERT INTO 车库临停计费标准 (车库ID, 时段计费标准, 零点计费) VALUES (1, NULL, NULL), (2, '30{}60|3', 0)");
    openGarage(0);
    EXPECT_EQ(gridRows(), QStringList{"||||0"});
    EXPECT_FALSE(form->Check1->isChecked());
    // NULL numbers show as 0, and a NULL midnight flag as unchecked.
    EXPECT_EQ(form->Text1->text(), "0");
    EXPECT_EQ(form->Text3->text(), "0");
    EXPECT_EQ(form->Text5->text(), "");
    choose(form->Combo2[1], 1);
    EXPECT_EQ(gridRows(), (QStringList{"1|30|||1", "2|60|3||1", "||||0"}));
    // An empty band text is no band either.
    exec("UPDATE 车库临停计费标准 SET 时段计费标准 = '' WHERE 车库ID = 2");
    choose(form->Combo2[1], 1);
    EXPECT_EQ(gridRows(), QStringList{"||||0"});
}

TEST_F(TariffScreen, ItemNoLongerActiveLeavesTheItemEmpty)
{
    addTariff(1, "30|5|", "0503");
    openGarage(0);
    // 0503 is no longer active, so no name is found, Text5 stays empty, and the save is refused
    // for lack of an item.
    EXPECT_EQ(form->Text5->text(), "");
    form->Command3->click();
    EXPECT_EQ(boxes.texts(), QStringList{"请选择对应收费项目"});
}

TEST_F(TariffScreen, GarageWithoutTariffStartsEmptyWithTheEditorReady)
{
    addTariff(1, "30|5|{}60|3|夜间", "0502");
    openGarage(0);
    choose(form->Combo2[1], 1);
    EXPECT_EQ(tag(), "");
    EXPECT_EQ(gridRows(), QStringList{"||||0"});
    for (QLineEdit* box : {form->Text1, form->Text2, form->Text3})
        EXPECT_EQ(box->text(), "0");
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_EQ(form->Text5->text(), "");
    // With no tariff, the editor opens focused and empty on row 1, column 1.
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), 1);
    EXPECT_TRUE(form->Text4->isVisible());
    EXPECT_EQ(form->focusWidget(), form->Text4);
    EXPECT_EQ(form->Text4->text(), "");
    // It is placed over the cell: the cell's twips position, converted to pixels, plus the grid's
    // own position.
    EXPECT_EQ(form->Text4->x(), grid()->x() + Twips::toPx(grid()->CellLeft()));
    EXPECT_EQ(form->Text4->y(), grid()->y() + Twips::toPx(grid()->CellTop()));
    EXPECT_EQ(form->Text4->width(), Twips::toPx(grid()->CellWidth()));
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_TRUE(form->Command1->isEnabled());
    EXPECT_TRUE(form->Command3->isEnabled());
}

TEST_F(TariffScreen, EditingCellsWithEnter)
{
    openGarage(0);
    clickCell(1, 1);
    EXPECT_TRUE(form->Command2->isEnabled());
    // Letters are dropped in the number columns.
    form->Text4->clear();
    // The letter is filtered out of a number column as it is typed.
    typeText(form->Text4, "3a0");
    EXPECT_EQ(form->Text4->text(), "30");
    // Enter writes the cell, marks the row with RowData 1, moves to the next column and clears the
    // editor.
    QTest::keyClick(form->Text4, Qt::Key_Return);
    EXPECT_EQ(grid()->Col(), 2);
    EXPECT_EQ(form->Text4->text(), "");
    EXPECT_EQ(gridRows(), QStringList{"1|30|||1"});
    enter("5");
    EXPECT_EQ(grid()->Col(), 3);
    // Anything goes in 说明, and Enter leaves the editor there.
    enter("夜间a.b");
    EXPECT_EQ(grid()->Col(), 3);
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(form->Text4->text(), "夜间a.b");
    EXPECT_EQ(gridRows(), QStringList{"1|30|5|夜间a.b|1"});

    // Text left without Enter is lost when another cell is clicked.
    form->Text4->setText("丢失");
    clickCell(1, 1);
    // The editor reloads the clicked cell's text, and the note keeps its last entered value.
    EXPECT_EQ(form->Text4->text(), "30");
    EXPECT_EQ(grid()->TextMatrix(1, 3), "夜间a.b");
}

TEST_F(TariffScreen, EnterInTheNoteMarksAnEmptyRow)
{
    openGarage(0);
    form->Command1->click();
    ASSERT_EQ(grid()->Rows(), 2);
    clickCell(1, 3);
    // Enter with empty text still marks the row, so the save checks it and reports it incomplete.
    enter("");
    EXPECT_EQ(gridRows(), QStringList{"1||||1"});
    form->Text5->setText("0502 临时停车费");
    form->Command3->click();
    EXPECT_EQ(boxes.texts(), QStringList{"第1行的时段收费标准设置数据不完整，请核对！"});
}

TEST_F(TariffScreen, AddingBands)
{
    openGarage(0); // no tariff: one empty row
    // An unmarked last row is reused.
    form->Command1->click();
    EXPECT_EQ(grid()->Rows(), 2);
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(grid()->Col(), 1);
    // Delete turns on once a band row is current.
    EXPECT_TRUE(form->Command2->isEnabled());
    enter("30");
    enter("5");
    // A marked last row gets a new row after it.
    form->Command1->click();
    EXPECT_EQ(grid()->Rows(), 3);
    EXPECT_EQ(grid()->Row(), 2);
    EXPECT_EQ(grid()->Col(), 1);
    EXPECT_TRUE(form->Text4->isVisible());
    EXPECT_EQ(form->Text4->text(), "");
    EXPECT_EQ(gridRows(), (QStringList{"1|30|5||1", "||||0"}));
}

TEST_F(TariffScreen, DeletingRows)
{
    // Three bands, so the grid has 5 rows: the header, three bands and the spare row.
    addTariff(1, "30|5|a{}60|3|b{}90|2|c", "0502");
    openGarage(0);
    clickCell(2, 2);
    // Answering No keeps every row; the question names the current row, 2.
    boxes.answer(MsgBox::No);
    form->Command2->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "确认要删除第2行时段收费标准设置？");
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(grid()->Rows(), 5);
    EXPECT_TRUE(form->Command2->isEnabled());

    boxes.answer(MsgBox::Yes);
    form->Command2->click();
    // Band 3 moves up and is renumbered 2; delete turns off and the editor hides.
    EXPECT_EQ(gridRows(), (QStringList{"1|30|5|a|1", "2|90|2|c|1", "||||0"}));
    EXPECT_FALSE(form->Command2->isEnabled());
    EXPECT_TRUE(form->Text4->isHidden());

    // The only row is emptied instead of removed.
    choose(form->Combo2[1], 1);
    // Garage 2 has no tariff, so the editor is already on row 1, column 1.
    enter("45");
    enter("4");
    EXPECT_EQ(gridRows(), QStringList{"1|45|4||1"});
    boxes.answer(MsgBox::Yes);
    form->Command2->click();
    EXPECT_EQ(gridRows(), QStringList{"||||0"});
    // The header plus the emptied row.
    EXPECT_EQ(grid()->Rows(), 2);
}

TEST_F(TariffScreen, SaveRefusalsInOrderLeaveTheDatabaseAlone)
{
    openGarage(0);
    // Each click meets the next refusal in turn: no item, then only the spare row, then an empty
    // charge, still empty because "x" is filtered away, then a lone point, then '|' in the note,
    // then '{}' in the note.
    form->Command3->click();
    form->Text5->setText("0502 临时停车费");
    form->Command3->click(); // only the spare row
    enter("30");
    form->Command3->click(); // 标准 empty
    enter("x");              // filtered away: still empty
    form->Command3->click();
    clickCell(1, 2);
    enter(".");
    form->Command3->click();
    clickCell(1, 2);
    enter("5");
    enter("a|b");
    form->Command3->click();
    clickCell(1, 3);
    enter("早{}晚");
    form->Command3->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"请选择对应收费项目", "请设置时段收费标准", "第1行的时段收费标准设置数据不完整，请核对！",
                                          "第1行的时段收费标准设置数据不完整，请核对！", "第1行的时段收费标准设置数据不正确，请核对！",
                                          "第1行的说明不能包含“|”或“{}”，请修改！", "第1行的说明不能包含“|”或“{}”，请修改！"}));
    for (const RecordedBox& b : boxes.boxes) {
        EXPECT_EQ(b.title, "Bersala");
        EXPECT_EQ(b.icon, MsgBox::NoIcon);
        EXPECT_EQ(b.buttons, MsgBox::OKOnly);
    }
    // No row is written, and the grid keeps the last edit.
    EXPECT_TRUE(tariffs().isEmpty());
    EXPECT_EQ(gridRows(), QStringList{"1|30|5|早{}晚|1"});
}

TEST_F(TariffScreen, InsertThenUpdateTheSameRecord)
{
    openGarage(0);
    // Number boxes are reduced to their numeric part when saved: "12分" becomes 12, "abc" becomes
    // 0, and " 1.5" becomes 1.5.
    form->Text1->setText("12分");
    form->Text2->setText("abc");
    form->Text3->setText(" 1.5");
    form->Check1->setChecked(true);
    form->Text5->setText("0502 临时停车费");
    enter("30");
    enter("5");
    enter("");
    form->Command1->click();
    enter("60");
    enter("3");
    enter("夜间");
    // The spare row added here stays unmarked, so it is neither checked nor saved.
    form->Command1->click(); // a spare row that is not saved
    form->Command3->click();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // Stored: garage 1, free time 12, midnight flag 1, 计零点时间 0, cap 1.5, the bands built as
    // 30|5|{}60|3|夜间, and the item's code alone.
    EXPECT_EQ(tariffs(), QStringList{"1|12|1|0|1.5|30|5|{}60|3|夜间|0502"});
    const QString id = scalar("SELECT ID FROM 车库临停计费标准").toString();
    // Reloaded: the record's ID in the Tag and one spare row after the bands.
    EXPECT_EQ(tag(), id);
    EXPECT_EQ(form->Text1->text(), "12");
    EXPECT_EQ(gridRows(), (QStringList{"1|30|5||1", "2|60|3|夜间|1", "||||0"}));
    EXPECT_FALSE(form->Command2->isEnabled());

    form->Check1->setChecked(false);
    form->Text1->setText("20");
    clickCell(2, 2);
    enter("3.50");
    form->Command3->click();
    EXPECT_EQ(tariffs(), QStringList{"1|20|0|0|1.5|30|5|{}60|3.50|夜间|0502"});
    // The second save updates the same ID instead of inserting a row.
    EXPECT_EQ(scalar("SELECT ID FROM 车库临停计费标准").toString(), id);
}

TEST_F(TariffScreen, ARecordWrittenMeanwhileIsUpdatedNotDoubled)
{
    openGarage(0);
    ASSERT_EQ(tag(), "");
    addTariff(1, "10|1|", "0501"); // another operator saves first
    form->Text5->setText("0502 临时停车费");
    enter("30");
    enter("5");
    form->Command3->click();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // There is still only one row: the record found for garage 1 is overwritten with the screen's
    // values, and the Tag picks up its ID.
    EXPECT_EQ(tariffs(), QStringList{"1|0|0|0|0|30|5||0502"});
    EXPECT_EQ(tag(), scalar("SELECT ID FROM 车库临停计费标准").toString());
}

TEST_F(TariffScreen, QuotesAreStoredAsTyped)
{
    Seed::add(db(), Seed::FeeItem{.code = "05'9", .name = "引号'费"});
    openGarage(0);
    form->Text5->setText("05'9 引号'费");
    enter("30");
    enter("5");
    enter("O'Neil \"夜\"; --");
    form->Command3->click();
    // Quotes, a semicolon and a comment marker reach the note and the item code unchanged, and the
    // screen reloads them the same way.
    EXPECT_EQ(tariffs(), QStringList{"1|0|0|0|0|30|5|O'Neil \"夜\"; --|05'9"});
    EXPECT_EQ(form->Text5->text(), "05'9 引号'费");
    EXPECT_EQ(grid()->TextMatrix(1, 3), "O'Neil \"夜\"; --");
}

TEST_F(TariffScreen, DatabaseErrorsAreReported)
{
    openGarage(0);
    // Renaming the table makes both the save and the next load fail.
    exec("ALTER TABLE 车库临停计费标准 RENAME TO 临停旧表");
    form->Text5->setText("0502 临时停车费");
    enter("30");
    enter("5");
    form->Command3->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    // The information box names the failing table.
    EXPECT_TRUE(boxes.boxes[0].text.contains("车库临停计费标准")) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains(' '));

    // Choosing a garage: the load fails, and the screen stays unusable for saving.
    choose(form->Combo2[0], 0);
    choose(form->Combo2[1], 1);
    // The failed load adds a second box and leaves save disabled.
    EXPECT_EQ(boxes.boxes.size(), 2);
    EXPECT_FALSE(form->Command3->isEnabled());
}
