/*
 * Tests MDIForm1, the main window: its menus, the rights that enable menu entries per post,
 * single-instance screens from RegisterScreen and OpenScreen, log-off, exit and re-login, the
 * status line, and errors escaping handlers. The fixture seeds two employees and two offices and
 * points the program folder at the test directory. grant() writes rights rows, loginAs sets the
 * login state, and open() builds and shows the window, which applies the rights as it is built.
 * Small ChildForm subclasses serve as screens. Modal re-login dialogs are answered by
 * DialogAnswer, and message boxes are collected and answered through boxes.
 */
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <stdexcept>

#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "shell/ChildForm.h"
#include "shell/MDIForm1.h"
#include "shell/Offices.h"
#include "shell/AuditRight.h"
#include "shell/frmLogin.h"
#include "support/Seed.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/FakeWindowActivator.h"

namespace {

// Entries enabled whatever the post's rights, unless a rights row switches one off.
const QStringList kAlwaysOn = {"注销", "关于", "关于软件", "联系我们", "退出", "退出系统", "其它模块"};
// Entries enabled only by a rights row. enabledMenus() walks this list after kAlwaysOn, so
// expected lists are written in that order.
const QStringList kRightsMenus = {"TolvaneT", "停车费收费", "定期用户登记", "停车费用应收生成", "停车费优惠签报", "停车费结帐处理",
                                  "停车费优惠签报审批", "停车统计报表", "车位应收帐款收款情况", "车位收款明细统计", "设置", "车位设置",
                                  "车库设置", "临停计费标准设置", "接口设置", "车型设置", "停车费优惠签报审批路径设置"};

class Probe : public ChildForm {
public:
    explicit Probe(const QString& title = "探针") { setWindowTitle(title); }
    // Counts loads, so a test can check that reopening a screen does not load it again.
    void Form_Load() override { ++loads; }
    int loads = 0;
};

// A screen waiting for a payment it asked for: it closes only as the
// operator says, asked as the request host asks.
class WaitingProbe : public ChildForm {
public:
    WaitingProbe() : inFlight(this, "扫码支付"), closes(this) {}
    Exchange::InFlight inFlight;
    Exchange::OwnerCloses closes;
};

// A screen of one size, as the tariff screen.
class FixedProbe : public Probe {
public:
    explicit FixedProbe(QSize size) : Probe("定尺寸") { resize(size); }
    // Returning true makes OpenScreen open the screen at its own size, centred and not maximised.
    bool FixedSize() const override { return true; }
};

// A screen whose load fails.
class FailingProbe : public ChildForm {
public:
    explicit FailingProbe(std::function<void()> fail) : fail_(std::move(fail)) {}
    // The failure is raised from within OpenScreen's load step, so it escapes OpenScreen.
    void Form_Load() override { fail_(); }

private:
    std::function<void()> fail_;
};

// Records the web addresses the program opens.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // The slot's name matches the "open" string given to setUrlHandler.
    void open(const QUrl& url) { opened << url; }
};

class MainWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        addEmployee("1002", "王强", "1234");
        addPost("1002", "P02", "东区主管", "D01", "东区管理处", true);
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区管理处", .dept = "D02"});
        Seed::add(db(), Seed::Office{.name = "东区管理处"});
        // Command.Dll is written into this folder; TearDown resets it.
        SetProgramFolder(dir.path());
    }
    void TearDown() override
    {
        // The QPointer is null if the window is already gone, and deleting null does nothing.
        delete main.data();
        SetProgramFolder({});
        DbTest::TearDown();
    }
    void grant(const QString& group, const QString& post, const QString& form, int popedom)
    {
        // Adds an authorising row for the group and post only once. Then it adds one
        // GroupPrivilege row per form, where Popedom 1 enables the entry and 0 switches it off.
        if (scalar("SELECT COUNT(*) FROM 岗位权限设置 WHERE 组代号 = ? AND 岗位代号 = ?", {group, post}).toInt() == 0)
            exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES (?, ?, 1)", {group, post});
        exec("INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES (?, ?, ?)", {group, form, popedom});
    }
    MDIForm1* open()
    {
        // Built after any loginAs and grant calls in the test, because the rights are read as the
        // window is built.
        main = new MDIForm1;
        main->show();
        return main;
    }
    // A menu entry's action as the menu bar holds it; an empty entry names
    // the top menu's own action.
    QAction* menuEntry(const QString& top, const QString& entry = {}) const
    {
        // Matches by objectName, not by caption. A missing entry records a test failure and
        // returns null.
        for (QAction* t : main->menuBar()->actions()) {
            if (t->objectName() != top)
                continue;
            if (entry.isEmpty())
                return t;
            if (t->menu())
                for (QAction* a : t->menu()->actions())
                    if (a->objectName() == entry)
                        return a;
        }
        ADD_FAILURE() << "no menu entry " << top.toStdString() << "/" << entry.toStdString();
        return nullptr;
    }
    QStringList enabledMenus() const
    {
        QStringList out;
        for (const QString& n : kAlwaysOn + kRightsMenus)
            if (main->MenuControl(n)->isEnabled())
                out << n;
        return out;
    }
    // Answers the modal re-login dialog once it is up.
    static DialogAnswer<frmLogin> reLoginLater(const QString& user, const QString& password)
    {
        // Runs once the modal frmLogin is up. It checks that this is a re-login with an empty user
        // box, then logs in.
        return DialogAnswer<frmLogin>([user, password](frmLogin* dlg) {
            EXPECT_EQ(dlg->Tag, "切换");
            EXPECT_TRUE(dlg->TxtUser->text().isEmpty());
            dlg->TxtUser->setText(user);
            dlg->txtPassword->setText(password);
            dlg->cmdOK->click();
        });
    }
    QPointer<MDIForm1> main;
};

TEST_F(MainWindowTest, MenusStandInOrderWithTheirCaptions)
{
    open();
    EXPECT_EQ(main->windowTitle(), "Tolvane");
    EXPECT_EQ(main->MenuControl("TolvaneT")->text(), "Tolvane");
    QStringList entries;
    for (QAction* a : main->findChild<QMenu*>("TolvaneT")->actions())
        entries << a->objectName() + "=" + a->text();
    // The separators are plain lines, without a caption beside them.
    EXPECT_EQ(entries, QStringList({"停车费收费=停车费收费", "外部请求核对=外部请求核对", "定期用户登记=定期用户登记", "H3=", "停车费用应收生成=停车费用应收生成",
                                    "停车费优惠签报=停车费优惠签报", "H20110829=", "停车费结帐处理=停车费结帐处理", "H20170622=",
                                    "停车费优惠签报审批=停车费优惠签报审批"}));
    // The separators keep object names but have no caption.
    for (const char* separator : {"H3", "H20110829", "H20170622"})
        EXPECT_TRUE(main->MenuControl(separator)->isSeparator()) << separator;
}

TEST_F(MainWindowTest, RightsFollowThePostAndAnEnablingRowWins)
{
    // For P01: G_A switches 车位设置 off, but G_B enables it, so the enabling row wins.
    grant("G_A", "P01", "设置", 1);
    grant("G_A", "P01", "车位设置", 0);
    grant("G_B", "P01", "车位设置", 1);
    grant("G_B", "P01", "车库设置", 1);
    // This entry ends up enabled even though its top menu TolvaneT stays disabled.
    grant("G_A", "P01", "定期用户登记", 1); // an entry whose top menu no row enables
    grant("G_A", "P01", "不存在的菜单", 1);
    // G_C is not authorised for P01 (0), and its only privilege row is for another post, so 车型设置
    // stays off.
    exec("INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('G_C', 'P01', 0)");
    grant("G_C", "P02", "车型设置", 1); // a group the post is not authorised for
    loginAs("1001", "D01", "P01");
    open();
    EXPECT_EQ(enabledMenus(), kAlwaysOn + QStringList({"定期用户登记", "设置", "车位设置", "车库设置"}));
    EXPECT_FALSE(main->MenuControl("TolvaneT")->isEnabled());
}

