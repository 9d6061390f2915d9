/*
 * Tests for replaying a configured table of UI steps through a recording window driver and a fake
 * host. Each test builds a Setup from Step rows, runs ReplayTaxSteps for the print or refund
 * table, and compares three things: the driver's operation log, the End value and the host's
 * messages. The Fixture fills the host values that placeholder remarks type out. Its pass helper
 * strips the fixed opening and closing operations so cases compare only what the steps did.
 * Further tests cover login-stage steps, a missing program or display, lost focus, failing steps,
 * number capture, the number helpers and key-notation parsing.
 */
#include <gtest/gtest.h>

#include "invoicing/TaxSteps.h"
#include "support/FakeWindowDriver.h"

using namespace TaxSteps;

namespace {

// Writes waits and self-activation into the driver's own log, so they interleave with driver
// operations in one ordered list. wait always returns true, so no run here ends because a wait was
// refused.
class FakeHost final : public Host {
public:
    explicit FakeHost(QStringList* log) : log_(log) {}
    bool wait(int ticks) override
    {
        *log_ << QStringLiteral("wait %1").arg(ticks);
        return true;
    }
    void message(const QString& text) override { messages << text; }
    Values values() override { return v; }
    bool selectNumber(const QString& text) override
    {
        // indexOf gives -1 when the text is not in numbers. For example, a clipboard of "00012345"
        // selects 1, and an unknown text leaves -1 and returns false.
        selected = numbers.indexOf(text);
        return selected >= 0;
    }
    void activateSelf() override { *log_ << QStringLiteral("self"); }

    Values v;
    // Two candidate numbers; the capture tests expect the one equal to the copied text to be
    // selected.
    QStringList numbers{QStringLiteral("00012344"), QStringLiteral("00012345")};
    int selected = -1;
    QStringList messages;

private:
    QStringList* log_;
};

// The step type and remarks are UTF-8 literals, hence fromUtf8. With login set, the step goes into
// LoginStage; otherwise its stage keeps the Step default.
Step step(const char* type, const char* x = "", const char* y = "", const char* keys = "", const char* remark = "",
          bool login = false)
{
    Step s;
    s.type = QString::fromUtf8(type);
    s.x = QString::fromUtf8(x);
    s.y = QString::fromUtf8(y);
    s.keyString = QString::fromUtf8(keys);
    s.remark = QString::fromUtf8(remark);
    if (login)
        s.stage = LoginStage;
    return s;
}

// Both hasMachine and hasOperator are set so the setup can run. The path and title reappear in
// expected logs as "start /opt/tax/skp" and "find 税控开票". The single item (number A17, xu 3) is
// what 按经营项目编号1 types and what makes 按经营项目位置1 with x 18 expect "move 0,36".
Setup setupWith(QList<Step> steps)
{
    Setup s;
    s.hasMachine = s.hasOperator = true;
    s.programPath = QStringLiteral("/opt/tax/skp");
    s.windowTitle = QStringLiteral("税控开票");
    s.userNum = QStringLiteral("op1");
    s.password = QStringLiteral("s3cret");
    s.steps = steps;
    s.items = {{QStringLiteral("0501"), QString(), QStringLiteral("A17"), QString(), 3}};
    return s;
}

struct Fixture {
    FakeWindowDriver driver;
    // Relies on driver being declared before host, so driver.log exists when its address is taken
    // and the host logs into it.
    FakeHost host{&driver.log};
    Fixture()
    {
        // The "+{ENTER}" here and the "~" in remark look like key notation, yet the expected ops
        // are "type 张三+{ENTER}" and "type 1月~3月": placeholder values are typed literally, not
        // parsed as keys.
        host.v.payer = QStringLiteral("张三+{ENTER}");
        host.v.remark = QStringLiteral("1月~3月");
        // In the print pass, 单价1 is expected to type "12.5", 数量1 "3" and 金额1 "37.50", while 单价2
        // types "12.50" as given.
        host.v.lines[0] = {QStringLiteral("0501"), QStringLiteral("12.50"), QStringLiteral("3.00"), QStringLiteral("37.50")};
        host.v.lines[1] = {QStringLiteral("0502"), QStringLiteral("12.50"), QStringLiteral("1"), QStringLiteral("12.50")};
        host.v.refundNumber = QStringLiteral("00012345");
        host.v.refundCode = QStringLiteral("044001");
    }
    // The operations of the pass alone (after the program's window was found and activated).
    QStringList pass(Table table, QList<Step> steps)
    {
        const End e = ReplayTaxSteps(table, setupWith(steps), driver, host);
        // On failure, prints the whole log joined by '|' to show where the run went.
        EXPECT_EQ(e, End::Asked) << driver.log.join(QLatin1Char('|')).toStdString();
        QStringList ops = driver.log;
        // find, activate, wait 3 ... wait 4, self
        EXPECT_GE(ops.size(), 5);
        // Drops the three leading ops (find, activate, wait 3) and the two trailing ones (wait 4,
        // self). A 7-entry log becomes mid(3, 2), just the step's two ops. With fewer than 5
        // entries the length would go negative, hence the check above.
        return ops.mid(3, ops.size() - 5);
    }
};

} // namespace

