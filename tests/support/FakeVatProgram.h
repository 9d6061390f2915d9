#pragma once
// A stand-in for the outside VAT invoicing program: it watches an export
// directory for interface files ("*.XML") and, for each new one, answers in
// the write-back directory as its script says: a result line of success
// with an invoice number, one of failure, nothing at all, a foreign ".TXT"
// file, the result file under its name in another letter case, or a result
// line of success written in two steps (its first part, then after a pause
// the rest with the line's end), as a program writing without a temporary
// file does, or the same result written twice. Late answers (delayMs) and
// no answer at all are how a slow program looks to the dialog. It
// speaks the program's bytes (GBK, full-width separators) and keeps every
// interface file it took.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class FakeVatProgram : public QObject {
public:
    struct Answer {
        enum Kind { Printed, Failed, Nothing, ForeignText, PrintedOtherCase, PrintedInTwoSteps, PrintedTwice };
        Kind kind = Nothing;
        QString number; // Printed: the invoice number
        static Answer printed(const QString& n) { return {Printed, n}; }
        static Answer failed() { return {Failed, {}}; }
        static Answer nothing() { return {}; }
        static Answer foreignText() { return {ForeignText, {}}; }
        static Answer printedOtherCase(const QString& n) { return {PrintedOtherCase, n}; }
        static Answer printedInTwoSteps(const QString& n) { return {PrintedInTwoSteps, n}; }
        // The same result written twice: a second answer to one file, the
        // second secondStepMs after the first.
        static Answer printedTwice(const QString& n) { return {PrintedTwice, n}; }
    };

    FakeVatProgram(const QString& exportDir, const QString& writeBackDir, QObject* parent = nullptr);

    // The answers to the coming files, in order; once they run out, next()
    // gives the answer (nullptr: nothing).
    QList<Answer> script;
    std::function<Answer()> next;
    // Milliseconds between seeing a file and answering it.
    int delayMs = 0;
    // Milliseconds between the two steps of an answer written in two.
    int secondStepMs = 700;

    // The result files written so far (a second answer counts again).
    int resultsWritten = 0;

    // The interface files taken: file name and bytes.
    QStringList names;
    QList<QByteArray> files;

    // The result line of an answer for the interface file number.
    static QByteArray ResultLine(const QString& fileNumber, bool printed, const QString& number);
    // The Djh of an interface file; "" when it has none.
    static QString FileNumberOf(const QByteArray& xml);

private:
    void poll();
    void answer(const QString& fileNumber);
    QString exportDir_, writeBackDir_;
    QSet<QString> seen_;
    QTimer timer_;
};
