// The wait for an outside party: answered, deadline passed, and abandoned
// when its owner goes or the program quits, never taken for an answer.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ExchangeWait.h"
#include "support/DialogAnswer.h"
#include "support/ScriptedMsgBox.h"
#include "support/WindowSystemClose.h"

using Exchange::End;

TEST(ExchangeWait, AnAnswerEndsTheWaitAndTheWindowsGoOnHandlingEvents)
{
    QObject owner;
    Exchange::Wait wait(&owner);
    const EventsDuring during;
    const StepInWait answer(60, [&] { wait.answer(); });
    EXPECT_EQ(wait.wait(5000), End::Answered);
    EXPECT_EQ(during.ran(), EventsDuring::AllInOrder) << "events were handled during the wait";

    // An answer given before the wait begins ends it at once; the next wait waits again.
    wait.answer();
    EXPECT_EQ(wait.wait(5000), End::Answered);
    EXPECT_EQ(wait.wait(10), End::DeadlinePassed);
}

TEST(ExchangeWait, WithoutAnAnswerTheDeadlinePassesAndCanBeMoved)
{
    Exchange::Wait wait;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(wait.wait(30), End::DeadlinePassed);
    EXPECT_GE(clock.elapsed(), 25);

    // Moved on (as a resend moves the reply deadline): the answer still ends it.
    const StepInWait moveDeadline(20, [&] { wait.restartDeadline(200); });
    const StepInWait answer(80, [&] { wait.answer(); });
    EXPECT_EQ(wait.wait(40), End::Answered);
}

TEST(ExchangeWait, TheOwnerDestroyedDuringTheWaitAbandonsIt)
{
    auto* window = new QWidget;
    Exchange::Wait wait(window);
    const StepInWait closeWindow(20, [&] { delete window; });
    EXPECT_EQ(wait.wait(5000), End::Abandoned);
    EXPECT_TRUE(wait.ownerGone());
    EXPECT_EQ(wait.wait(5000), End::Abandoned) << "a gone owner waits no more";

    auto* owner = new QObject;
    const StepInWait dropOwner(20, [&] { delete owner; });
    EXPECT_FALSE(Exchange::pause(5000, owner));
}

TEST(ExchangeWait, TheProgramQuittingAbandonsTheWaitAndEveryWaitAfterIt)
{
    End first = End::Answered, second = End::Answered;
    bool paused = true;
    insideProgram([&] {
        QObject owner;
        Exchange::Wait wait(&owner);
        // An answer arriving after the quit changes nothing: it is posted by
        // the quit itself, so it comes after it whatever the load. Posted to
        // the owner, it is dropped with it and never reaches a later test.
        const StepInWait quit(30, [&] {
            QCoreApplication::exit(0);
            QMetaObject::invokeMethod(&owner, [&] { wait.answer(); }, Qt::QueuedConnection);
        });
        first = wait.wait(5000);
        second = Exchange::Wait(&owner).wait(5000);
        paused = Exchange::pause(5000);
    });
    EXPECT_EQ(first, End::Abandoned);
    EXPECT_EQ(second, End::Abandoned);
    EXPECT_FALSE(paused) << "abandoned, not run to its time";

    // The program's next run waits again.
    EXPECT_TRUE(Exchange::pause(10));
}

TEST(ExchangeWait, APauseRunsItsTimeWithTheWindowsPainting)
{
    struct Painted : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } window;
    window.show();
    EXPECT_EQ(window.paints, 0) << "a window shown paints once events are handled";
    const EventsDuring during;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Exchange::pause(60, &window));
    EXPECT_GE(clock.elapsed(), 55) << "the pause ran its time";
    EXPECT_EQ(during.ran(), EventsDuring::AllInOrder);
    EXPECT_GE(window.paints, 1) << "the window painted during the pause";
}

namespace {

QString noticeOn(const QWidget& window)
{
    const auto* text = window.findChild<QLabel*>("ExchangeNoticeText");
    return text && text->isVisibleTo(&window) ? text->text() : QString();
}

bool hourglass() { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; }

} // namespace

TEST(ExchangeWait, AWaitThatSaysWhatItWaitsForShowsItWithTheSecondsLeft)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    auto* button = new QWidget(&window); // an owner inside the window
    Exchange::Wait wait(button, "正在等待网关答复");
    QStringList seen;
    bool busy = false;
    const StepInWait atFirst(100, [&] { seen << noticeOn(window); busy = hourglass(); });
    // Read between two of the panel's updates, one every 200 ms, never on one.
    const StepInWait aSecondLater(1250, [&] { seen << noticeOn(window); });
    const StepInWait moved(1300, [&] { wait.restartDeadline(5000); seen << noticeOn(window); });
    const StepInWait answer(1400, [&] { wait.answer(); });
    EXPECT_EQ(wait.wait(3000), End::Answered);
    EXPECT_EQ(seen, QStringList({"正在等待网关答复，还剩 3 秒", "正在等待网关答复，还剩 2 秒", "正在等待网关答复，还剩 5 秒"}));
    EXPECT_TRUE(busy);
    EXPECT_EQ(window.findChild<QWidget*>("ExchangeNotice"), nullptr);
    EXPECT_FALSE(hourglass());

    // Without words a wait shows nothing.
    Exchange::Wait quiet(&window);
    QString shown = "-";
    const StepInWait look(50, [&] { shown = noticeOn(window); });
    EXPECT_EQ(quiet.wait(100), End::DeadlinePassed);
    EXPECT_EQ(shown, "");
}