// Each case gets a fresh Fixture so logs and messages never carry over. Worked expectations: y
// "200.6" becomes 201; a move uses only x ("move -15,0"); a 2.6 delay waits 3 ticks; a non-numeric
// or zero delay, an unknown type and an unset item row all perform nothing; 单价3, with no third
// line set, types an empty string.
TEST(TaxSteps, EachStepTypeAndPlaceholderInThePrintPass)
{
    struct Case {
        Step s;
        QStringList ops;
    };
    const QList<Case> cases{
        {step("鼠标单击", "100", "200.6"), {"cursor 100,201", "click", "wait 1"}},
        {step("鼠标双击", "10", "20"), {"cursor 10,20", "click", "click", "wait 1"}},
        {step("鼠标移动", "-15", "99"), {"move -15,0"}},
        {step("鼠标选中", "40"), {"down", "move 40,0", "up"}},
        {step("键盘操作", "", "", "{TAB}", "输入付款人"), {"keys {TAB}"}},
        {step("键盘操作", "", "", "", "输入付款人"), {"type 张三+{ENTER}"}},
        {step("键盘操作", "", "", "", "输入备注"), {"type 1月~3月"}},
        {step("键盘操作", "", "", "", "输入用户名"), {"type op1"}},
        {step("键盘操作", "", "", "", "输入密码"), {"type <password>"}},
        {step("键盘操作", "", "", "", "无"), {}},
        {step("键盘操作", "", "", "", ""), {}},
        {step("键盘操作", "", "", "", "输入原发票号码"), {}},
        {step("键盘操作", "", "", "", "输入单价1"), {"type 12.5"}},
        {step("键盘操作", "", "", "", "输入数量1"), {"type 3"}},
        {step("键盘操作", "", "", "", "输入金额1"), {"type 37.50"}},
        {step("键盘操作", "", "", "", "输入单价2"), {"type 12.50"}},
        {step("键盘操作", "", "", "", "输入单价3"), {"type "}},
        {step("键盘操作", "", "", "", "按经营项目编号1"), {"type A17", "keys {ENTER}"}},
        {step("键盘操作", "", "", "", "按经营项目编号2"), {}},
        {step("键盘操作", "18", "", "", "按经营项目位置1"), {"move 0,36", "click"}},
        {step("键盘操作", "18", "", "", "按经营项目位置3"), {}},
        {step("延时", "2.6"), {"wait 3"}},
        {step("延时", "abc"), {}},
        {step("延时", "0"), {}},
        {step("获取发票编号"), {"clear", "keys ^C", "wait 3"}},
        {step("画圆"), {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The type and remark are streamed so a failing case names itself.
        EXPECT_EQ(f.pass(Table::Print, {c.s}), c.ops) << c.s.type.toStdString() << " " << c.s.remark.toStdString();
    }
}

// In the refund table only the original number and code and the password type anything. Payer,
// prices and item codes produce no operation there.
TEST(TaxSteps, RefundPassTypesOnlyItsOwnValues)
{
    struct Case {
        const char* remark;
        QStringList ops;
    };
    for (const Case& c : QList<Case>{{"输入原发票号码", {"type 00012345"}},
                                     {"输入原发票代码", {"type 044001"}},
                                     {"输入付款人", {}},
                                     {"输入单价1", {}},
                                     {"按经营项目编号1", {}},
                                     {"输入密码", {"type <password>"}}}) {
        Fixture f;
        EXPECT_EQ(f.pass(Table::Refund, {step("键盘操作", "", "", "", c.remark)}), c.ops) << c.remark;
    }
}

// When the window is found, login steps are skipped and the pass opens with "wait 3". When it is
// absent, the program is started, followed by "wait 8" and the login steps with no "wait 3". There
// the double click gets no trailing wait and 单价1 types "12.50" unnormalised.
TEST(TaxSteps, LoginStageRunsOnlyWhenTheProgramWasStarted)
{
    const QList<Step> steps{step("键盘操作", "", "", "", "输入密码", true), step("鼠标双击", "1", "2", "", "", true),
                            step("键盘操作", "", "", "", "输入单价1", true), step("键盘操作", "", "", "~")};
    {
        Fixture f; // running: the pass starts after the login steps
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setupWith(steps), f.driver, f.host), End::Asked);
        EXPECT_EQ(f.driver.log, (QStringList{"find 税控开票", "activate 税控开票", "wait 3", "keys ~", "wait 4", "self"}));
    }
    {
        Fixture f; // not running: started, login steps (double click without a wait, price unchanged), pass
        f.driver.windowPresent = false;
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setupWith(steps), f.driver, f.host), End::Asked);
        EXPECT_EQ(f.driver.log, (QStringList{"find 税控开票", "start /opt/tax/skp", "wait 8", "activate 税控开票", "type <password>",
                                             "cursor 1,2", "click", "click", "type 12.50", "keys ~", "wait 4", "self"}));
    }
    {
        // Even when every step is skipped, the run still ends Asked with its closing "wait 4" and
        // "self".
        Fixture f; // every step a login step, program running: nothing performed
        EXPECT_EQ(ReplayTaxSteps(Table::Refund, setupWith({steps[0], steps[1]}), f.driver, f.host), End::Asked);
        EXPECT_EQ(f.driver.log, (QStringList{"find 税控开票", "activate 税控开票", "wait 3", "wait 4", "self"}));
    }
    {
        Fixture f; // empty table, program started
        f.driver.windowPresent = false;
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setupWith({}), f.driver, f.host), End::Asked);
        EXPECT_EQ(f.driver.log, (QStringList{"find 税控开票", "start /opt/tax/skp", "wait 8", "activate 税控开票", "wait 4", "self"}));
    }
}

