/*
 * Drives the vehicle-type screen CW车型设置 against a test database and checks what it shows, writes
 * and audits. Each fixture test logs in, plants 车型 rows through addType and opens the screen
 * through open(), as the main window does. It then clicks buttons and reads the screen back
 * through allowed(), types(), panel2() and audit(). The screen is in one mode at a time. In edit
 * mode Command1 reads 新增 and Command3 updates the selected row; in new-entry mode Command1 reads
 * 取消新增 and Command3 inserts. 限停 holds the ticked allowed types as names each followed by a comma,
 * or Null when none is ticked.
 */
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <memory>

#include "common/Sql.h"
#include "facilities/VehicleTypes.h"
#include "support/DbFixture.h"

namespace {

// The two kinds in Combo2's order; index 0 is the kind the screen opens on.
const QString kMotor = QStringLiteral("机动车");
const QString kNonMotor = QStringLiteral("非机动车");

class VehicleTypesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Later expectations of CZY_ID and of the audit's 代号 read E01 from this login.
        loginAs(QStringLiteral("E01"), QStringLiteral("D01"), QStringLiteral("P01"));
    }

    // Plants a row as if written earlier by another operator (CZY_ID 'OLD', interacted and Sc at
    // 1), so a later save by the screen shows in those columns. xianTing and colour may be
    // Sql::null() to store Null. The new ID is read back as MAX(ID).
    qint64 addType(const QString& name, const QString& kind, const QVariant& xianTing, const QVariant& colour)
    {
        exec(QStringLiteral("INSERT INTO 车型 (车型, 种类, 限停, 车牌颜色, interacted, Sc, CZY_ID) VALUES (?, ?, ?, ?, 1, 1, 'OLD')"),
             {name, kind, xianTing, colour});
        return scalar(QStringLiteral("SELECT MAX(ID) FROM 车型")).toLongLong();
    }

    // Opens the screen as the main window does: load, then activation.
    CW车型设置& open()
    {
        // Replaces any earlier screen, so the helpers below read the last one opened; the loop in
        // ModifyWithoutTouchingColourKeepsStoredColour depends on this.
        form = std::make_unique<CW车型设置>();
        form->Form_Load();
        form->Form_Activate();
        return *form;
    }

    // The allowed-types list, ticked entries marked "+".
    QStringList allowed() const
    {
        // For 轿车 ticked and 货车 not, this gives {"轿车+", "货车"}.
        QStringList out;
        for (int i = 0; i < form->List2->count(); ++i)
            out << form->List2->item(i)->text() +
                       (form->List2->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
        return out;
    }
    QStringList types() const
    {
        QStringList out;
        for (int i = 0; i < form->List1->count(); ++i)
            out << form->List1->item(i)->text();
        return out;
    }
    void tick(const QString& name, bool on = true)
    {
        // ASSERT_EQ in a void helper ends only this helper, not the test, when the name is missing
        // or listed twice.
        const auto found = form->List2->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Panel 2 of the status bar names the mode: 修正 in edit mode, 新增 in new-entry mode.
    QString panel2() const { return form->Panels[2]->text(); }
    QStringList audit()
    {
        // One string per audit row, its columns joined by '|', in the order the rows were written.
        return rows(
            QStringLiteral("SELECT 代号, 操作, 表名, 窗体 FROM 事务记录 ORDER BY rowid"));
    }

    std::unique_ptr<CW车型设置> form;
};

} // namespace

TEST(VehicleTypeRules, XianTingTextFromNames)
{
    struct Case {
        QStringList names;
        QVariant expected;
    } cases[] = {
        {{}, QVariant()},
        {{QStringLiteral("轿车")}, QStringLiteral("轿车,")},
        {{QStringLiteral("轿车"), QStringLiteral("货车"), QStringLiteral("客车")}, QStringLiteral("轿车,货车,客车,")},
    };
    for (const Case& c : cases) {
        // Null for no names, otherwise each name followed by a comma: three names give
        // "轿车,货车,客车,".
        const QVariant v = VehicleTypeRules::XianTingValue(c.names);
        if (c.expected.isValid())
            EXPECT_EQ(v.toString(), c.expected.toString());
        else
            EXPECT_TRUE(v.isNull()) << c.names.join(',').toStdString();
    }
    // Splitting keeps the empty part after the trailing comma, so two names give three parts.
    EXPECT_EQ(VehicleTypeRules::XianTingParts(QStringLiteral("轿车,货车,")),
              (QStringList{QStringLiteral("轿车"), QStringLiteral("货车"), QString()}));
}

