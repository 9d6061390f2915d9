#pragma once
// A message-box backend for tests: records every box and answers from a queue.
#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

#include "platform/MsgBox.h"

struct RecordedBox {
    QString text;
    QString title;
    MsgBox::Icon icon;
    MsgBox::Buttons buttons;
};

class ScriptedMsgBox final : public MsgBox::Backend {
public:
    ScriptedMsgBox() { MsgBox::setBackend(this); }
    ~ScriptedMsgBox() override { MsgBox::setBackend(nullptr); }

    // Answers for the next boxes, in order. With the queue empty a box is
    // answered with its first button (OK, Yes, Abort or Retry).
    void answer(MsgBox::Result r) { answers.enqueue(r); }
    // Paths for the next file dialogs; empty text answers a cancel.
    void answerFile(const QString& path) { files.enqueue(path); }
    void answerInput(const QString& text, bool ok = true) { inputs.enqueue({text, ok}); }
    // Runs once, when the next box is shown (before it is answered).
    std::function<void(const RecordedBox&)> onShow;

    QList<RecordedBox> boxes;
    QStringList texts() const;
    void clear() { boxes.clear(); }

    MsgBox::Result show(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon icon, const QString& title) override;
    QString openFileName(const QString&, const QString&, const QString&) override;
    QString saveFileName(const QString&, const QString&, const QString&) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override;

private:
    QQueue<MsgBox::Result> answers;
    QQueue<QString> files;
    QQueue<QPair<QString, bool>> inputs;
};