// Without the program file only the find is logged; without a display nothing is logged at all.
// Each case sends exactly one message, while a failed start sends none.
TEST(TaxSteps, MissingProgramOrDisplaySendsNothing)
{
    {
        Fixture f;
        f.driver.windowPresent = false;
        f.driver.programFile = false;
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setupWith({step("键盘操作", "", "", "a")}), f.driver, f.host), End::ProgramMissing);
        EXPECT_EQ(f.driver.log, QStringList{"find 税控开票"});
        EXPECT_EQ(f.host.messages, QStringList{MsgProgramMissing});
    }
    {
        Fixture f;
        f.driver.display = false;
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setupWith({step("键盘操作", "", "", "a")}), f.driver, f.host), End::NoDisplay);
        EXPECT_TRUE(f.driver.log.isEmpty());
        EXPECT_EQ(f.host.messages, QStringList{WindowDriver::unavailableMessage()});
    }
    {
        Fixture f; // a start that fails ends the run without a message
        f.driver.windowPresent = false;
        f.driver.startWorks = false;
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setupWith({}), f.driver, f.host), End::Failed);
        EXPECT_TRUE(f.host.messages.isEmpty());
    }
}

// With one focus check allowed, the first step runs and the check before the second fails. The
// payer is never typed and neither "wait 4" nor "self" follows.
TEST(TaxSteps, FocusLostMidRunStopsBeforeTheNextStep)
{
    Fixture f;
    f.driver.focusChecksBeforeLoss = 1;
    const End e = ReplayTaxSteps(Table::Print,
                      setupWith({step("键盘操作", "", "", "a"), step("键盘操作", "", "", "", "输入付款人")}), f.driver,
                      f.host);
    EXPECT_EQ(e, End::FocusLost);
    EXPECT_EQ(f.driver.log, (QStringList{"find 税控开票", "activate 税控开票", "wait 3", "keys a"}));
    EXPECT_EQ(f.host.messages, QStringList{MsgFocusLost});
}