TEST_F(VehicleTypesTest, ControlsAndCaptions)
{
    CW车型设置& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("车型设置"));
    // Controls are looked up by object name, so renaming one breaks these lookups.
    for (const char* n : {"Combo2", "List1", "Text1", "Combo1", "List2", "Command1", "Command2", "Command3", "Command4",
                          "StatusBar1"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromUtf8(n)), nullptr) << n;
    QStringList labels;
    for (QLabel* l : f.findChildren<QLabel*>())
        labels << l->text();
    for (const char* t : {"车种", "车型列表", "车型", "对应牌照颜色", "车位限停车型",
                          "车型是指日常生活中对不同车的习惯分类。如轿车、面包车、卡车、摩托车等等。"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(f.Command3->text(), QStringLiteral("确定"));
    EXPECT_EQ(f.Command2->text(), QStringLiteral("删除"));
    EXPECT_EQ(f.Command4->text(), QStringLiteral("退出"));
    QStringList kinds, colours;
    for (int i = 0; i < f.Combo2->count(); ++i)
        kinds << f.Combo2->itemText(i);
    for (int i = 0; i < f.Combo1->count(); ++i)
        colours << f.Combo1->itemText(i);
    EXPECT_EQ(kinds, (QStringList{kMotor, kNonMotor}));
    EXPECT_EQ(colours, (QStringList{"蓝色", "黄色", "白色", "黑色", "绿色"}));
    // The status panel is reachable under the object name StatusBar1.Panels(2) as well as through
    // Panels[2].
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("StatusBar1.Panels(2)")), f.Panels[2]);
}

TEST_F(VehicleTypesTest, KindWithoutTypesOpensInNewEntryMode)
{
    CW车型设置& f = open();
    // With no 车型 rows at all, the screen opens on the first kind in new-entry mode, with delete
    // off, 蓝色 preset and no box shown.
    EXPECT_EQ(f.Combo2->currentText(), kMotor);
    EXPECT_EQ(f.Command1->text(), QStringLiteral("取消新增"));
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Text1->text().isEmpty());
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("蓝色"));
    EXPECT_EQ(f.List1->count(), 0);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(VehicleTypesTest, OpeningShowsFirstTypeWithItsOwnColourAndTicks)
{
    addType("货车", kMotor, "轿车,货车,", "黄色");
    addType("轿车", kMotor, Sql::null(), "蓝色");
    addType("自行车", kNonMotor, "自行车,", Sql::null());
    CW车型设置& f = open();
    // Only the motor kind's rows are listed, in ID order; the non-motor row is left out.
    EXPECT_EQ(types(), (QStringList{"货车", "轿车"}));
    EXPECT_EQ(f.List1->currentRow(), 0);
    EXPECT_EQ(f.Text1->text(), QStringLiteral("货车"));
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("黄色")); // the activation does not preset blue
    // Ticks come from the shown row's 限停: "轿车,货车," ticks both entries, and List2 lists every type
    // of the kind.
    EXPECT_EQ(allowed(), (QStringList{"货车+", "轿车+"}));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("新增"));
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_EQ(panel2(), QStringLiteral("修正"));

    f.List1->setCurrentRow(1);
    EXPECT_EQ(f.Text1->text(), QStringLiteral("轿车"));
    // A Null 限停 ticks nothing.
    EXPECT_EQ(allowed(), (QStringList{"货车", "轿车"}));

    // Changing the kind reloads both lists with that kind's types and shows its first row.
    f.Combo2->setCurrentIndex(1);
    EXPECT_EQ(types(), (QStringList{"自行车"}));
    EXPECT_EQ(f.Combo1->currentIndex(), -1); // stored Null: no choice
    EXPECT_EQ(allowed(), (QStringList{"自行车+"}));

    // An empty kind after a shown one: new-entry mode, name emptied.
    exec("DELETE FROM 车型 WHERE 种类 = ?", {kNonMotor});
    // Activation rereads the table, so the deleted rows vanish and the now empty kind falls back
    // to new-entry mode with 蓝色 preset.
    f.Form_Activate();
    EXPECT_EQ(f.Command1->text(), QStringLiteral("取消新增"));
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Text1->text().isEmpty());
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("蓝色"));
}