TEST_F(MainWindowTest, CodesMatchAsOnTheServerIgnoringCaseAndTrailingBlanks)
{
    // The suite hands the codes over as they stand, here in other letter case
    // and with a trailing blank.
    grant("G_A", "P01", "设置", 1);
    // A lower-case code with a trailing blank still matches the D01 and P01 rows.
    grant("G_A", "P01", "车库设置", 1);
    loginAs("1001", "d01 ", "p01 ");
    open();
    EXPECT_EQ(enabledMenus(), kAlwaysOn + QStringList({"设置", "车库设置"}));
    EXPECT_FALSE(SpecialAuditRight);
    // Without the special audit right, only the office of the login's own department is listed.
    EXPECT_EQ(OfficeEntries(), QStringList{"01 东区管理处"});

    // A row for this department and post grants the right once LoadSpecialAuditRight reads it
    // again.
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('Tolvane', 'D01', 'P01')");
    LoadSpecialAuditRight();
    EXPECT_TRUE(SpecialAuditRight);
}

TEST_F(MainWindowTest, ARuleCanSwitchOffAnAlwaysOnMenu)
{
    // A 0 row switches off even an always-on entry, and the others stay on.
    grant("G_A", "P01", "其它模块", 0);
    loginAs("1001", "D01", "P01");
    open();
    EXPECT_FALSE(main->MenuControl("其它模块")->isEnabled());
    EXPECT_TRUE(main->MenuControl("注销")->isEnabled());
}

TEST_F(MainWindowTest, EmptyPostLeavesOnlyTheAlwaysOnMenus)
{
    grant("G_A", "P01", "设置", 1);
    // The super user has an empty post, so P01's rows do not apply.
    loginAs("超级用户", "", "");
    open();
    EXPECT_EQ(enabledMenus(), kAlwaysOn);
}

TEST_F(MainWindowTest, ARightsQueryThatFailsShowsTheErrorAndKeepsWhatWasReached)
{
    loginAs("1001", "D01", "P01");
    open();
    // With GroupPrivilege gone, running the rights query again fails. It shows one box with the
    // error number and description, and only the always-on entries remain enabled.
    exec("DROP TABLE GroupPrivilege");
    boxes.clear();
    main->权限设置();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("错误号："));
    EXPECT_TRUE(boxes.boxes[0].text.contains("\r\n错误描述："));
    EXPECT_EQ(boxes.boxes[0].title, "提示");
    EXPECT_EQ(enabledMenus(), kAlwaysOn);
}

TEST_F(MainWindowTest, ScreensAreSingleInstances)
{
    int made = 0;
    // The factory counts constructions, so single-instance behaviour is checked by how many
    // screens were built.
    MDIForm1::RegisterScreen("车库设置", [&made] {
        ++made;
        return new Probe;
    });
    open();
    ChildForm* a = main->OpenScreen("车库设置", true);
    // Asking again returns the open screen without building or loading it anew.
    ChildForm* b = main->OpenScreen("车库设置");
    EXPECT_EQ(a, b);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(static_cast<Probe*>(a)->loads, 1);
    EXPECT_EQ(main->OpenScreens().size(), 1);
    // No override cursor is left behind after opening.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Brought to the front as it stands: a maximised window stays maximised.
    auto* sub = qobject_cast<QMdiSubWindow*>(a->parentWidget());
    ASSERT_TRUE(sub);
    sub->showMaximized();
    EXPECT_EQ(main->OpenScreen("车库设置"), a);
    EXPECT_TRUE(sub->isMaximized());
    // A name with no registered factory opens nothing and returns null.
    EXPECT_EQ(main->OpenScreen("停车费收费"), nullptr); // not built: opens nothing
    a->Unload();
    // The sub-window's removal is processed by the event loop, so events are flushed before
    // counting.
    QApplication::processEvents();
    EXPECT_TRUE(main->OpenScreens().isEmpty());
}