TEST(TaxSteps, FailuresEndTheRunSilently)
{
    // A non-numeric x, an empty move target and a 40000 delay each end the run Failed, before the
    // following "keys a" and without a message.
    for (const Step& s : {step("鼠标单击", "x", "1"), step("鼠标移动", ""), step("延时", "40000")}) {
        Fixture f;
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setupWith({s, step("键盘操作", "", "", "a")}), f.driver, f.host), End::Failed)
            << s.type.toStdString();
        EXPECT_FALSE(f.driver.log.contains("keys a"));
        EXPECT_TRUE(f.host.messages.isEmpty());
    }
}

TEST(TaxSteps, AnItemPlaceBeyondAnyFigureEndsTheRun)
{
    // Row 1 of the item list times a figure too large for a double is no
    // number at all: the run fails before the mouse moves.
    const QString huge(309, QLatin1Char('9'));
    for (const qint16 row : {qint16(1), qint16(3)}) {
        Fixture f;
        TaxSteps::Setup setup = setupWith({step("键盘操作", "", "", "", "按经营项目位置1"), step("键盘操作", "", "", "a")});
        setup.steps[0].x = huge;
        // The row is varied so the failure is shown for rows 1 and 3 alike.
        setup.items[0].xu = row;
        EXPECT_EQ(ReplayTaxSteps(Table::Print, setup, f.driver, f.host), End::Failed) << row;
        EXPECT_FALSE(f.driver.log.join('|').contains("move")) << f.driver.log.join('|').toStdString();
        EXPECT_FALSE(f.driver.log.contains("keys a"));
    }
}