TEST_F(VehicleTypesTest, NameBoxTakesFocusForANewEntry)
{
    // As the main window opens the screen: load before it is shown, activation after.
    form = std::make_unique<CW车型设置>();
    form->Form_Load();
    // Load alone does not move focus; the name box gets it only once the screen is shown and
    // activated.
    EXPECT_NE(form->focusWidget(), form->Text1);
    form->show();
    form->Form_Activate();
    EXPECT_EQ(form->focusWidget(), form->Text1);

    form->Text1->setText("轿车");
    form->Command3->click();
    // Focus is moved away first, so the check below proves that entering new-entry mode puts it
    // back on Text1.
    form->Command3->setFocus();
    form->Command1->click(); // edit mode -> new entry
    EXPECT_EQ(form->Command1->text(), QStringLiteral("取消新增"));
    EXPECT_EQ(form->focusWidget(), form->Text1);
}

TEST_F(VehicleTypesTest, AddWritesRowOwnTickedEntryAndAuditRow)
{
    const qint64 other = addType("轿车", kMotor, "轿车,", "蓝色");
    CW车型设置& f = open();
    // One second of slack on either side lets the stored updatedate be compared with the clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    f.Command1->click(); // edit mode -> new entry
    EXPECT_EQ(f.Command1->text(), QStringLiteral("取消新增"));
    EXPECT_EQ(panel2(), QStringLiteral("新增"));
    EXPECT_TRUE(f.Text1->text().isEmpty());
    // Entering new-entry mode clears every tick but keeps the kind's types listed.
    EXPECT_EQ(allowed(), (QStringList{"轿车"}));
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("蓝色"));

    f.Text1->setText("大货车");
    // Index 1 of Combo1 is 黄色.
    f.Combo1->setCurrentIndex(1);
    f.Command3->click();

    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join('\n').toStdString();
    const qint64 id = scalar("SELECT MAX(ID) FROM 车型").toLongLong();
    EXPECT_GT(id, other);
    // The new row ticks its own name ("大货车,") though nothing was ticked, has interacted and Sc at
    // 0 and records the logged-in operator.
    EXPECT_EQ(rows("SELECT 车型, 种类, 限停, 车牌颜色, interacted, Sc, CZY_ID FROM 车型 WHERE ID = ?", {id}),
              QStringList{"大货车|机动车|大货车,|黄色|0|0|E01"});
    const QDateTime written = scalar("SELECT updatedate FROM 车型 WHERE ID = ?", {id}).toDateTime();
    EXPECT_GE(written, before);
    EXPECT_LE(written, QDateTime::currentDateTime().addSecs(1));

    // The new type is appended to List1, carries its ID in Qt::UserRole and becomes the selection,
    // which returns the screen to edit mode.
    EXPECT_EQ(types(), (QStringList{"轿车", "大货车"}));
    EXPECT_EQ(f.List1->item(1)->data(Qt::UserRole).toLongLong(), id);
    EXPECT_EQ(f.List1->currentRow(), 1);
    EXPECT_EQ(allowed(), (QStringList{"轿车", "大货车+"}));
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("黄色"));
    EXPECT_EQ(f.Command1->text(), QStringLiteral("新增"));
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_EQ(panel2(), QStringLiteral("修正"));
    // One audit row per write, naming the written ID.
    EXPECT_EQ(audit(), QStringList{QStringLiteral("E01|新增记录 ID=%1|车型|车型设置").arg(id)});
}

TEST_F(VehicleTypesTest, AddIntoEmptyKindAndDuplicateNames)
{
    CW车型设置& f = open();
    f.Combo2->setCurrentIndex(1);
    // Two saves of the same name in the same kind both succeed: no check against duplicates is
    // made.
    for (int i = 0; i < 2; ++i) {
        f.Command1->click(); // after the first save: edit mode -> new entry
        f.Text1->setText("自行车");
        f.Command3->click();
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join('\n').toStdString();
    // Nothing is picked in Combo1, so both rows take the preset 蓝色.
    EXPECT_EQ(rows("SELECT 车型, 种类, 限停, 车牌颜色 FROM 车型 ORDER BY ID"),
              (QStringList{"自行车|非机动车|自行车,|蓝色", "自行车|非机动车|自行车,|蓝色"}));
    EXPECT_EQ(types(), (QStringList{"自行车", "自行车"}));
    EXPECT_EQ(audit().size(), 2);
}

TEST_F(VehicleTypesTest, CancelAddShowsSelectedTypeAgain)
{
    addType("轿车", kMotor, "轿车,", "白色");
    CW车型设置& f = open();
    f.Command1->click();
    f.Text1->setText("xx");
    // Cancelling discards the typed text and shows the selected row again from its stored name,
    // colour and ticks.
    f.Command1->click(); // 取消新增
    EXPECT_EQ(f.Command1->text(), QStringLiteral("新增"));
    EXPECT_EQ(panel2(), QStringLiteral("修正"));
    EXPECT_EQ(f.Text1->text(), QStringLiteral("轿车"));
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("白色"));
    EXPECT_EQ(allowed(), (QStringList{"轿车+"}));
    EXPECT_TRUE(f.Command2->isEnabled());
}