// A change inside a screen repaints the screen, not its child window's frame
// and title bar beneath it.
TEST_F(MainWindowTest, AChangeInsideAScreenLeavesItsChildWindowUnpainted)
{
    // Counts paint events per watched object.
    struct Painted : QObject {
        QHash<QObject*, int> paints;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints[o];
            return false;
        }
    };
    MDIForm1::RegisterScreen("车库设置", [] {
        auto* form = new Probe;
        form->resize(400, 300);
        auto* label = new QLabel(QStringLiteral("已收至"), form);
        label->setObjectName("Label1");
        label->setGeometry(10, 10, 200, 20);
        auto* panel = new QFrame(form);
        panel->setObjectName("Picture4");
        panel->setAutoFillBackground(true);
        panel->setGeometry(20, 40, 300, 200);
        return form;
    });
    open();
    ChildForm* form = main->OpenScreen("车库设置");
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    // Waits for the first exposure and flushes events, so the initial paints are done before
    // counting starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QApplication::processEvents();
    Painted painted;
    sub->installEventFilter(&painted);
    form->installEventFilter(&painted);
    form->findChild<QLabel*>("Label1")->setText(QStringLiteral("已收至 202612"));
    form->findChild<QFrame*>("Picture4")->hide();
    QApplication::processEvents();
    EXPECT_GT(painted.paints.value(form), 0);
    // The form is repainted, but its sub-window's frame is not.
    EXPECT_EQ(painted.paints.value(sub), 0);
}

// Closing the main window with screens open tells none of them it was
// activated: the window is going, and its own handler must not run on a
// half-destroyed window (a Debug build aborts on it).
TEST_F(MainWindowTest, DestroyingTheWindowWithScreensOpenActivatesNone)
{
    // Static because a local struct's override cannot capture a local variable.
    static int activations = 0;
    struct Counting : Probe {
        void Form_Activate() override { ++activations; }
    };
    MDIForm1::RegisterScreen("车型设置", [] { return new Counting; });
    MDIForm1::RegisterScreen("车库设置", [] { return new Counting; });
    open();
    main->OpenScreen("车型设置");
    main->OpenScreen("车库设置");
    // Opening screens activates them; the counter is then reset to watch only the destruction.
    EXPECT_GT(activations, 0);
    activations = 0;
    delete main.data();
    EXPECT_EQ(activations, 0);
}

TEST_F(MainWindowTest, OtherModulesStandaloneSaysSoAndSuiteLaunchedActivatesTheSuite)
{
    // Records the windows the program asks to activate, so nothing outside the test is touched.
    FakeWindowActivator activator;
    open();
    // With an empty LaunchCommandLine, the program is standalone: it shows a message and activates
    // nothing.
    menuEntry("其它模块")->trigger();
    ASSERT_EQ(boxes.texts(), QStringList{"对不起，您不属于多模块系统。"});
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_TRUE(activator.activated.isEmpty());

    // With a hand-over line, it activates the suite's window by title instead of showing a
    // message.
    LaunchCommandLine = "1001,张丽,D01,东区管理处,P01,东区收费员,01,管理处,G1,收费员";
    boxes.clear();
    menuEntry("其它模块")->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(activator.activated, QStringList{"DomivarMIS系统2011版"});
}

TEST_F(MainWindowTest, SuiteLogoutWritesCommandDllClosesChildrenAndKeepsRunning)
{
    FakeWindowActivator activator;
    MDIForm1::RegisterScreen("车型设置", [] { return new Probe; });
    MDIForm1::RegisterScreen("车库设置", [] { return new Probe; });
    // A Command.Dll with earlier contents exists beforehand; the check below shows it is replaced,
    // not appended to.
    QFile old(dir.path() + "/Command.Dll");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier contents\r\nsecond line\r\n");
    old.close();

    LaunchCommandLine = "1001,张丽,D01,东区管理处,P01,东区收费员,01,管理处,G1,收费员";
    open();
    main->OpenScreen("车型设置");
    main->OpenScreen("车库设置");
    menuEntry("退出系统", "注销")->trigger();
    QApplication::processEvents();
    // Log-off closed both screens, but the window itself remains and the program keeps running.
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    QFile f(dir.path() + "/Command.Dll");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xD7\xA2\xCF\xFA\r\n")); // "注销" in GBK, CR LF
    EXPECT_EQ(activator.activated, QStringList{"DomivarMIS系统2011版"});
    EXPECT_FALSE(programEnded);
    EXPECT_TRUE(main);
}