TEST(ExchangeWait, AnExchangeOfShortWaitsShowsItsWholeTime)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QStringList seen;
    {
        const Exchange::Notice notice(&window, "正在操作外部程序", 4000);
        const StepInWait first(50, [&] { seen << noticeOn(window); });
        Exchange::Wait inner(&window, "正在等待一步");
        const StepInWait second(80, [&] { seen << noticeOn(window); });
        EXPECT_EQ(inner.wait(150), End::DeadlinePassed);
        EXPECT_TRUE(Exchange::pause(150, &window));
        EXPECT_TRUE(hourglass());
    }
    EXPECT_EQ(seen, QStringList({"正在操作外部程序，还剩 4 秒", "正在操作外部程序，还剩 4 秒"})) << "the outer notice only";
    EXPECT_EQ(noticeOn(window), "");
    EXPECT_FALSE(hourglass());
}

TEST(ExchangeWait, TheWindowClosedUnderANoticeLeavesNothingBehind)
{
    auto* window = new QWidget;
    window->show();
    {
        const Exchange::Notice notice(window, "正在等待", 2000);
        QTimer::singleShot(50, window, [window] { window->deleteLater(); });
        EXPECT_FALSE(Exchange::pause(1000, window));
    }
    EXPECT_FALSE(hourglass());
}

TEST(ExchangeWait, ARequestInFlightIsLeftOnlyWhenTheOperatorInsistsAndOnlyForItsOwnWindow)
{
    ScriptedMsgBox boxes;
    QWidget waiting, other;
    QWidget inside(&waiting);
    EXPECT_TRUE(Exchange::mayLeave(&waiting)) << "nothing in flight";
    {
        const Exchange::InFlight payment(&inside, "扫码支付");
        EXPECT_TRUE(Exchange::mayLeave(&other));
        EXPECT_TRUE(boxes.texts().isEmpty()) << "another window is not asked about";

        boxes.answer(MsgBox::No);
        EXPECT_FALSE(Exchange::mayLeave(&waiting));
        EXPECT_FALSE(payment.letGo());
        boxes.answer(MsgBox::Yes);
        EXPECT_TRUE(Exchange::mayLeave(nullptr));
        EXPECT_TRUE(payment.letGo());
        EXPECT_EQ(boxes.texts(), QStringList(2, Exchange::LeaveQuestion("扫码支付")));
        // Enter keeps waiting: [否] is the box's default.
        EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNoDefaultNo);
        EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Question);
        // Let go once, it is not asked about again.
        EXPECT_TRUE(Exchange::mayLeave(&waiting));
        EXPECT_EQ(boxes.texts().size(), 2);
    }
    EXPECT_TRUE(Exchange::mayLeave(nullptr));
    EXPECT_EQ(boxes.texts().size(), 2);
}

// The close question's box as it is shown: [是] and [否], [否] the default,
// so that Enter keeps waiting.
TEST(ExchangeWait, TheCloseQuestionDefaultsToWaiting)
{
    QMessageBox box;
    MsgBox::prepare(box, Exchange::LeaveQuestion("扫码支付"), MsgBox::YesNoDefaultNo, MsgBox::Question, MsgBox::AppTitle);
    ASSERT_NE(box.button(QMessageBox::Yes), nullptr);
    ASSERT_NE(box.button(QMessageBox::No), nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::No));
    QMessageBox plain;
    MsgBox::prepare(plain, "?", MsgBox::YesNo, MsgBox::Question, MsgBox::AppTitle);
    EXPECT_EQ(static_cast<QAbstractButton*>(plain.defaultButton()), plain.button(QMessageBox::Yes));
}