TEST_F(VehicleTypesTest, ModifyWritesTickedEntriesInListOrderWithNewName)
{
    const qint64 a = addType("轿车", kMotor, "轿车,", "蓝色");
    addType("货车", kMotor, "货车,", "黄色");
    addType("客车", kMotor, "客车,", "黄色");
    CW车型设置& f = open();
    ASSERT_EQ(f.Text1->text(), QStringLiteral("轿车"));

    // 客车 is ticked beside 轿车, which is already ticked from its stored 限停.
    tick("客车");
    f.Text1->setText("小轿车");
    // Index 4 of Combo1 is 绿色.
    f.Combo1->setCurrentIndex(4);
    f.Command3->click();

    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join('\n').toStdString();
    // 限停 follows List2's order, with the renamed type's entry under its new name, giving
    // "小轿车,客车,"; interacted is cleared to 0.
    EXPECT_EQ(rows("SELECT 车型, 种类, 限停, 车牌颜色, interacted, Sc, CZY_ID FROM 车型 WHERE ID = ?", {a}),
              QStringList{"小轿车|机动车|小轿车,客车,|绿色|0|1|E01"}); // Sc is left as it was
    EXPECT_LE(qAbs(scalar("SELECT updatedate FROM 车型 WHERE ID = ?", {a}).toDateTime().secsTo(
                  QDateTime::currentDateTime())),
              2);
    // Both lists rename the entry in place and keep their order.
    EXPECT_EQ(types(), (QStringList{"小轿车", "货车", "客车"}));
    EXPECT_EQ(allowed(), (QStringList{"小轿车+", "货车", "客车+"}));
    EXPECT_EQ(audit(), QStringList{QStringLiteral("E01|修改记录 ID=%1|车型|车型设置").arg(a)});

    // Nothing ticked: Null, no restriction.
    tick("小轿车", false);
    tick("客车", false);
    f.Command3->click();
    // rows() renders a Null column as "<null>", which tells it apart from an empty text.
    EXPECT_EQ(rows("SELECT 限停 FROM 车型 WHERE ID = ?", {a}), QStringList{"<null>"});
}

