/*
 * Drives the login dialog frmLogin against a test database from DbFixture. SetUp seeds four
 * employees and their posts, then closes the fixture's connection because the program opens its
 * own. start() sets the hand-over command line and runs Form_Load, whose result says whether the
 * dialog must be shown; type() fills both boxes and clicks OK. Outcomes are read from LoginState,
 * from whether the MDIForm1 instance exists and is visible, from the recorded message boxes and
 * from programEnded. TearDown deletes the dialog and the main window so the next test starts
 * without either.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "platform/Settings.h"
#include "shell/Connection.h"
#include "shell/MDIForm1.h"
#include "shell/frmLogin.h"
#include "support/DbFixture.h"

namespace {

class LoginTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 1001 has a single main post, so a correct login goes straight to the main window.
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        // 1002 has a main post and two side posts that are offered. It also has P04, which carries
        // the trailing end argument and is not offered.
        addEmployee("1002", "王强", "1234");
        addPost("1002", "P02", "东区主管", "D01", "东区管理处", true);
        addPost("1002", "P04", "财务会计", "D09", "财务部", false, "2022-12-31");
        addPost("1002", "P03", "西区主管", "D02", "西区管理处", false);
        addPost("1002", "P05", "停车场主管", "D01", "东区管理处", false);
        // 1003's employee record itself carries an end argument, so this employee counts as having
        // left.
        addEmployee("1003", "李明", "1234", "2024-06-30");
        addPost("1003", "P06", "西区收费员", "D02", "西区管理处", true);
        // 1004 is current, but its only post carries an end argument.
        addEmployee("1004", "赵云", "1234");
        addPost("1004", "P07", "保安", "D02", "西区管理处", true, "2023-01-01");
        CloseDbConnection(); // the program opens its own connection
    }
    void TearDown() override
    {
        // The QPointer is null if the dialog has already been deleted, so it is never deleted
        // twice.
        if (login)
            delete login.data();
        // instance() is null when no main window was opened; deleting null does nothing.
        delete MDIForm1::instance();
        DbTest::TearDown();
    }

    // A login dialog as at start-up; true when the dialog is to be shown.
    bool start(const QString& commandLine = {})
    {
        // An empty line means a normal start; a comma-separated line is a hand-over of an existing
        // login.
        ProgramArguments = commandLine;
        login = new frmLogin;
        return login->Form_Load();
    }
    void type(const QString& user, const QString& password)
    {
        login->TxtUser->setText(user);
        login->txtPassword->setText(password);
        login->cmdOK->click();
    }
    // The window must both exist and be visible; an instance that was never shown does not count.
    bool mainWindowOpen() const { return MDIForm1::instance() && MDIForm1::instance()->isVisible(); }
    // Points the database setting into a folder that does not exist, so the program's own
    // connection attempt fails.
    void breakDatabase() { Settings::put("DBConfig", "DBname", dir.path() + "/no/such/folder/x.db"); }

    QPointer<frmLogin> login;
};

// Collects the warnings Qt prints while it lives.
class WarningLog {
public:
    // Keeps the handler it replaces and puts it back on destruction, so Qt's normal output resumes
    // after the scope.
    WarningLog() { previous_ = qInstallMessageHandler(&WarningLog::record); }
    ~WarningLog() { qInstallMessageHandler(previous_); }
    // Static because record is a plain function installed with Qt and has no instance to reach.
    static inline QStringList lines;

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Debug and info messages are ignored; warnings, critical and fatal messages are kept.
        if (type != QtDebugMsg && type != QtInfoMsg)
            lines << text;
    }
    QtMessageHandler previous_;
};

TEST_F(LoginTest, TextIsDrawnInARealFontSizeWhateverUnitTheFontHas)
{
    // The program's font is given in points: the size the screens are laid out for.
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    ASSERT_TRUE(start());
    // Runs once with the point-size font and once with a pixel-size font, for which
    // QFont::pointSize() returns -1. Grabbing paints the dialog, and any Qt warning during that
    // paint fails the test.
    for (const bool pixelFont : {false, true}) {
        if (pixelFont) {
            QFont f = login->font();
            f.setPixelSize(12);
            login->setFont(f);
        }
        WarningLog::lines.clear();
        {
            // The log is scoped to the grab, so the handler is restored before the check runs.
            WarningLog log;
            login->grab();
        }
        EXPECT_TRUE(WarningLog::lines.isEmpty()) << pixelFont << ": " << WarningLog::lines.join("; ").toStdString();
    }
}

TEST_F(LoginTest, ThePostPromptShowsWhole)
{
    ASSERT_TRUE(start());
    // 1002 has several posts, so the dialog stays up and asks for one.
    type("1002", "1234");
    ASSERT_FALSE(login->Label2->isHidden());
    EXPECT_EQ(login->Label2->text(), "请您选择要登录的岗位");
    EXPECT_TRUE(login->Label2->wordWrap());
    // The height the wrapped text needs at the label's current width fits its actual height, so no
    // line is cut off.
    EXPECT_LE(login->Label2->heightForWidth(login->Label2->width()), login->Label2->height());
}

TEST_F(LoginTest, HandOverKeepsTheTenFieldsAsGivenAndIgnoresAnEleventh)
{
    // No field is trimmed, the eleventh is dropped, and the whole line is still kept in
    // LaunchCommandLine. Form_Load returns false, so no dialog is shown.
    const bool shown = start(" 1001 , 张丽 ,D01,东区管理处, P01 ,东区收费员,01,管理处,G1,收费员 ,extra");
    EXPECT_FALSE(shown);
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_TRUE(boxes.boxes.isEmpty());
    const QStringList expected = {" 1001 ", " 张丽 ", "D01", "东区管理处", " P01 ", "东区收费员", "01", "管理处", "G1", "收费员 "};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(LoginState.field(i), expected[i]) << i;
    EXPECT_EQ(LaunchCommandLine, " 1001 , 张丽 ,D01,东区管理处, P01 ,东区收费员,01,管理处,G1,收费员 ,extra");
}

TEST_F(LoginTest, HandOverWithUnreachableDatabaseShowsBothBoxesThenTheDialog)
{
    breakDatabase();
    // The first box carries the error detail and the second the connection failure. The dialog is
    // then shown with its version label. UserCode has already been taken from the hand-over line,
    // although the login did not finish.
    EXPECT_TRUE(start("1001,张丽,D01,东区管理处,P01,东区收费员,01,管理处,G1,收费员"));
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("错误信息："));
    EXPECT_EQ(boxes.boxes[0].title, "信息文本");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(boxes.boxes[1].text, "数据库连接失败!");
    EXPECT_EQ(boxes.boxes[1].title, "连接提示");
    EXPECT_EQ(login->Label1->text(), "V1.0版");
    EXPECT_FALSE(mainWindowOpen());
    EXPECT_FALSE(LaunchCommandLine.isEmpty());
    EXPECT_EQ(LoginState.UserCode, "1001");

    // A login from there succeeds once the database can be opened.
    Settings::put("DBConfig", "DBname", dbPath());
    // With the setting pointing at the real database again, a login typed into the same dialog
    // opens the main window and the program does not end.
    boxes.clear();
    type("1001", "1234");
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_FALSE(programEnded);
}

TEST_F(LoginTest, HandOverThatDoesNotCheckOutShowsTheDialog)
{
    // Post P02 belongs to another employee; 1003 has left; 1004's only post is left.
    for (const QString& line : {QString("1001,张丽,D01,东区管理处,P02,东区主管,01,管理处,G1,收费员"),
                                QString("1003,李明,D02,西区管理处,P06,西区收费员,01,管理处,G1,收费员"),
                                QString("1004,赵云,D02,西区管理处,P07,保安,01,管理处,G1,收费员"),
                                QString("超级用户,,,,,,,,,"), QString("1001,张丽,D01")}) {
        // Each line falls back to the dialog silently, with no box. This includes the super-user
        // code with empty fields and a line of only three fields.
        EXPECT_TRUE(start(line)) << line.toStdString();
        EXPECT_FALSE(mainWindowOpen()) << line.toStdString();
        EXPECT_TRUE(boxes.boxes.isEmpty());
        // Deleted in the loop because start() overwrites the pointer.
        delete login.data();
    }
}

TEST_F(LoginTest, EmptyBoxesAreRefusedBeforeAnythingElse)
{
    ASSERT_TRUE(start());
    // The user box is checked before the password box, so an empty user name is reported even when
    // a password is given.
    type("", "1234");
    type("1001", "");
    // Blanks alone count as a user name here: the complaint is about the password.
    type("   ", "");
    ASSERT_EQ(boxes.texts(), QStringList({"用户名不能为空!", "密码不能为空!", "密码不能为空!"}));
    for (const RecordedBox& b : boxes.boxes) {
        EXPECT_EQ(b.title, "Bersala");
        EXPECT_EQ(b.icon, MsgBox::Information);
    }
    EXPECT_FALSE(mainWindowOpen());
}

TEST_F(LoginTest, SuperUserAndNearMisses)
{
    ASSERT_TRUE(start());
    // An employee login first shows that the super-user login that follows replaces the employee's
    // state.
    type("1001", "1234"); // an employee login first
    ASSERT_TRUE(mainWindowOpen());
    EXPECT_EQ(LoginState.UserName, "张丽");
    delete MDIForm1::instance();

    ASSERT_TRUE(start());
    type("kelPo", "brivat");
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(LoginState.UserCode, "超级用户");
    // The super-user login leaves fields 1 to 9 empty.
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(LoginState.field(i).isEmpty()) << i;
    delete MDIForm1::instance();

    // The super-user match is exact. A different letter case or a trailing blank in either box is
    // refused with the ordinary wrong-credentials message, and UserCode stays empty.
    for (const auto& [user, password] : {std::pair{"KELPO", "brivat"}, {"kelPo ", "brivat"}, {"kelPo", "brivat "}, {"kelpo", "Brivat"}}) {
        ASSERT_TRUE(start());
        boxes.clear();
        type(user, password);
        EXPECT_FALSE(mainWindowOpen()) << user << "/" << password;
        EXPECT_EQ(boxes.texts(), QStringList{"用户名或密码不正确,请重新输入!"});
        EXPECT_TRUE(LoginState.UserCode.isEmpty());
    }
}

TEST_F(LoginTest, SuperUserStillNeedsTheDatabase)
{
    ASSERT_TRUE(start());
    // The database is broken after the dialog is up, so the super-user login itself must connect.
    // It gets the two boxes, and the program ends.
    breakDatabase();
    type("kelPo", "brivat");
    EXPECT_EQ(boxes.boxes.size(), 2);
    EXPECT_TRUE(programEnded);
    EXPECT_FALSE(mainWindowOpen());
}

TEST_F(LoginTest, SuperUserComesFromTheSettings)
{
    // Once these settings exist, they replace the built-in super-user pair, which then no longer
    // matches.
    Settings::put("Tolvane", "SuperUser", "root");
    // SHA-256 of "secret".
    Settings::put("Tolvane", "SuperUserPasswordSha256", "2bb1b87d13acad6621975845e70f331de99e587ba9d7a8235e210fccde5a0411");
    EXPECT_TRUE(IsSuperUserLogin("root", "secret"));
    EXPECT_FALSE(IsSuperUserLogin("kelPo", "brivat"));
}

TEST_F(LoginTest, PasswordIsTrimmedAndUserCodeStoredTrimmed)
{
    ASSERT_TRUE(start());
    // The password is trimmed on both sides and the user code is stored without its blank. The
    // remaining fields come from 1001's main post P01.
    type("1001 ", "  1234  ");
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(LoginState.UserCode, "1001");
    EXPECT_EQ(LoginState.PostCode, "P01");
    EXPECT_EQ(LoginState.DeptCategoryName, "管理处");
    EXPECT_EQ(LoginState.PostCategoryCode, "G1");
}

TEST_F(LoginTest, ServerComparisonIgnoresLetterCaseOfCodes)
{
    // Reopens the fixture's connection to add a lower-case code, then closes it again so the
    // program connects on its own.
    CloseDbConnection();
    ConnectDatabase();
    addEmployee("ab01", "小白", "Pw");
    addPost("ab01", "P09", "夜班", "D01", "东区管理处", true);
    CloseDbConnection();
    ASSERT_TRUE(start());
    // Upper-case code and lower-case password both match, and UserCode keeps the code as typed.
    type("AB01", "pw");
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(LoginState.UserCode, "AB01");
}

TEST_F(LoginTest, SeveralPostsAreOfferedAndDoubleClickChoosesOne)
{
    ASSERT_TRUE(start());
    login->show();
    type("1002", "1234");
    EXPECT_FALSE(mainWindowOpen());
    // The list shows the main post first, then the side posts; the post with the end argument is
    // absent.
    ASSERT_TRUE(login->List1->isVisible());
    EXPECT_TRUE(login->Label2->isVisible());
    QStringList entries;
    for (int i = 0; i < login->List1->count(); ++i)
        entries << login->List1->item(i)->text();
    EXPECT_EQ(entries, QStringList({"东区管理处 东区主管(主要)", "西区管理处 西区主管(兼职)", "东区管理处 停车场主管(兼职)"}));

    // A double-click with nothing selected does nothing.
    login->List1->setCurrentRow(-1);
    login->List1->clearSelection();
    // With no current row and no selection, a double-click signal does nothing, even though it
    // names an item.
    emit login->List1->itemDoubleClicked(login->List1->item(1));
    EXPECT_FALSE(mainWindowOpen());

    const QRect r = login->List1->visualItemRect(login->List1->item(1));
    // A real double-click: press and release, then the second press.
    QTest::mouseClick(login->List1->viewport(), Qt::LeftButton, {}, r.center());
    // The first click selects row 1, so the double-click finds a selection and logs in with that
    // post.
    QTest::mouseDClick(login->List1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(LoginState.PostCode, "P03");
    EXPECT_EQ(LoginState.DeptCode, "D02");
    EXPECT_EQ(LoginState.UserName, "王强");
}

TEST_F(LoginTest, ClickingIntoTheUserBoxHidesThePostList)
{
    ASSERT_TRUE(start());
    login->show();
    // The dialog is made the active window so the focus changes below take effect.
    QApplication::setActiveWindow(login);
    type("1002", "1234");
    ASSERT_TRUE(login->List1->isVisible());
    login->txtPassword->setFocus();
    // A click into the user box, together with its focus, hides both the post list and its prompt.
    QTest::mouseClick(login->TxtUser, Qt::LeftButton);
    login->TxtUser->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(login->List1->isVisible());
    EXPECT_FALSE(login->Label2->isVisible());
}

TEST_F(LoginTest, EmployeeWithoutActivePost)
{
    // 1003 has left and 1004's only post has ended. Both get the same no-post message, and no
    // login state is set.
    for (const char* user : {"1003", "1004"}) {
        ASSERT_TRUE(start());
        boxes.clear();
        type(user, "1234");
        ASSERT_EQ(boxes.texts(), QStringList{"对不起，您没有岗位，请选择系统管理员"}) << user;
        EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_TRUE(LoginState.UserCode.isEmpty());
        EXPECT_FALSE(mainWindowOpen());
        delete login.data();
    }
}

TEST_F(LoginTest, NullInAPostRowStopsTheLoginWithTheErrorBox)
{
    // Any of the post row's columns, the main-post flag included.
    for (const char* update : {"UPDATE 岗位信息new SET 岗位名称 = NULL WHERE 岗位代号 = 'P01'",
                               "UPDATE 岗位员工new SET 主要岗位 = NULL WHERE 岗位代号 = 'P01'"}) {
        // Each pass first restores both columns, then nulls one, so only one null is present at a
        // time.
        ConnectDatabase();
        exec("UPDATE 岗位信息new SET 岗位名称 = '东区收费员' WHERE 岗位代号 = 'P01'");
        exec("UPDATE 岗位员工new SET 主要岗位 = 1 WHERE 岗位代号 = 'P01'");
        exec(update);
        CloseDbConnection();
        ASSERT_TRUE(start());
        boxes.clear();
        type("1001", "1234");
        // The box shows the error number followed by its description.
        EXPECT_EQ(boxes.texts(), QStringList{"94 无效使用 Null"}) << update;
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes[0].title, "Bersala");
        EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
        EXPECT_FALSE(mainWindowOpen()) << update;
        delete login.data();
    }
}

TEST_F(LoginTest, QuotesInUserOrPasswordDoNoHarm)
{
    ASSERT_TRUE(start());
    // Quotes in either box do not widen the match: both attempts get the wrong-credentials
    // message.
    type("1001' OR '1'='1", "x' OR '1'='1");
    type("1001", "' OR ''='");
    EXPECT_EQ(boxes.texts(), QStringList({"用户名或密码不正确,请重新输入!", "用户名或密码不正确,请重新输入!"}));
    EXPECT_FALSE(mainWindowOpen());
}

TEST_F(LoginTest, CancelAndEscEndTheProgram)
{
    ASSERT_TRUE(start());
    // Cancel ends the program. The flag is reset so the Escape path is checked on its own.
    login->cmdCancel->click();
    EXPECT_TRUE(programEnded);
    programEnded = false;
    ASSERT_TRUE(start());
    login->show();
    QTest::keyClick(login, Qt::Key_Escape);
    EXPECT_TRUE(programEnded);
}

TEST_F(LoginTest, EnterMovesToTheNextBoxAndPressesAFocusedButton)
{
    ASSERT_TRUE(start());
    login->show();
    QApplication::setActiveWindow(login);
    login->TxtUser->setFocus();
    QTest::keyClicks(login->TxtUser, "1001");
    // Return in the user box moves focus to the password box and leaves the text unchanged.
    QTest::keyClick(login->TxtUser, Qt::Key_Return);
    EXPECT_TRUE(login->txtPassword->hasFocus());
    EXPECT_EQ(login->TxtUser->text(), "1001");
    QTest::keyClicks(login->txtPassword, "1234");
    // The password box echoes a mask character for each typed character.
    EXPECT_EQ(login->txtPassword->displayText(), "****");
    // Keypad Enter in the password box only moves focus to OK and does not log in.
    QTest::keyClick(login->txtPassword, Qt::Key_Enter);
    EXPECT_TRUE(login->cmdOK->hasFocus());
    EXPECT_FALSE(mainWindowOpen());
    // Return on the focused OK button is what logs in.
    QTest::keyClick(login->cmdOK, Qt::Key_Return);
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(LoginState.PostCode, "P01");
}

TEST_F(LoginTest, ReLoginDoesNotOpenASecondMainWindow)
{
    ASSERT_TRUE(start());
    type("1001", "1234");
    MDIForm1* first = MDIForm1::instance();
    ASSERT_TRUE(first);
    // Cleared so the second dialog does not take the hand-over path.
    ProgramArguments.clear();
    // The existing main window is the parent, and the Tag marks this dialog as a re-login.
    login = new frmLogin(first);
    login->Tag = "切换";
    ASSERT_TRUE(login->Form_Load());
    type("1002", "1234");
    // Row 0 is 1002's main post, P02.
    login->List1->setCurrentRow(0);
    emit login->List1->itemDoubleClicked(login->List1->item(0));
    // The main window is reused: it is the same instance, and it is the only MDIForm1 among the
    // top-level widgets.
    EXPECT_EQ(MDIForm1::instance(), first);
    const QWidgetList tops = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(tops.begin(), tops.end(), [](QWidget* w) { return qobject_cast<MDIForm1*>(w) != nullptr; }), 1);
    EXPECT_EQ(LoginState.PostCode, "P02");
    EXPECT_EQ(login->result(), QDialog::Accepted);
}

} // namespace
