#pragma once
// A message-box backend for tests: records every box and answers from a queue.
// A question (a box with more than one button, or an input box) that the
// test did not script fails the test, and so do scripted answers that are
// still unused when the backend is uninstalled or destroyed.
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
    // Of an input box: the longest answer it is asked to show whole.
    int answerLength;
};

class ScriptedMsgBox final : public MsgBox::Backend {
public:
    ScriptedMsgBox() { MsgBox::setBackend(this); }
    ~ScriptedMsgBox() override { uninstall(); }
    // Restores the real backend; fails the test for answers left unused.
    void uninstall();

    // Answers for the next boxes, in order. With the queue empty a box of
    // one button is answered OK; a question fails the test and is answered
    // with its first button (OK, Yes, Abort or Retry).
    void answer(MsgBox::Result r) { answers.enqueue(r); }
    // Paths for the next file dialogs; empty text answers a cancel.
    void answerFile(const QString& path) { files.enqueue(path); }
    // Answers for the next input boxes; ok false answers a cancel.
    void answerInput(const QString& text, bool ok = true) { inputs.enqueue({text, ok}); }
    // Runs once, when the next box is shown (before it is answered).
    std::function<void(const RecordedBox&)> onShow;

    QList<RecordedBox> boxes;
    QStringList texts() const;
    void clear() { boxes.clear(); }

    MsgBox::Result show(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon icon, const QString& title) override;
    QString openFileName(const QString&, const QString&, const QString&) override;
    QString saveFileName(const QString&, const QString&, const QString&) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok,
                     int answerLength) override;

private:
    bool installed_ = true;
    QQueue<MsgBox::Result> answers;
    QQueue<QString> files;
    QQueue<QPair<QString, bool>> inputs;
};