// Print: an exact clipboard selects that number; an empty one gives MsgNoNumber; a trailing CRLF
// gives MsgMismatch. Refund: an empty clipboard fails only outside the login stage, and
// "00012345\n" still ends Asked but selects nothing.
TEST(TaxSteps, CaptureSelectsTheNumberOrStops)
{
    struct Case {
        Table table;
        bool login;
        QString clipboard;
        End end;
        int selected;
        QString message;
    };
    const QList<Case> cases{
        {Table::Print, false, "00012345", End::Asked, 1, {}},
        {Table::Print, false, "", End::CaptureFailed, -1, MsgNoNumber},
        {Table::Print, false, "00012345\r\n", End::CaptureFailed, -1, MsgMismatch},
        {Table::Print, true, "", End::CaptureFailed, -1, MsgNoNumber},
        {Table::Print, true, "00012344", End::Asked, 0, {}},
        {Table::Refund, false, "", End::CaptureFailed, -1, MsgNoNumber},
        {Table::Refund, false, "00012345\n", End::Asked, -1, {}},
        {Table::Refund, true, "", End::Asked, -1, {}},
        {Table::Refund, true, "00012345", End::Asked, 1, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // A login case makes the window absent, since login steps only run after the program is
        // started.
        f.driver.windowPresent = !c.login;
        // Braced as a list: the fake driver takes a sequence of clipboard texts, one per copy
        // here.
        f.driver.clipboardAfterCopy = {c.clipboard};
        Step capture = step("获取发票编号", "", "", "", "", c.login);
        EXPECT_EQ(ReplayTaxSteps(c.table, setupWith({capture, step("键盘操作", "", "", "z")}), f.driver, f.host), c.end)
            << int(c.table) << c.login << c.clipboard.toStdString();
        EXPECT_EQ(f.host.selected, c.selected) << c.clipboard.toStdString();
        EXPECT_EQ(f.host.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The following "keys z" step runs exactly when the capture let the run go on.
        EXPECT_EQ(f.driver.log.contains("keys z"), c.end == End::Asked);
        if (c.login) {
            // A login-stage capture is expected first to drag-select (down, move 90,0, up), wait 2
            // and clear, then copy with "^({C})" rather than "^C".
            EXPECT_TRUE(f.driver.log.join('|').contains("down|move 90,0|up|wait 2|clear|keys ^({C})|wait 3"));
        }
    }
}

TEST(TaxSteps, NumberHelpers)
{
    // normalisedNumber drops leading and trailing zeros and ignores trailing junk ("007.10x" gives
    // "7.1"). It maps blank, invalid and negative zero to "0" and accepts a leading space.
    for (auto [in, out] : QList<std::pair<const char*, const char*>>{
             {"12.50", "12.5"}, {"3.00", "3"}, {"", "0"}, {"abc", "0"}, {"007.10x", "7.1"}, {"-0.0", "0"}, {" 5", "5"}})
        EXPECT_EQ(normalisedNumber(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    int v = 0;
    // Halves round to even: 2.5 gives 2 and " 3.5 " gives 4. Empty text and 1e12 are rejected.
    EXPECT_TRUE(wholeNumber("2.5", &v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(wholeNumber(" 3.5 ", &v));
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(wholeNumber("", &v));
    EXPECT_FALSE(wholeNumber("1e12", &v));
}

TEST(KeyNotation, ParseAndQuote)
{
    QList<KeyNotation::Stroke> s;
    // ^ adds ctrl and parentheses group the keys it applies to, so "^({C})" is one stroke, ctrl+c.
    ASSERT_TRUE(KeyNotation::parse("^({C})", &s));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].xdoSequence(), "ctrl+c");
    // + adds shift to one key, ~ is Return and {TAB 2} repeats Tab, giving 4 strokes. An unclosed
    // brace or parenthesis and an unknown key name fail the parse.
    ASSERT_TRUE(KeyNotation::parse("+a~{TAB 2}", &s));
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0].xdoSequence(), "shift+a");
    EXPECT_EQ(s[1].xdoSequence(), "Return");
    EXPECT_EQ(s[3].xdoSequence(), "Tab");
    EXPECT_FALSE(KeyNotation::parse("{ENTER", &s));
    EXPECT_FALSE(KeyNotation::parse("(ab", &s));
    EXPECT_FALSE(KeyNotation::parse("{NOKEY}", &s));
    const QString odd = QStringLiteral("张+三^(1)%~{x}");
    // quote must escape every special character so that parsing gives back the plain characters
    // without modifiers, round-tripping odd exactly.
    ASSERT_TRUE(KeyNotation::parse(KeyNotation::quote(odd), &s));
    QString back;
    for (const auto& k : s) {
        EXPECT_FALSE(k.shift || k.ctrl || k.alt);
        back += k.character;
    }
    EXPECT_EQ(back, odd);
}