TEST_F(MainWindowTest, LoggingOffOrQuittingWhileAPaymentWaitsAsksAndWaitsUnlessTheOperatorInsists)
{
    grant("G_A", "P01", "设置", 1);
    grant("G_A", "P01", "车库设置", 1);
    MDIForm1::RegisterScreen("车库设置", [] { return new WaitingProbe; });
    loginAs("1001", "D01", "P01");
    open();
    main->OpenScreen("车库设置");
    // The expected question text comes from the same function the program uses.
    const QString question = Exchange::LeaveQuestion("扫码支付");

    // Answering No leaves the operator logged in, with the waiting screen still open.
    boxes.answer(MsgBox::No);
    menuEntry("退出系统", "注销")->trigger();
    EXPECT_EQ(boxes.texts(), QStringList({question}));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNoDefaultNo) << "Enter keeps waiting";
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1) << "still logged in, the screen waiting";

    boxes.clear();
    boxes.answer(MsgBox::No);
    // Exit answered No: the program does not end.
    menuEntry("退出系统", "退出")->trigger();
    EXPECT_EQ(boxes.texts(), QStringList({question}));
    EXPECT_FALSE(programEnded);

    boxes.clear();
    // Exit answered Yes: the program ends despite the pending payment.
    boxes.answer(MsgBox::Yes);
    menuEntry("退出系统", "退出")->trigger();
    EXPECT_EQ(boxes.texts(), QStringList({question}));
    EXPECT_TRUE(programEnded);
}

TEST_F(MainWindowTest, StandaloneLogoutReLogsInAndAppliesTheNewPost)
{
    grant("G_A", "P01", "设置", 1);
    grant("G_A", "P01", "车库设置", 1);
    // P02 gets different rights and the special audit right, so the re-login's effect is visible.
    grant("G_B", "P02", "TolvaneT", 1);
    grant("G_B", "P02", "停车费收费", 1);
    exec("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('Tolvane', 'D01', 'P02')");
    MDIForm1::RegisterScreen("车库设置", [] { return new Probe; });
    loginAs("1001", "D01", "P01");
    open();
    EXPECT_FALSE(SpecialAuditRight);
    EXPECT_EQ(OfficeEntries(), QStringList{"01 东区管理处"});
    main->OpenScreen("车库设置");

    // Set up before the trigger because the re-login dialog is modal and blocks inside trigger().
    const auto reLogin = reLoginLater("1002", "1234");
    menuEntry("退出系统", "注销")->trigger();
    EXPECT_TRUE(reLogin.answered());
    // Log-off closed the screens, and the new post's menus, audit right and office list were all
    // loaded again.
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(LoginState.PostCode, "P02");
    EXPECT_EQ(enabledMenus(), kAlwaysOn + QStringList({"TolvaneT", "停车费收费"}));
    EXPECT_TRUE(SpecialAuditRight);
    EXPECT_EQ(OfficeEntries(), QStringList({"01 东区管理处", "02 西区管理处"}));
    EXPECT_FALSE(programEnded);
}