TEST_F(VehicleTypesTest, ModifyWithoutTouchingColourKeepsStoredColour)
{
    // stored is the planted 车牌颜色, shownIndex the Combo1 index shown for it (-1 for no choice),
    // saved the text read back after an untouched save.
    struct Case {
        QVariant stored;
        int shownIndex;
        QString saved;
    } cases[] = {
        {QStringLiteral("黑色"), 3, QStringLiteral("黑色")},
        {Sql::null(), -1, QString()},
        {QStringLiteral("紫色"), -1, QString()},
    };
    // 黑色 is item 3 and is written back unchanged; Null and 紫色, which Combo1 does not list, show no
    // choice and come back as an empty text rather than "<null>".
    for (const Case& c : cases) {
        // Each pass starts from an empty table and reopens the screen, replacing the previous one.
        exec("DELETE FROM 车型");
        const qint64 id = addType("轿车", kMotor, "轿车,", c.stored);
        CW车型设置& f = open();
        EXPECT_EQ(f.Combo1->currentIndex(), c.shownIndex);
        f.Form_Activate(); // a later activation does not preset the colour either
        EXPECT_EQ(f.Combo1->currentIndex(), c.shownIndex);
        f.Command3->click();
        EXPECT_EQ(rows("SELECT 车牌颜色 FROM 车型 WHERE ID = ?", {id}), QStringList{c.saved});
    }
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(VehicleTypesTest, RenameLeavesOtherTypesXianTing)
{
    const qint64 a = addType("轿车", kMotor, "轿车,货车,", "蓝色");
    const qint64 b = addType("货车", kMotor, "货车,", "黄色");
    CW车型设置& f = open();
    // Row 1 is 货车, the row b.
    f.List1->setCurrentRow(1);
    f.Text1->setText("重型货车");
    f.Command3->click();
    EXPECT_EQ(rows("SELECT 车型, 限停 FROM 车型 WHERE ID = ?", {b}), QStringList{"重型货车|重型货车,"});
    // Renaming b does not rewrite a's 限停, which still names 货车.
    EXPECT_EQ(rows("SELECT 限停 FROM 车型 WHERE ID = ?", {a}), QStringList{"轿车,货车,"});

    // The old name no longer matches an entry: shown unticked, dropped at the next save.
    f.List1->setCurrentRow(0);
    EXPECT_EQ(allowed(), (QStringList{"轿车+", "重型货车"}));
    f.Command3->click();
    // Saving a rebuilds 限停 from the ticks alone, so the stale 货车 entry is dropped.
    EXPECT_EQ(rows("SELECT 限停 FROM 车型 WHERE ID = ?", {a}), QStringList{"轿车,"});
}

// An empty name, or one with "," (which separates the names in 限停: "a,b"
// would be stored as "a,b," and read back as the types "a" and "b"), is
// refused whether a type is modified or added.
TEST_F(VehicleTypesTest, EmptyNameOrNameWithListSeparatorIsRefused)
{
    struct Case {
        const char* typed;
        const char* message;
        MsgBox::Icon icon;
    };
    // The two refusals differ only in text and icon.
    const Case cases[] = {
        {"", "请输入车型和种类", MsgBox::NoIcon},
        {"a,b", "车型不能包含“,”，请修改！", MsgBox::Information},
    };
    addType("轿车", kMotor, "轿车,", "蓝色");
    for (const Case& c : cases) {
        CW车型设置& f = open();
        // The same screen tries the modify path first, then Command1 moves it into new-entry mode
        // for the add path.
        for (bool adding : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (adding ? " adding" : " modifying"));
            if (adding)
                f.Command1->click();
            // Clearing before each try makes the one box counted belong to this save.
            boxes.clear();
            f.Text1->setText(QString::fromUtf8(c.typed));
            f.Command3->click();
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Bersala"));
            EXPECT_EQ(boxes.boxes[0].icon, c.icon);
            EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
        }
    }
    // Neither refusal wrote, listed or audited anything.
    EXPECT_EQ(rows("SELECT 车型, 限停 FROM 车型"), QStringList{"轿车|轿车,"});
    EXPECT_EQ(types(), QStringList{"轿车"});
    EXPECT_TRUE(audit().isEmpty());
}

TEST_F(VehicleTypesTest, DeleteAsksFirst)
{
    const qint64 a = addType("轿车", kMotor, "轿车,货车,", "蓝色");
    const qint64 b = addType("货车", kMotor, "货车,", "黄色");
    CW车型设置& f = open();
    f.List1->setCurrentRow(1);

    // boxes.answer scripts the reply to the next question; No leaves the table, the list and the
    // delete button as they were.
    boxes.answer(MsgBox::No);
    f.Command2->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("是否要删除 货车车型设置？"));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Bersala"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车型").toInt(), 2);
    EXPECT_EQ(types(), (QStringList{"轿车", "货车"}));
    EXPECT_TRUE(f.Command2->isEnabled());

    boxes.answer(MsgBox::Yes);
    f.Command2->click();
    EXPECT_EQ(boxes.boxes.size(), 2);
    // Only b is gone: a's 限停 still names 货车, as a delete does not touch other rows' entries.
    EXPECT_EQ(rows("SELECT ID, 限停 FROM 车型"), QStringList{QStringLiteral("%1|轿车,货车,").arg(a)});
    EXPECT_EQ(audit(), QStringList{QStringLiteral("E01|删除记录 ID=%1|车型|车型设置").arg(b)});
    EXPECT_EQ(types(), QStringList{"轿车"});
    EXPECT_EQ(allowed(), QStringList{"轿车"});
    // After a delete nothing is selected, the name is cleared and delete is disabled, yet the
    // screen stays in edit mode while types remain.
    EXPECT_EQ(f.List1->currentRow(), -1);
    EXPECT_TRUE(f.List1->selectedItems().isEmpty());
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Text1->text().isEmpty());
    EXPECT_EQ(f.Command1->text(), QStringLiteral("新增"));

    // Deleting the last one leaves the new-entry caption.
    f.List1->setCurrentRow(0);
    EXPECT_EQ(f.Text1->text(), QStringLiteral("轿车"));
    boxes.answer(MsgBox::Yes);
    f.Command2->click();
    EXPECT_EQ(f.List1->count(), 0);
    // With the kind emptied, the screen falls back to new-entry mode.
    EXPECT_EQ(f.Command1->text(), QStringLiteral("取消新增"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 车型").toInt(), 0);
}

TEST_F(VehicleTypesTest, SaveInEditModeAfterDeleteWritesNothing)
{
    addType("轿车", kMotor, "轿车,", "蓝色");
    addType("货车", kMotor, "货车,", "黄色");
    CW车型设置& f = open();
    // Nothing is selected by hand, so this deletes the first-listed row, 轿车, and leaves 货车
    // unselected.
    boxes.answer(MsgBox::Yes);
    f.Command2->click();
    boxes.clear();
    const QStringList before = rows("SELECT * FROM 车型");
    const QStringList auditBefore = audit();

    f.Text1->setText("客车");
    // A save in edit mode with no row selected shows the 381 error box and writes neither a row
    // nor an audit entry.
    f.Command3->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("出现错误(381) 无效的属性数组索引"));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Bersala"));
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(rows("SELECT * FROM 车型"), before);
    EXPECT_EQ(audit(), auditBefore);
    EXPECT_EQ(types(), QStringList{"货车"});
}

