#pragma once
// A window driver that records every operation instead of driving X11 and
// answers from a script: the program's window present or not, its file
// present or not, what the clipboard holds after a copy, the focus lost
// after a number of steps. A secret typed is recorded as "<password>".
#include <QCoreApplication>
#include <QStringList>

#include "platform/WindowDriver.h"

class FakeWindowDriver final : public WindowDriver {
public:
    FakeWindowDriver() { WindowDriver::install(this); }
    ~FakeWindowDriver() override { WindowDriver::install(nullptr); }

    // The script.
    bool display = true;
    bool windowPresent = true;
    bool programFile = true;
    bool startWorks = true;
    // The clipboard after a copy (the keys "^C" or "^({C})"); each copy takes
    // the next entry, the last one repeating.
    QStringList clipboardAfterCopy{QStringLiteral("00012345")};
    // The focus check answers true this many times, then false; -1 never fails.
    int focusChecksBeforeLoss = -1;

    QStringList log;

    bool available() const override { return display; }
    bool windowExists(const QString& title) override
    {
        log << QStringLiteral("find ") + title;
        return windowPresent;
    }
    bool safeExecutable(const QString& path) override { return programFile; }
    bool startProgram(const QString& path) override
    {
        log << QStringLiteral("start ") + path;
        if (startWorks)
            windowPresent = true;
        return startWorks;
    }
    bool activate(const QString& title) override
    {
        log << QStringLiteral("activate ") + title;
        return true;
    }
    bool isActive(const QString&) override
    {
        if (focusChecksBeforeLoss < 0)
            return true;
        if (focusChecksBeforeLoss == 0)
            return false;
        --focusChecksBeforeLoss;
        return true;
    }
    bool cursorTo(int x, int y) override { return rec(QStringLiteral("cursor %1,%2").arg(x).arg(y)); }
    bool moveBy(int dx, int dy) override { return rec(QStringLiteral("move %1,%2").arg(dx).arg(dy)); }
    bool leftDown() override { return rec(QStringLiteral("down")); }
    bool leftUp() override { return rec(QStringLiteral("up")); }
    bool click() override { return rec(QStringLiteral("click")); }
    bool typeText(const QString& text, bool secret) override
    {
        return rec(QStringLiteral("type ") + (secret ? QStringLiteral("<password>") : text));
    }
    bool sendKeys(const QString& notation) override
    {
        if (notation == QLatin1String("^C") || notation == QLatin1String("^({C})")) {
            clipboard_ = clipboardAfterCopy.isEmpty() ? QString() : clipboardAfterCopy.first();
            if (clipboardAfterCopy.size() > 1)
                clipboardAfterCopy.removeFirst();
        }
        return rec(QStringLiteral("keys ") + notation);
    }
    // Recorded, not waited: one round of events lets a test look inside a run.
    bool waitTicks(int ticks, const QObject*) override
    {
        log << QStringLiteral("wait %1").arg(ticks);
        QCoreApplication::processEvents();
        return true;
    }
    bool clearClipboard() override
    {
        clipboard_.clear();
        return rec(QStringLiteral("clear"));
    }
    QString clipboardText() override { return clipboard_; }

private:
    bool rec(const QString& op)
    {
        log << op;
        return true;
    }
    QString clipboard_;
};
