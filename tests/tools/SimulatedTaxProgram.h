#pragma once
// A stand-in for the outside tax-control program, inside this process, for
// trying the tax-control dialogs on a machine without it (scripts/run turns
// it on with TOLVANE_SIMULATED_TAX=1). Its window shows the fields the
// steps type into (the payer, three lines of item, unit price, quantity and
// amount, the remark; Tab moves to the next field) and every operation it
// receives; Ctrl+N starts a new invoice, Ctrl+R a red-letter one, F9
// "prints" the number in its number box (raised by one afterwards; a
// red-letter invoice takes the number of the negative invoices' box) and
// Ctrl+C copies the number of the invoice printed since the last Ctrl+N or
// Ctrl+R (nothing before it is printed).
//
// Like a real program it may be slow: its box 打印方式 (or the environment's
// TOLVANE_SIMULATED_TAX_ANSWER: intime, late, twice, never) makes F9 print
// at once, only after a while (LateMs: after the steps have copied the
// number), two invoices at once, or nothing.
#include <QStringList>
#include <memory>

#include "platform/WindowDriver.h"

class QWidget;
class SimulatedTaxWindow;

class SimulatedTaxDriver final : public WindowDriver {
public:
    SimulatedTaxDriver();
    ~SimulatedTaxDriver() override;

    bool available() const override { return true; }
    bool windowExists(const QString& title) override;
    bool safeExecutable(const QString& path) override;
    bool startProgram(const QString& path) override;
    bool activate(const QString& title) override;
    bool isActive(const QString& title) override;
    bool cursorTo(int x, int y) override;
    bool moveBy(int dx, int dy) override;
    bool leftDown() override;
    bool leftUp() override;
    bool click() override;
    bool typeText(const QString& text, bool secret) override;
    bool sendKeys(const QString& notation) override;
    bool clearClipboard() override;
    QString clipboardText() override;

    QWidget* window() const; // nullptr until started

    enum class Answer { InTime, Late, Twice, Never };
    static inline const QStringList AnswerNames{QStringLiteral("intime"), QStringLiteral("late"), QStringLiteral("twice"),
                                                QStringLiteral("never")};
    // How F9 prints from now on (the window's box shows it).
    void setAnswer(Answer answer);
    Answer answer() const;
    int LateMs = 15000;
    // The invoices printed so far, in order: "00012345", or "红00050001"
    // for a red-letter one.
    QStringList printed() const;

private:
    void note(const QString& op);
    void print();
    QString title_;
    QString clipboard_;
    class Impl;
    std::unique_ptr<Impl> d_;
};

// Installs the simulated program as the window driver when the environment
// asks for it (TOLVANE_SIMULATED_TAX=1).
void InstallSimulatedTaxProgramIfAsked();