TEST_F(MainWindowTest, ReLoginAsSuperUserLeavesOnlyTheAlwaysOnMenus)
{
    grant("G_A", "P01", "设置", 1);
    grant("G_A", "P01", "车库设置", 1);
    loginAs("1001", "D01", "P01");
    open();
    // A super-user re-login leaves only the always-on entries and no special audit right.
    const auto reLogin = reLoginLater("kelPo", "brivat");
    menuEntry("退出系统", "注销")->trigger();
    EXPECT_TRUE(reLogin.answered());
    EXPECT_EQ(LoginState.UserCode, "超级用户");
    EXPECT_EQ(enabledMenus(), kAlwaysOn);
    EXPECT_FALSE(SpecialAuditRight);
}

TEST_F(MainWindowTest, CancelOnTheReLoginEndsTheProgram)
{
    open();
    // Cancel on the re-login ends the program.
    const DialogAnswer<frmLogin> cancel([](frmLogin* dlg) { dlg->cmdCancel->click(); });
    menuEntry("退出系统", "注销")->trigger();
    EXPECT_TRUE(cancel.answered());
    EXPECT_TRUE(programEnded);
}

TEST_F(MainWindowTest, ExitAndClosingEndTheProgram)
{
    open();
    menuEntry("退出系统", "退出")->trigger();
    EXPECT_TRUE(programEnded);
    programEnded = false;
    // Closing the window ends the program the same way the exit entry does.
    main->close();
    EXPECT_TRUE(programEnded);
}

TEST_F(MainWindowTest, ContactUsOpensTheContactAddress)
{
    UrlRecorder recorder;
    // http addresses go to the recorder; the handler is unset afterwards so no later test opens a
    // browser.
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    open();
    // With no ContactUrl setting, the built-in address is opened. The setting takes over on the
    // next trigger.
    menuEntry("关于", "联系我们")->trigger();
    Settings::put("Tolvane", "ContactUrl", "http://example.test/kontakt");
    menuEntry("关于", "联系我们")->trigger();
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(recorder.opened, QList<QUrl>({QUrl("http://www.domivar.com"), QUrl("http://example.test/kontakt")}));
    EXPECT_FALSE(programEnded);
}

TEST_F(MainWindowTest, TheWindowListOfAboutBringsAScreenToTheFront)
{
    MDIForm1::RegisterScreen("车型设置", [] { return new Probe("甲"); });
    MDIForm1::RegisterScreen("车库设置", [] { return new Probe("乙"); });
    open();
    QMenu* about = menuEntry("关于")->menu();
    ASSERT_TRUE(about);
    // The window list is rebuilt as the menu is about to show, so a popup and close refresh it.
    about->popup({0, 0});
    about->close();
    // With no screen open, only the two fixed entries are present.
    EXPECT_EQ(about->actions().size(), 2); // no screen open: no list

    main->OpenScreen("车型设置");
    main->OpenScreen("车库设置");
    about->popup({0, 0});
    about->close();
    QStringList list;
    for (QAction* a : about->actions())
        list << a->text() + (a->isChecked() ? "*" : "");
    ASSERT_EQ(list, QStringList({"关于软件", "联系我们", "", "&1 甲", "&2 乙*"}));

    // Entry 3 is the first screen; triggering it makes that screen the active sub-window.
    about->actions()[3]->trigger();
    ASSERT_TRUE(main->mdiArea()->activeSubWindow());
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->windowTitle(), "甲");

    // Shown again, the list follows the windows.
    main->mdiArea()->activeSubWindow()->close();
    // The closed sub-window is removed in the event loop, so events are flushed before the menu is
    // shown again.
    QApplication::processEvents();
    about->popup({0, 0});
    about->close();
    list.clear();
    for (QAction* a : about->actions())
        list << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(list, QStringList({"关于软件", "联系我们", "", "&1 乙*"}));
}

