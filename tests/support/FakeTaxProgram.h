#pragma once
// A stand-in for the outside tax-control invoicing program: the window of
// the program tolvane-faketax, which scripts/run starts beside Tolvane on
// the same X display. Tolvane finds it by its title and drives it as it
// drives the real program, through the window driver's keys and the
// clipboard; nothing of it runs inside Tolvane.
//
// Its fields are the ones the demo's steps type into: 用户名 and 密码
// (Enter in 密码 logs in), the payer, three lines of item, unit price,
// quantity and amount, the remark, and a red-letter invoice's original code
// and number; Tab moves to the next field of the form the focus is in.
// Ctrl+N starts a new invoice, Ctrl+R a red-letter one; F9 "prints" the
// number in its box 下一张发票号码 (raised by one afterwards; a red-letter
// invoice takes the number of the box 下一张负数发票号码) and Ctrl+C copies
// the number printed since the last Ctrl+N or Ctrl+R to the clipboard
// (nothing before it is printed).
//
// Like a real program it may be slow: its box 打印方式 makes F9 print at
// once, only after a while (lateMs: after the steps have copied the
// number), two invoices at once, or nothing. It lists every key it receives
// and every invoice it prints, and hands each line to onLog as well.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;

class FakeTaxWindow final : public QWidget {
public:
    // The title Tolvane finds the program by (the demo machine's 启动后名称).
    static inline const QString Title = QStringLiteral("税控发票开票系统");

    enum class Answer { InTime, Late, Twice, Never };
    // The answers by name (TOLVANE_SIMULATED_TAX_ANSWER), in the order of Answer.
    static inline const QStringList AnswerNames{QStringLiteral("intime"), QStringLiteral("late"), QStringLiteral("twice"),
                                                QStringLiteral("never")};

    FakeTaxWindow();
    ~FakeTaxWindow() override;

    void setAnswer(Answer answer);
    int lateMs = 15000;
    // Every line of the list as it is added: a run of typed text once the
    // next key ends it.
    std::function<void(const QString&)> onLog;

    // At the right edge of its screen, below the band at the top where the
    // main window of a program beside it keeps its menus.
    void placeAtTheRight();

    // One print's line: "已打印发票 00012345：付款人=赵敏；项目1=101；…"
    // (a red-letter invoice's: "已打印负数发票 …"), its fields those filled.
    static inline const QString PrintedPrefix = QStringLiteral("已打印发票 ");
    static inline const QString PrintedRedPrefix = QStringLiteral("已打印负数发票 ");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(int key, Qt::KeyboardModifiers mods, const QString& text);
    void newInvoice(bool red);
    void tab();
    void copy();
    void printAsAsked();
    void print();
    void typed(const QString& text);
    void note(const QString& line);
    void endTyping();

    QList<QLineEdit*> login_, invoice_, redLetter_;
    QLineEdit* number_ = nullptr;
    QLineEdit* negative_ = nullptr;
    QComboBox* answer_ = nullptr;
    QListWidget* log_ = nullptr;
    bool red_ = false;
    QString printed_; // since the last new invoice
    QString typing_;  // the run of typed text not yet logged
};