TEST_F(VehicleTypesTest, FailedWriteLeavesListsAndReportsError)
{
    const qint64 a = addType("轿车", kMotor, "轿车,", "蓝色");
    CW车型设置& f = open();
    // These triggers make every later write to 车型 fail with the message 'refused', which ends the
    // error box's text.
    exec("CREATE TRIGGER no_update BEFORE UPDATE ON 车型 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    exec("CREATE TRIGGER no_insert BEFORE INSERT ON 车型 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    exec("CREATE TRIGGER no_delete BEFORE DELETE ON 车型 BEGIN SELECT RAISE(ABORT, 'refused'); END");

    f.Text1->setText("小轿车");
    // A failed update leaves both lists and the ticks as they were shown.
    f.Command3->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("出现错误("))) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(QStringLiteral(") refused"))) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Bersala"));
    EXPECT_EQ(types(), QStringList{"轿车"});
    EXPECT_EQ(allowed(), QStringList{"轿车+"});

    f.Command1->click();
    f.Text1->setText("货车");
    // A failed insert adds nothing to List1 and keeps new-entry mode, so the entry can be saved
    // again.
    f.Command3->click();
    EXPECT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(types(), QStringList{"轿车"});
    EXPECT_EQ(f.Command1->text(), QStringLiteral("取消新增"));

    // Leaving new-entry mode reselects 轿车, so the delete below targets a.
    f.Command1->click();
    boxes.answer(MsgBox::Yes);
    f.Command2->click();
    EXPECT_EQ(boxes.boxes.size(), 4); // the question and the error
    EXPECT_TRUE(boxes.boxes[3].text.startsWith(QStringLiteral("出现错误(")));
    EXPECT_EQ(types(), QStringList{"轿车"});
    // A failed delete keeps the row listed and selected.
    EXPECT_EQ(f.List1->currentRow(), 0);

    EXPECT_EQ(rows("SELECT ID, 车型 FROM 车型"), QStringList{QStringLiteral("%1|轿车").arg(a)});
    EXPECT_TRUE(audit().isEmpty());
}

TEST_F(VehicleTypesTest, TypeDeletedElsewhereIsNotReportedAsSaved)
{
    addType("轿车", kMotor, "轿车,", "蓝色");
    CW车型设置& f = open();
    // The row vanishes behind the screen, which still lists it.
    exec("DELETE FROM 车型");
    f.Text1->setText("小轿车");
    f.Command3->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    // The update finds no row and reports error 3021 instead of a success, leaving the list and
    // the audit untouched.
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("出现错误(3021) ")));
    EXPECT_EQ(types(), QStringList{"轿车"});
    EXPECT_TRUE(audit().isEmpty());
}

TEST_F(VehicleTypesTest, MissingTableShowsLoadErrorInOwnWording)
{
    // Without the table the screen cannot load its types; at least one box appears, and every box
    // carries the error prefix and the Bersala title.
    exec("DROP TABLE 车型");
    open();
    ASSERT_FALSE(boxes.boxes.isEmpty());
    for (const RecordedBox& b : boxes.boxes) {
        EXPECT_TRUE(b.text.startsWith(QStringLiteral("出现错误("))) << b.text.toStdString();
        EXPECT_EQ(b.title, QStringLiteral("Bersala"));
    }
}
