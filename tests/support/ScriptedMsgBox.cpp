#include "support/ScriptedMsgBox.h"

QStringList ScriptedMsgBox::texts() const
{
    QStringList out;
    for (const RecordedBox& b : boxes)
        out << b.text;
    return out;
}

MsgBox::Result ScriptedMsgBox::show(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon icon, const QString& title)
{
    RecordedBox box{text, title, icon, buttons};
    boxes << box;
    if (onShow) {
        auto f = std::move(onShow);
        onShow = nullptr;
        f(box);
    }
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (buttons) {
    case MsgBox::OKOnly:
    case MsgBox::OKCancel: return MsgBox::OK;
    case MsgBox::AbortRetryIgnore: return MsgBox::Abort;
    case MsgBox::YesNoCancel:
    case MsgBox::YesNo: return MsgBox::Yes;
    case MsgBox::RetryCancel: return MsgBox::Retry;
    }
    return MsgBox::OK;
}

QString ScriptedMsgBox::openFileName(const QString&, const QString&, const QString&)
{
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedMsgBox::saveFileName(const QString&, const QString&, const QString&)
{
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedMsgBox::inputBox(const QString& prompt, const QString& title, const QString&, bool* ok)
{
    boxes << RecordedBox{prompt, title, MsgBox::NoIcon, MsgBox::OKCancel};
    if (inputs.isEmpty()) {
        *ok = false;
        return {};
    }
    auto [text, accepted] = inputs.dequeue();
    *ok = accepted;
    return text;
}
