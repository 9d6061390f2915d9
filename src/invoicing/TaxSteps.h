#pragma once
// Driving the outside tax-control invoicing program from a recorded step
// table (SKStep prints an invoice, SKTPStep a red-letter refund): find or
// start the program, the login stage when it had to be started, the pass,
// and the invoice number captured through the clipboard. Widget-free: the
// dialog supplies the values, the waits, the messages and the number list.
#include <QList>
#include <QString>

class WindowDriver;

namespace TaxSteps {

// How long a run of the tax-control program may take, the operator's answers
// included: a request sent longer ago ended without an answer.
constexpr int kSurelyOverSecs = 600;
// What becomes of a print or refund left while the program is driven: the
// program never answers by itself, so nothing comes later.
inline const QString WhenLeft = QStringLiteral("税控软件不会自行答复，须核对税控软件的记录后处理");

inline const QString LoginStage = QStringLiteral("登录阶段");

struct Step {
    qint32 id = 0;
    QString stage;
    QString type;      // Operate_type
    QString x, y;
    QString keyString; // sent as key notation
    QString remark;    // a placeholder when keyString is empty
};

struct Item {
    QString code;  // 项目编号: the fee item code
    QString name;  // 项目名称
    QString xmNum; // the item's code in the program
    QString xmName;
    qint16 xu = 0; // 1-based row in the program's item list
};

// The department's machine, the operator's login at it and its steps.
struct Setup {
    bool hasMachine = false;
    bool hasOperator = false;
    qint64 machineId = 0;
    QString programPath; // 软件名称
    QString windowTitle; // 启动后名称
    QString userNum;
    QString password;
    QList<Step> steps;
    QList<Item> items; // print table only
    bool runnable() const { return hasMachine && hasOperator; }
};

enum class Table { Print, Refund };

// The texts the steps type, as they stand when a step runs.
struct Values {
    QString payer;
    QString remark;
    struct Line {
        QString feeCode, price, quantity, amount;
        QString item{}; // the item's name, for the messages
        bool present() const { return !item.isEmpty() || !amount.isEmpty(); }
    };
    Line lines[3];
    QString refundNumber; // 原发票号码
    QString refundCode;   // 原发票代码
};

inline const QString MsgProgramMissing = QStringLiteral("未找到税控软件，请确认是否安装了税控发票打印软件");
inline const QString MsgNoNumber = QStringLiteral("未能获取税控机上的发票号码，请重新按[打印发票]按钮");
inline const QString MsgMismatch =
    QStringLiteral("税控机上的发票号码与数据库内发票号码不匹配！\r\n可能选择票据簿有无，请重新选择票据簿");
inline const QString MsgFocusLost = QStringLiteral("税控软件的窗口已不在最前面，为免输入到别的窗口，操作已停止");

// What the dialog lends a run.
class Host {
public:
    virtual ~Host() = default;
    // Waits ticks × 250 ms with the windows painting; false when the wait
    // was abandoned (the dialog closed, the program quitting).
    virtual bool wait(int ticks) = 0;
    virtual void message(const QString& text) = 0;
    virtual Values values() = 0;
    // Clears the number list's selection and selects its first entry equal
    // to text; false when none is equal.
    virtual bool selectNumber(const QString& text) = 0;
    // Brings the dialog's own window to the front.
    virtual void activateSelf() = 0;
    // The print captured a number that the number list does not hold: the
    // program printed an invoice under that number all the same. The run
    // then ends as CaptureFailed.
    virtual void unlisted(const QString& /*captured*/) { message(MsgMismatch); }
    // The copy after the print brought no number: whether the program
    // printed is not known. The run then ends as CaptureFailed.
    virtual void noNumber() { message(MsgNoNumber); }
    // The run has ticks of waiting ahead (0: it is over), for the operator
    // to see how long it takes.
    virtual void running(int ticks) {}
};

enum class End {
    Asked,          // the pass ran to its end: the dialog asks its question
    NoDisplay,      // nothing can be driven here (message shown)
    ProgramMissing, // not running, its file missing or unsafe (message shown)
    CaptureFailed,  // the captured number was empty or unknown (message shown)
    FocusLost,      // the program's window lost the focus (message shown)
    Failed,         // a step failed (no message, as the program is left where it stopped)
};

// One whole run: start, login stage, pass, wait 4 and the dialog activated.
End ReplayTaxSteps(Table table, const Setup& setup, WindowDriver& driver, Host& host);

// What keeps the print steps from typing the invoice whole, or "": a line
// whose figures (单价, 数量 or 金额) no step types, or a line whose fee item
// the machine's item list lacks while the steps choose the line's item by it.
QString HandOffRefusal(const Setup& setup, const Values& values);

// The ticks a run waits, all told: the program started (its login stage
// performed) or found, the steps of the pass, and the wait at the end.
int PlannedTicks(const Setup& setup, bool programStarted);

// Helpers, exposed for their tables of cases.
// The leading numeric part of text (0 when none), as plain decimal text:
// "12.50" -> "12.5", "3.00" -> "3", "" -> "0".
QString normalisedNumber(const QString& text);
// The leading numeric part as a number (0 when none).
double leadingNumber(const QString& text);
// The text as a number rounded to the nearest whole number (halves to even);
// false when it is not a number or beyond the 32-bit range.
bool wholeNumber(const QString& text, int* out);

} // namespace TaxSteps
