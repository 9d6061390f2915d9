// Random input over every built screen, as a careless operator would give
// it: buttons, lists, boxes, grid cells and the menus, with every message
// box answered at random. Nothing may crash, no box may wait with a
// transaction open, and the demo database must end as consistent as it began.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/screens.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "platform/FlexGrid.h"
#include "platform/Settings.h"
#include "shell/MDIForm1.h"
#include "support/DbFixture.h"
#include "support/GridClick.h"

namespace {

// Answers every box at random; a box with a transaction open fails the test.
class RandomBoxes final : public MsgBox::Backend {
public:
    // The answers draw from the test's own generator, so the same seed gives the same box answers
    // along with the same actions.
    explicit RandomBoxes(QRandomGenerator& random) : random_(random) {}
    // Every box, answered or not, is counted; the test expects at least one.
    int shown = 0;
    // The open transaction check comes before the answer, so a box raised inside a transaction is
    // reported even though the run goes on.
    MsgBox::Result show(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon, const QString&) override
    {
        check(text);
        ++shown;
        if (qEnvironmentVariableIsSet("MONKEY_TRACE"))
            std::printf("box: %s\n", qPrintable(text.left(60)));
        // The row is chosen by the numeric buttons value, so each row must stand at the index of
        // the button set it answers. A caller may only ever pick among the buttons its box shows.
        static const QList<QList<MsgBox::Result>> choices = {
            {MsgBox::OK},
            {MsgBox::OK, MsgBox::Cancel},
            {MsgBox::Abort, MsgBox::Retry, MsgBox::Ignore},
            {MsgBox::Yes, MsgBox::No, MsgBox::Cancel},
            {MsgBox::Yes, MsgBox::No},
            {MsgBox::Retry, MsgBox::Cancel},
        };
        // YesNoDefaultNo offers the same answers as YesNo, so it is folded onto that row.
        const auto& c = choices[int(buttons == MsgBox::YesNoDefaultNo ? MsgBox::YesNo : buttons)];
        return c[random_.bounded(int(c.size()))];
    }
    // File dialogs are checked like boxes and then give an empty name.
    QString openFileName(const QString& caption, const QString&, const QString&) override { return check(caption), QString(); }
    QString saveFileName(const QString& caption, const QString&, const QString&) override { return check(caption), QString(); }
    // Half the prompts are confirmed and half are cancelled. The text is either the offered
    // default or "1", independent of ok.
    QString inputBox(const QString& prompt, const QString&, const QString& defaultText, bool* ok, int) override
    {
        check(prompt);
        *ok = random_.bounded(2) == 0;
        return random_.bounded(2) ? defaultText : QStringLiteral("1");
    }

private:
    // ADD_FAILURE records the failure without stopping the run, so one bad box does not hide later
    // ones.
    static void check(const QString& what)
    {
        if (Sql::Transaction::anyOpen())
            ADD_FAILURE() << "shown while a transaction is open: " << what.toStdString();
    }
    QRandomGenerator& random_;
};

// These are texts a field may receive: empty, signs, month codes, a day that does not exist, the
// whitelist message's reserved characters, a number too long for most columns, a quote-bearing
// text, padded blanks and a line break.
const QStringList kTexts = {"", "0", "1", "-1", "3", "202401", "202412", "200512", "2024/5/31", "2024-02-30", "abc",
                            "粤B12345", "‖", "{x=1}", "99999999999999999", "0.10", "12.345", "13812345678",
                            "440101199001010011", "'; DROP TABLE WYZJ;--", "  A01 ", "\r\n"};

// Every screen a menu opens (关于软件 has nothing to enter).
const QStringList kScreens = {"车型设置", "车库设置", "临停计费标准设置", "车位设置", "定期用户登记", "接口设置", "停车费用应收生成",
                               "停车费收费", "停车费优惠签报", "停车费优惠签报审批", "停车费优惠签报审批路径设置",
                               "车位应收帐款收款情况", "车位收款明细统计"};

class MonkeyTest : public DbTest {
protected:
    // The two category tables are emptied before the demo data is loaded. A blank gateway host
    // makes every whitelist send fail before any socket is opened, so the run never waits on the
    // network.
    void SetUp() override
    {
        DbTest::SetUp();
        exec("DELETE FROM 职能部门类别");
        exec("DELETE FROM 岗位类别");
        Schema::loadDemo(db());
        // No gateway: a whitelist message fails at once.
        Settings::put("Tolvane", "WhitelistHost", "");
        RegisterScreens();
        loginAs("1002", "D01", "P02");
        main = new MDIForm1;
        main->show();
    }
    // The window goes first, so its own teardown still finds the box backend. The test's
    // RandomBoxes is gone by now, so the fixture's backend takes its place again.
    void TearDown() override
    {
        // The main window may already have closed during the run; the QPointer then holds null,
        // and deleting null does nothing.
        delete main.data();
        MsgBox::setBackend(&boxes);
        DbTest::TearDown();
    }
    // Only a leaf menu action opens a screen, so actions that carry a submenu are skipped. A name
    // with no action gives nullptr, which the test's ASSERT_TRUE stops on.
    QAction* screen(const QString& name) const
    {
        for (QAction* a : main->menuBar()->findChildren<QAction*>())
            if (a->objectName() == name && !a->menu())
                return a;
        return nullptr;
    }
    // What a careless operator could break: each query counts offending rows.
    QStringList damage()
    {
        QStringList out;
        const QList<std::pair<const char*, const char*>> checks = {
            {"two registrations in force on one space",
             "SELECT COUNT(*) FROM (SELECT 1 FROM 车位申请登记表 WHERE 注销日期 IS NULL AND 车位编号 IS NOT NULL "
             "GROUP BY 管理处, 车库编号, 车位编号 HAVING COUNT(*) > 1)"},
            {"a space linked to no registration in force",
             "SELECT COUNT(*) FROM 车位说明表 s LEFT JOIN 车位申请登记表 r ON r.登记ID = s.DJ_ID "
             "WHERE s.DJ_ID IS NOT NULL AND (r.登记ID IS NULL OR r.注销日期 IS NOT NULL)"},
            {"a fee row of no registration",
             "SELECT COUNT(*) FROM 车位收费项目表 f LEFT JOIN 车位申请登记表 r ON r.登记ID = f.登记ID WHERE r.登记ID IS NULL"},
            {"a receivable twice",
             "SELECT COUNT(*) FROM (SELECT 1 FROM WYZJ GROUP BY DJ_ID, CW_ID, ZJ_CNY, ZJ_LX HAVING COUNT(*) > 1)"},
            {"a receivable of no payer", "SELECT COUNT(*) FROM WYZJ WHERE DJ_ID IS NULL AND CW_ID IS NULL"},
        };
        // Each query counts offending rows, so 0 means sound. A nonzero count is reported as
        // "what: n", so a comparison against the starting state shows which rule broke and by how
        // much.
        for (const auto& [what, sql] : checks) {
            const int n = scalar(QString::fromUtf8(sql)).toInt();
            if (n != 0)
                out << QStringLiteral("%1: %2").arg(QString::fromUtf8(what)).arg(n);
        }
        // SQLite's integrity_check answers the single text "ok" when it finds nothing wrong.
        const QString integrity = scalar("PRAGMA integrity_check").toString();
        if (integrity != "ok")
            out << "integrity: " + integrity;
        return out;
    }
    // Now and then the operator does something whole, so that rows are
    // written and cancelled, not only refused: an entry filled as the checks
    // want it and stored, a receivable run over a few months.
    void purposeful(QWidget* screen, QRandomGenerator& random)
    {
        const auto box = [&](const char* name) { return screen->findChild<QLineEdit*>(QString::fromUtf8(name)); };
        // Like an operator, this touches only boxes that are enabled and writable, and clicks only
        // visible, enabled buttons. A missing widget is silently passed over.
        const auto set = [&](const char* name, const QString& text) {
            if (QLineEdit* e = box(name); e && e->isEnabled() && !e->isReadOnly())
                e->setText(text);
        };
        const auto click = [&](const char* name) {
            if (auto* b = screen->findChild<QAbstractButton*>(QString::fromUtf8(name)); b && b->isVisible() && b->isEnabled())
                b->click();
        };
        if (screen->objectName() == "CW定期车位登记") {
            QWidget* entry = screen->findChild<QWidget*>("Picture3");
            // The entry boxes are filled only while the entry panel is shown; otherwise nothing is
            // done this time.
            if (!entry || !entry->isVisible())
                return;
            set("Text1(1)", QStringLiteral("粤B%1").arg(random.bounded(10000, 99999)));
            set("Text1(2)", QStringLiteral("车主%1").arg(random.bounded(100)));
            set("Text1(3)", QStringLiteral("139%1").arg(random.bounded(10000000, 99999999)));
            set("Text1(4)", "440101199001010011");
            set("Text1(6)", QStringLiteral("2024/%1/1").arg(random.bounded(1, 13)));
            for (const char* name : {"Combo3", "Combo1"})
                if (auto* c = screen->findChild<QComboBox*>(name); c && c->isEnabled() && c->count() > 0)
                    c->setCurrentIndex(random.bounded(c->count()));
            // random.bounded(3) is nonzero two times in three, so Command1(0) is clicked twice as
            // often as Command1(3).
            click(random.bounded(3) ? "Command1(0)" : "Command1(3)");
        } else if (screen->objectName() == "CW表单生成") {
            set("Text2(0)", "202401");
            set("Text2(1)", QStringLiteral("2024%1").arg(random.bounded(1, 7), 2, 10, QLatin1Char('0')));
            click("Check1");
            click("Check2");
            click("Command1(0)");
        }
    }
    QPointer<MDIForm1> main;
};

TEST_F(MonkeyTest, RandomInputOverEveryScreenBreaksNothing)
{
    // The damage is compared with the starting state, not with an empty list, so a flaw already in
    // the demo data does not fail the test.
    const QStringList before = damage();
    // MONKEY_SEED runs another sequence; the default one is the test's.
    const quint32 seed = qEnvironmentVariableIsSet("MONKEY_SEED") ? quint32(qEnvironmentVariableIntValue("MONKEY_SEED")) : 19;
    QRandomGenerator random(seed);
    RandomBoxes answers(random);
    MsgBox::setBackend(&answers);
    // A dialog or popup menu that waits for its own answer is closed at once.
    QTimer closer;
    // Every 10 ms, an open popup is closed before a modal dialog, because a popup may stand over a
    // dialog that also waits.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        else if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(10);

    int actions = 0;
    // The loop stops early if the main window itself was closed by some action.
    for (int step = 0; step < 2500; ++step) {
        if (!main)
            break;
        // A new screen is opened every 150 steps, and whenever none is open. The action is enabled
        // first, so a screen the menu would keep disabled is still reached.
        if (step % 150 == 0 || main->mdiArea()->subWindowList().isEmpty()) {
            QAction* entry = screen(kScreens[random.bounded(int(kScreens.size()))]);
            ASSERT_TRUE(entry);
            entry->setEnabled(true);
            entry->trigger();
            QApplication::processEvents();
            continue;
        }
        // Without an active subwindow, this step only activates the next one.
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        if (!sub) {
            main->mdiArea()->activateNextSubWindow();
            continue;
        }
        // One step in twelve on average completes a real entry or receivable run, so stored rows
        // are also exercised.
        if (random.bounded(12) == 0) {
            purposeful(sub->widget(), random);
            QApplication::processEvents();
            ASSERT_FALSE(Sql::Transaction::anyOpen()) << "a transaction left open";
            continue;
        }
        QList<QWidget*> targets;
        for (QWidget* w : sub->widget()->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled()
                && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)
                    || qobject_cast<FlexGrid*>(w) || qobject_cast<QListWidget*>(w)))
                targets << w;
        if (targets.isEmpty())
            continue;
        // An action may destroy the widget it was sent to, so the target is held through a
        // QPointer and checked before each further use.
        QPointer<QWidget> w = targets[random.bounded(int(targets.size()))];
        ++actions;
        if (qEnvironmentVariableIsSet("MONKEY_TRACE"))
            std::printf("act %s on %s of %s\n", w->metaObject()->className(), qPrintable(w->objectName()),
                        qPrintable(sub->widget()->objectName()));
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable() && random.bounded(3) == 0)
                c->setCurrentText(kTexts[random.bounded(int(kTexts.size()))]);
            else
                c->setCurrentIndex(random.bounded(c->count() + 1) - 1);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Typed as an operator types: a read-only box takes nothing, and
            // the box's key handling sees every character.
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            for (const QChar ch : kTexts[random.bounded(int(kTexts.size()))]) {
                if (!w)
                    break;
                // Each character arrives as text with an unknown key code, so the box's own key
                // handling and validators decide what it takes.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(e, &press);
            }
            // Half the time Return follows, which some boxes treat as confirming the entry.
            if (random.bounded(2) && w)
                QTest::keyClick(e, Qt::Key_Return);
        } else if (auto* g = qobject_cast<FlexGrid*>(w)) {
            // A cell clicked with the mouse: never a fixed (title) row or column.
            if (g->Rows() > g->FixedRows() && g->Cols() > g->FixedCols()) {
                // For example, with 5 rows and 1 fixed row, bounded(4) gives 0 to 3, so the row
                // clicked is 1 to 4.
                const int row = g->FixedRows() + random.bounded(g->Rows() - g->FixedRows());
                const int col = g->FixedCols() + random.bounded(g->Cols() - g->FixedCols());
                GridClick::click(g, row, col);
                // A quarter of the clicks also raise a double click, but only if the click left
                // the grid alive.
                if (w && random.bounded(4) == 0)
                    emit g->DblClick();
            }
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            if (l->count() > 0) {
                QListWidgetItem* item = l->item(random.bounded(l->count()));
                l->setCurrentItem(item);
                // A checkable item is toggled as well as selected, so check-driven handlers run
                // too.
                if (item->flags() & Qt::ItemIsUserCheckable)
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            }
        }
        // Queued events are run first, so a transaction still open afterwards was left open by the
        // action itself.
        QApplication::processEvents();
        ASSERT_FALSE(Sql::Transaction::anyOpen()) << "a transaction left open";
    }
    closer.stop();
    // Besides the unchanged damage, the run must have acted more than 1000 times and raised at
    // least one box. This shows that the screens were actually reached rather than skipped.
    EXPECT_GT(actions, 1000);
    EXPECT_GT(answers.shown, 0);
    EXPECT_EQ(damage(), before);
    if (qEnvironmentVariableIsSet("MONKEY_SEED"))
        std::printf("seed %u: %d actions, %d boxes, %d registrations, %d fee rows, %d receivables\n", seed, actions,
                    answers.shown, scalar("SELECT COUNT(*) FROM 车位申请登记表").toInt(),
                    scalar("SELECT COUNT(*) FROM 车位收费项目表").toInt(), scalar("SELECT COUNT(*) FROM WYZJ").toInt());
}

} // namespace