// Whatever a handler does not trap is shown by the application, in the
// system's wording, and the program goes on; a screen whose load fails
// leaves neither the hourglass nor a half-built window behind.
TEST_F(MainWindowTest, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    // Each case pairs a failure with the box text expected. Err::NoCurrentRecord gives its number
    // 3021 and description; any other exception gives 5 followed by its what() text.
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString text;
    };
    const QList<Case> cases = {
        {"AppError", [] { throw Err::NoCurrentRecord(); },
         "3021 BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"},
        {"other exception", [] { throw std::runtime_error("磁盘已满"); }, "5 磁盘已满"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure is captured by value, so the factory stays valid after the loop's Case goes
        // away.
        MDIForm1::RegisterScreen("车库设置", [fail = c.fail] { return new FailingProbe(fail); });
        QPushButton button("打开", main);
        // Opened from a button click, so the exception leaves through Qt's event dispatch to the
        // application's handler.
        QObject::connect(&button, &QPushButton::clicked, main, [this] { main->OpenScreen("车库设置", true); });
        button.show();
        boxes.clear();
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
        EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
        EXPECT_TRUE(main);
        EXPECT_FALSE(programEnded);
        // The button is not left pressed after its handler failed.
        EXPECT_FALSE(button.isDown());
    }
    // The program goes on: the next click works.
    MDIForm1::RegisterScreen("车库设置", [] { return new Probe; });
    // A working factory replaces the failing one; a single click must now open exactly one screen
    // with no box.
    QPushButton button("打开", main);
    QObject::connect(&button, &QPushButton::clicked, main, [this] { main->OpenScreen("车库设置", true); });
    button.show();
    boxes.clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(main->OpenScreens().size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

// The status line names the operator and the post, and follows a new login.
TEST_F(MainWindowTest, TheStatusLineShowsTheOperatorAndThePost)
{
    // The trailing blank in the name does not reach the status line, as the expected text shows.
    loginAs("1001", "D01", "P01");
    LoginState.UserName = "张丽 ";
    LoginState.DeptName = "东区管理处";
    LoginState.PostName = "东区收费员";
    open();
    auto* status = main->findChild<QLabel*>("OperatorStatus");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), "操作员：张丽（1001）    岗位：东区管理处 东区收费员");
    // The whole text fits the label's width without clipping.
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->contentsRect().width());

    // After the re-login, the same label shows the new operator and post.
    const auto reLogin = reLoginLater("1002", "1234");
    menuEntry("退出系统", "注销")->trigger();
    ASSERT_TRUE(reLogin.answered());
    EXPECT_EQ(status->text(), "操作员：王强（1002）    岗位：东区管理处 东区主管");
}

// 注销 leaves the operator at once: while the login dialog waits for the
// next one, nothing on the status line names the one who left.
TEST_F(MainWindowTest, TheStatusLineNamesNobodyWhileTheReLoginIsOpen)
{
    grant("G_A", "P01", "设置", 1);
    grant("G_A", "P01", "车库设置", 1);
    MDIForm1::RegisterScreen("车库设置", [] { return new Probe; });
    loginAs("1001", "D01", "P01");
    LoginState.UserName = "张丽";
    LoginState.DeptName = "东区管理处";
    LoginState.PostName = "东区收费员";
    open();
    main->OpenScreen("车库设置");
    // A message already on the status bar must also be gone while the re-login is open.
    main->statusBar()->showMessage("已收款 120.00");
    auto* status = main->findChild<QLabel*>("OperatorStatus");
    ASSERT_TRUE(status);
    ASSERT_TRUE(status->text().contains("张丽"));

    QStringList whileOpen;
    bool open = false;
    const DialogAnswer<frmLogin> reLogin([&](frmLogin* dlg) {
        // Records whether the dialog was really visible when the status bar was read.
        open = dlg->isVisible();
        // Collects the status message and the text of every visible label while the dialog is
        // open.
        whileOpen << main->statusBar()->currentMessage();
        for (const QLabel* label : main->statusBar()->findChildren<QLabel*>())
            if (label->isVisible())
                whileOpen << label->text();
        dlg->TxtUser->setText("1002");
        dlg->txtPassword->setText("1234");
        dlg->cmdOK->click();
    });
    menuEntry("退出系统", "注销")->trigger();
    ASSERT_TRUE(reLogin.answered());
    EXPECT_TRUE(open);
    // Nothing collected names the operator who left, by name, code or post.
    for (const QString& text : whileOpen) {
        EXPECT_FALSE(text.contains("张丽")) << text.toStdString();
        EXPECT_FALSE(text.contains("1001")) << text.toStdString();
        EXPECT_FALSE(text.contains("东区收费员")) << text.toStdString();
    }
    EXPECT_EQ(status->text(), "操作员：王强（1002）    岗位：东区管理处 东区主管");
}

