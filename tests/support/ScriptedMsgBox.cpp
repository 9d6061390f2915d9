/*
 * Answers the platform's message boxes, file dialogs and input boxes from queues the test fills,
 * and records each box and input prompt. Each call is checked: showing one while a SQL transaction
 * is open fails the test. On uninstall, any scripted answer still queued also fails it.
 */
#include "support/ScriptedMsgBox.h"

#include "support/TextsFit.h"

#include <gtest/gtest.h>

#include "common/Sql.h"

namespace {

// No box, input box or file dialog while a transaction is open, on any screen.
void checkNoTransaction(const QString& what)
{
    if (Sql::Transaction::anyOpen())
        ADD_FAILURE() << "shown while a transaction is open: \"" << what.toStdString() << '"';
}

} // namespace

void ScriptedMsgBox::uninstall()
{
    // installed_ makes a second call, such as the destructor's after an explicit uninstall, do
    // nothing.
    if (!installed_)
        return;
    installed_ = false;
    // The backend is reset only while it is still this one, so a backend set since then is left in
    // place.
    if (MsgBox::backend() == this)
        MsgBox::setBackend(nullptr);
    QStringList unused;
    for (MsgBox::Result r : answers)
        unused << QStringLiteral("box answer %1").arg(int(r));
    for (const auto& [text, ok] : inputs)
        unused << QStringLiteral("input \"%1\"%2").arg(text, ok ? QString() : QStringLiteral(" (cancel)"));
    for (const QString& f : files)
        unused << QStringLiteral("file \"%1\"").arg(f);
    if (!unused.isEmpty())
        ADD_FAILURE() << "scripted answers left unused: " << unused.join(QStringLiteral("; ")).toStdString();
    answers.clear();
    inputs.clear();
    files.clear();
}

QStringList ScriptedMsgBox::texts() const
{
    QStringList out;
    for (const RecordedBox& b : boxes)
        out << b.text;
    return out;
}

MsgBox::Result ScriptedMsgBox::show(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon icon, const QString& title)
{
    checkNoTransaction(text);
    ExpectMessageBoxFits(text, buttons, icon, title);
    RecordedBox box{text, title, icon, buttons, 0};
    boxes << box;
    if (onShow) {
        // Moved out and cleared before it runs, so it fires once, and it may set a new onShow for
        // the following box.
        auto f = std::move(onShow);
        onShow = nullptr;
        f(box);
    }
    if (!answers.isEmpty())
        return answers.dequeue();
    // A one-button box needs no script. Any other unscripted box fails the test but still gets its
    // first button, so the code under test goes on.
    if (buttons != MsgBox::OKOnly)
        ADD_FAILURE() << "unscripted question: \"" << text.toStdString() << "\" titled \"" << title.toStdString() << '"';
    switch (buttons) {
    case MsgBox::OKOnly:
    case MsgBox::OKCancel: return MsgBox::OK;
    case MsgBox::AbortRetryIgnore: return MsgBox::Abort;
    case MsgBox::YesNoCancel:
    case MsgBox::YesNo:
    case MsgBox::YesNoDefaultNo: return MsgBox::Yes;
    case MsgBox::RetryCancel: return MsgBox::Retry;
    }
    return MsgBox::OK;
}

QString ScriptedMsgBox::openFileName(const QString& caption, const QString&, const QString&)
{
    checkNoTransaction(caption);
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedMsgBox::saveFileName(const QString& caption, const QString&, const QString&)
{
    checkNoTransaction(caption);
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedMsgBox::inputBox(const QString& prompt, const QString& title, const QString&, bool* ok, int answerLength)
{
    checkNoTransaction(prompt);
    // Recorded as an OKCancel box with no icon, so texts() lists input prompts among the box
    // texts.
    boxes << RecordedBox{prompt, title, MsgBox::NoIcon, MsgBox::OKCancel, answerLength};
    if (inputs.isEmpty()) {
        ADD_FAILURE() << "unscripted input box: \"" << prompt.toStdString() << "\" titled \"" << title.toStdString() << '"';
        *ok = false;
        return {};
    }
    auto [text, accepted] = inputs.dequeue();
    *ok = accepted;
    return text;
}
