#pragma once
// A stand-in for the outside tax-control program, inside this process, for
// trying the tax-control dialogs on a machine without it (scripts/run turns
// it on with TOLVANE_SIMULATED_TAX=1). Its window shows the fields the
// steps type into (the payer, three lines of item, unit price, quantity and
// amount, the remark; Tab moves to the next field) and every operation it
// receives; Ctrl+N starts a new invoice, Ctrl+R a red-letter one, F9
// "prints" the number in its number box (raised by one afterwards) and
// Ctrl+C copies that number.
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

private:
    void note(const QString& op);
    QString title_;
    QString clipboard_;
    class Impl;
    std::unique_ptr<Impl> d_;
};

// Installs the simulated program as the window driver when the environment
// asks for it (TOLVANE_SIMULATED_TAX=1).
void InstallSimulatedTaxProgramIfAsked();