// Cancel on the re-login asks the program to end; should it go on, the
// operator who stayed logged in is named again.
TEST_F(MainWindowTest, TheStatusLineNamesTheOperatorAgainWhenTheReLoginIsCancelled)
{
    loginAs("1001", "D01", "P01");
    LoginState.UserName = "张丽";
    open();
    // The sentinel tells a label that was never read apart from an empty one.
    QString whileOpen = "(not read)";
    const DialogAnswer<frmLogin> cancel([&](frmLogin* dlg) {
        whileOpen = main->findChild<QLabel*>("OperatorStatus")->text();
        dlg->cmdCancel->click();
    });
    menuEntry("退出系统", "注销")->trigger();
    ASSERT_TRUE(cancel.answered());
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(whileOpen, "");
    // With no department or post names set, the restored line names only the operator.
    EXPECT_EQ(main->findChild<QLabel*>("OperatorStatus")->text(), "操作员：张丽（1001）");
}

// On a small display a screen larger than the room left scrolls into sight,
// and a screen of one size opens centred and normal even over a maximised one.
TEST_F(MainWindowTest, LargeScreensScrollAndFixedSizeScreensOpenCentredAndNormal)
{
    // 960 by 680 is larger than the room inside a 1024 by 700 window, so this screen must scroll.
    MDIForm1::RegisterScreen("停车费结帐处理", [] {
        auto* p = new Probe("大");
        p->resize(960, 680);
        return p;
    });
    MDIForm1::RegisterScreen("临停计费标准设置", [] { return new FixedProbe(QSize(400, 300)); });
    MDIForm1::RegisterScreen("车库设置", [] { return new Probe("小"); });
    loginAs("1002", "D01", "P02");
    open();
    main->resize(1024, 700);
    QMdiArea* area = main->mdiArea();
    ChildForm* large = main->OpenScreen("停车费结帐处理");
    ASSERT_TRUE(large);
    QMdiSubWindow* sub = area->activeSubWindow();
    // Precondition: the sub-window's bottom really lies below the visible area.
    ASSERT_GT(sub->frameGeometry().bottom(), area->viewport()->height());
    // Posted events are flushed so the area updates its scroll bars.
    QApplication::sendPostedEvents();
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    // Scrolling to the maximum brings the sub-window's bottom into view.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_LE(sub->frameGeometry().bottom(), area->viewport()->height());
    // Maximised, it keeps the size it is laid out for and still scrolls.
    sub->showMaximized();
    // Maximised, the screen keeps at least the 680 pixels it is laid out for, and the area still
    // scrolls.
    QApplication::sendPostedEvents();
    EXPECT_GE(large->height(), 680);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    sub->close();

    main->OpenScreen("车库设置");
    // A maximised screen is open when the fixed-size one is requested.
    area->activeSubWindow()->showMaximized();
    ChildForm* fixed = main->OpenScreen("临停计费标准设置");
    ASSERT_TRUE(fixed);
    QMdiSubWindow* fixedSub = area->activeSubWindow();
    EXPECT_EQ(fixedSub->widget(), fixed);
    EXPECT_FALSE(fixedSub->isMaximized());
    EXPECT_EQ(fixed->size(), QSize(400, 300));
    const QRect frame = fixedSub->frameGeometry();
    // The frame is centred in the viewport to within one pixel on each axis.
    EXPECT_LE(qAbs(frame.center().x() - area->viewport()->rect().center().x()), 1);
    EXPECT_LE(qAbs(frame.center().y() - area->viewport()->rect().center().y()), 1);
}

#include "mainwindow_test.moc"
