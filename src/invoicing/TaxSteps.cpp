#include "invoicing/TaxSteps.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "platform/WindowDriver.h"

namespace TaxSteps {

namespace {

// The placeholders that name an invoice line: the kind, then the line.
const QRegularExpression& linePlaceholder()
{
    static const QRegularExpression re(QStringLiteral("^(按经营项目位置|按经营项目编号|输入单价|输入数量|输入金额)([123])$"));
    return re;
}

QString leadingNumericText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

enum class Stop { None, Ended };

class Runner {
public:
    Runner(Table table, const Setup& setup, WindowDriver& driver, Host& host)
        : table_(table), setup_(setup), driver_(driver), host_(host)
    {
    }

    End run()
    {
        if (!driver_.available()) {
            host_.message(WindowDriver::unavailableMessage());
            return End::NoDisplay;
        }
        struct Over {
            Host& host;
            ~Over() { host.running(0); }
        } over{host_};
        int start = 0;
        const bool found = driver_.windowExists(setup_.windowTitle);
        host_.running(PlannedTicks(setup_, !found));
        if (found) {
            if (!driver_.activate(setup_.windowTitle))
                return End::Failed;
            if (!wait(3))
                return end_;
            while (start < setup_.steps.size() && setup_.steps[start].stage == LoginStage)
                ++start;
        } else {
            if (!driver_.safeExecutable(setup_.programPath)) {
                host_.message(MsgProgramMissing);
                return End::ProgramMissing;
            }
            if (!driver_.startProgram(setup_.programPath))
                return End::Failed;
            if (!wait(8))
                return end_;
            // The program is meant to start with the focus; ask for it, as
            // nothing is typed unless its window has it.
            driver_.activate(setup_.windowTitle);
            login_ = true;
            for (; start < setup_.steps.size() && setup_.steps[start].stage == LoginStage; ++start)
                if (!perform(setup_.steps[start]))
                    return end_;
            login_ = false;
        }
        for (int i = start; i < setup_.steps.size(); ++i)
            if (!perform(setup_.steps[i]))
                return end_;
        if (!wait(4))
            return end_;
        host_.activateSelf();
        return End::Asked;
    }

private:
    bool fail(End e)
    {
        end_ = e;
        return false;
    }
    bool ok(bool done) { return done || fail(End::Failed); }

    bool wait(int ticks)
    {
        if (ticks > std::numeric_limits<qint16>::max() || ticks < std::numeric_limits<qint16>::min())
            return fail(End::Failed);
        if (ticks <= 0)
            return true;
        return ok(host_.wait(ticks));
    }

    // Nothing is sent unless the program's window still has the focus.
    bool focused()
    {
        if (driver_.isActive(setup_.windowTitle))
            return true;
        host_.message(MsgFocusLost);
        return fail(End::FocusLost);
    }

    bool whole(const QString& text, int* out) { return ok(wholeNumber(text, out)); }

    bool perform(const Step& s)
    {
        const QString& t = s.type;
        if (t == QStringLiteral("鼠标单击") || t == QStringLiteral("鼠标双击")) {
            int x = 0, y = 0;
            if (!whole(s.x, &x) || !whole(s.y, &y) || !focused())
                return false;
            if (!ok(driver_.cursorTo(x, y)) || !ok(driver_.click()))
                return false;
            if (t == QStringLiteral("鼠标单击"))
                return wait(1);
            if (!ok(driver_.click()))
                return false;
            return login_ ? true : wait(1);
        }
        if (t == QStringLiteral("鼠标移动")) {
            int x = 0;
            return whole(s.x, &x) && focused() && ok(driver_.moveBy(x, 0));
        }
        if (t == QStringLiteral("鼠标选中")) {
            int x = 0;
            return whole(s.x, &x) && focused() && ok(driver_.leftDown()) && ok(driver_.moveBy(x, 0)) &&
                ok(driver_.leftUp());
        }
        if (t == QStringLiteral("键盘操作")) {
            if (!focused())
                return false;
            if (!s.keyString.isEmpty())
                return ok(driver_.sendKeys(s.keyString));
            return placeholder(s);
        }
        if (t == QStringLiteral("获取发票编号"))
            return focused() && capture();
        if (t == QStringLiteral("延时")) {
            const double n = std::nearbyint(leadingNumber(s.x));
            if (n > std::numeric_limits<qint16>::max() || n < std::numeric_limits<qint16>::min())
                return fail(End::Failed);
            return wait(int(n));
        }
        return true; // a type the tables do not know: skipped
    }

    bool type(const QString& text, bool secret = false) { return ok(driver_.typeText(text, secret)); }

    bool placeholder(const Step& s)
    {
        const QString& r = s.remark;
        if (r == QStringLiteral("输入用户名"))
            return type(setup_.userNum);
        if (r == QStringLiteral("输入密码"))
            return type(setup_.password, true);
        const Values v = host_.values();
        if (table_ == Table::Refund) {
            if (r == QStringLiteral("输入原发票号码"))
                return type(v.refundNumber);
            if (r == QStringLiteral("输入原发票代码"))
                return type(v.refundCode);
            return true; // the refund holds no payer and no lines
        }
        if (r == QStringLiteral("输入付款人"))
            return type(v.payer);
        if (r == QStringLiteral("输入备注"))
            return type(v.remark);
        const QRegularExpressionMatch m = linePlaceholder().match(r);
        if (!m.hasMatch())
            return true;
        const int n = m.captured(2).toInt();
        const Values::Line& line = v.lines[n - 1];
        const QString kind = m.captured(1);
        if (kind == QStringLiteral("输入单价"))
            return type(n == 1 && !login_ ? normalisedNumber(line.price) : line.price);
        if (kind == QStringLiteral("输入数量"))
            return type(n == 1 && !login_ ? normalisedNumber(line.quantity) : line.quantity);
        if (kind == QStringLiteral("输入金额"))
            return type(line.amount);
        const Item* item = nullptr;
        for (const Item& it : setup_.items)
            if (it.code == line.feeCode) {
                item = &it;
                break;
            }
        if (!item)
            return true;
        if (kind == QStringLiteral("按经营项目编号"))
            return type(item->xmNum) && ok(driver_.sendKeys(QStringLiteral("{ENTER}")));
        const double dy = std::nearbyint((item->xu - 1) * leadingNumber(s.x));
        // A figure too large for a double makes the product no number at all.
        if (!std::isfinite(dy) || std::abs(dy) > std::numeric_limits<qint32>::max())
            return fail(End::Failed);
        return ok(driver_.moveBy(0, int(dy))) && ok(driver_.click());
    }