// The window a request is in flight in: its close asks. Refused, it stays;
// Esc does nothing while the request's run stands; insisted on, a window
// closes as it would have, and a modal dialog (whose run stands on the
// request) has its close put off, asked or not. Let go, a window of no modal
// run closes unasked.
TEST(ExchangeWait, ClosingTheWindowARequestIsInFlightInAsksFirst)
{
    ScriptedMsgBox boxes;
    {
        QWidget window;
        window.show();
        const Exchange::InFlight payment(&window, "扫码支付");
        const Exchange::OwnerCloses closes(&window);
        boxes.answer(MsgBox::No);
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(payment.letGo());
        boxes.answer(MsgBox::Yes);
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(payment.letGo());
        EXPECT_TRUE(closes.putOff().isEmpty());
        EXPECT_EQ(boxes.texts(), QStringList(2, Exchange::LeaveQuestion("扫码支付")));
    }
    boxes.clear();
    {
        QWidget main;
        QDialog dialog(&main);
        dialog.setModal(true);
        dialog.show();
        QList<QPointer<QWidget>> putOff;
        {
            const Exchange::InFlight file(&dialog, "增值税发票");
            const Exchange::OwnerCloses closes(&dialog);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << "Esc closes nothing while the request flies";
            EXPECT_TRUE(boxes.texts().isEmpty());
            boxes.answer(MsgBox::No);
            EXPECT_FALSE(dialog.close());
            EXPECT_TRUE(dialog.isVisible());
            boxes.answer(MsgBox::Yes);
            EXPECT_FALSE(dialog.close());
            EXPECT_TRUE(dialog.isVisible()) << "put off while its run stands on the request";
            EXPECT_TRUE(file.letGo());
            EXPECT_FALSE(dialog.close()) << "let go already: put off without asking";
            putOff = closes.putOff();
        }
        EXPECT_EQ(putOff, (QList<QPointer<QWidget>>{&dialog}));
        Exchange::closeWindows(putOff);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(boxes.texts().size(), 2);
    }
    boxes.clear();
    {
        QDialog dialog;
        dialog.show();
        {
            const Exchange::InFlight payment(&dialog, "电子发票");
            const Exchange::OwnerCloses closes(&dialog);
            boxes.answer(MsgBox::Yes);
            EXPECT_TRUE(Exchange::mayLeave(nullptr)) << "the program's end let it go";
            EXPECT_TRUE(dialog.close()) << "let go, a dialog of no modal run closes unasked";
            dialog.show();
        }
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << "its run over, Esc closes as ever";
        EXPECT_EQ(boxes.texts().size(), 1);
    }
}

// A modal dialog running over windows: closing one of them (the window
// system's ✕ of the top one too) and the program's end say why and close
// nothing; a window beside it closes; once the dialog is closed they close.
TEST(ExchangeWait, WindowsUnderARunningModalDialogSayWhyTheyCannotCloseNow)
{
    ScriptedMsgBox boxes;
    QWidget main, other;
    auto* window = new QWidget(&main);
    main.show();
    other.show();
    QDialog dialog(window);
    dialog.setWindowTitle(QStringLiteral("增值税发票打印"));
    bool closedUnder = true, ended = true, systemAsked = false;
    const QString why = Exchange::UnderModalText(QStringLiteral("增值税发票打印"));
    const DialogAnswer<QDialog> inside([&](QDialog* d) {
        closedUnder = window->close() || main.close();
        ended = Exchange::mayEnd(&main);
        EXPECT_TRUE(Exchange::mayEnd()) << "asked from no window under it (the dialog's own)";
        boxes.onShow = [&](const RecordedBox& b) { systemAsked = b.text == why; };
        CloseFromWindowSystem(&main);
        QCoreApplication::processEvents(); // the window system's close, as the loop takes it
        other.close();
        d->reject();
    });
    dialog.exec();
    EXPECT_TRUE(inside.answered());
    EXPECT_FALSE(closedUnder);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(systemAsked) << "the window system's ✕ of the main window said why";
    EXPECT_EQ(boxes.texts(), QStringList(4, why));
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(other.isVisible()) << "a window beside it closes";
    EXPECT_TRUE(Exchange::mayEnd(&main)) << "the dialog closed, nothing holds";
    EXPECT_TRUE(main.close());
    EXPECT_EQ(boxes.texts().size(), 4);
}

// A dialog with a request in flight above its windows: closing a window
// under it asks; refused, it stays; insisted on, the close is put off (the
// dialog's run stands on it) and carried out once the dialog says so. A
// window beside it is not asked about, and once the guard is gone nothing
// is held.
TEST(ExchangeWait, ClosingAWindowUnderADialogWithARequestInFlightAsksAndIsPutOff)
{
    ScriptedMsgBox boxes;
    QWidget main, other;
    auto* window = new QWidget(&main);
    QWidget dialog(window, Qt::Dialog);
    main.show();
    other.show();
    QList<QPointer<QWidget>> putOff;
    {
        const Exchange::InFlight file(&dialog, "增值税发票");
        const Exchange::ParentCloses parents(&dialog);
        other.close();
        EXPECT_TRUE(boxes.texts().isEmpty()) << "not under the dialog";
        EXPECT_FALSE(other.isVisible());

        boxes.answer(MsgBox::No);
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(file.letGo());
        boxes.answer(MsgBox::Yes);
        EXPECT_FALSE(main.close());
        EXPECT_TRUE(main.isVisible()) << "put off while the dialog runs";
        EXPECT_TRUE(file.letGo());
        EXPECT_FALSE(window->close()) << "let go already: put off without asking";
        EXPECT_EQ(boxes.texts(), QStringList(2, Exchange::LeaveQuestion("增值税发票")));
        putOff = parents.putOff();
    }
    EXPECT_EQ(putOff, (QList<QPointer<QWidget>>{&main, window}));
    Exchange::closeWindows(putOff);
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(boxes.texts().size(), 2);
}