    bool capture()
    {
        if (login_) {
            if (!ok(driver_.leftDown()) || !ok(driver_.moveBy(90, 0)) || !ok(driver_.leftUp()) || !wait(2))
                return false;
            if (!ok(driver_.clearClipboard()) || !ok(driver_.sendKeys(QStringLiteral("^({C})"))) || !wait(3))
                return false;
        } else if (!ok(driver_.clearClipboard()) || !ok(driver_.sendKeys(QStringLiteral("^C"))) || !wait(3)) {
            return false;
        }
        const QString text = driver_.clipboardText();
        const bool testEmpty = table_ == Table::Print || !login_;
        if (testEmpty && text.isEmpty()) {
            host_.noNumber();
            return fail(End::CaptureFailed);
        }
        if (!host_.selectNumber(text) && table_ == Table::Print) {
            host_.unlisted(text);
            return fail(End::CaptureFailed);
        }
        return true;
    }

    Table table_;
    const Setup& setup_;
    WindowDriver& driver_;
    Host& host_;
    bool login_ = false;
    End end_ = End::Failed;
};

} // namespace

End ReplayTaxSteps(Table table, const Setup& setup, WindowDriver& driver, Host& host)
{
    return Runner(table, setup, driver, host).run();
}

namespace {

// The ticks one step waits.
int ticksOf(const Step& s, bool login)
{
    if (s.type == QStringLiteral("鼠标单击"))
        return 1;
    if (s.type == QStringLiteral("鼠标双击"))
        return login ? 0 : 1;
    if (s.type == QStringLiteral("获取发票编号"))
        return login ? 5 : 3;
    if (s.type == QStringLiteral("延时")) {
        const double n = std::nearbyint(leadingNumber(s.x));
        return n > 0 && n <= std::numeric_limits<qint16>::max() ? int(n) : 0;
    }
    return 0;
}

} // namespace

int PlannedTicks(const Setup& setup, bool programStarted)
{
    int ticks = programStarted ? 8 : 3;
    int i = 0;
    for (; i < setup.steps.size() && setup.steps[i].stage == LoginStage; ++i)
        if (programStarted)
            ticks += ticksOf(setup.steps[i], true);
    for (; i < setup.steps.size(); ++i)
        ticks += ticksOf(setup.steps[i], false);
    return ticks + 4;
}

QString HandOffRefusal(const Setup& setup, const Values& values)
{
    bool figures[3] = {false, false, false};
    bool chooses[3] = {false, false, false};
    for (const Step& s : setup.steps) {
        if (s.type != QStringLiteral("键盘操作") || !s.keyString.isEmpty())
            continue;
        const QRegularExpressionMatch m = linePlaceholder().match(s.remark);
        if (!m.hasMatch())
            continue;
        const int n = m.captured(2).toInt() - 1;
        (m.captured(1).startsWith(QStringLiteral("按经营项目")) ? chooses : figures)[n] = true;
    }
    int count = 0;
    for (const Values::Line& l : values.lines)
        count += l.present() ? 1 : 0;
    for (int n = 0; n < 3; ++n) {
        const Values::Line& l = values.lines[n];
        if (!l.present())
            continue;
        if (!figures[n])
            return QStringLiteral("税控机的开票步骤没有输入第%1行（%2）的步骤，本次发票有%3行，暂时无法打印\r\n"
                                  "请先在税控机的开票步骤中加上输入第%1行的步骤")
                .arg(n + 1)
                .arg(l.item)
                .arg(count);
        if (!chooses[n])
            continue;
        bool mapped = false;
        for (const Item& it : setup.items)
            mapped = mapped || it.code == l.feeCode;
        if (!mapped)
            return QStringLiteral("收费项目“%1 %2”没有对应的税控机项目，暂时无法打印\r\n请先在税控机的收费项目中设置")
                .arg(l.feeCode, l.item);
    }
    return {};
}

double leadingNumber(const QString& text)
{
    const QString t = leadingNumericText(text);
    return t.isEmpty() ? 0.0 : t.toDouble();
}

QString normalisedNumber(const QString& text)
{
    QString t = leadingNumericText(text);
    if (t.isEmpty())
        return QStringLiteral("0");
    bool negative = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    QString whole = t.section(QLatin1Char('.'), 0, 0);
    QString frac = t.contains(QLatin1Char('.')) ? t.section(QLatin1Char('.'), 1) : QString();
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
    if (negative && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}

bool wholeNumber(const QString& text, int* out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    const double r = std::nearbyint(v); // halves to even
    if (r > std::numeric_limits<qint32>::max() || r < std::numeric_limits<qint32>::min())
        return false;
    *out = int(r);
    return true;
}

} // namespace TaxSteps
