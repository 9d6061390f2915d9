// The stand-in VAT invoicing program for trying the paper road on the demo
// database: tolvane-fakevat EXPORT_DIR WRITE_BACK_DIR NUMBER_FILE
// answers every interface file in EXPORT_DIR after two seconds with a
// printed invoice whose number it takes from NUMBER_FILE (one line of
// digits, raised by one per invoice, zero-padded to its length).
//
// Like a real program it can be slow: TOLVANE_FAKEVAT_ANSWER=late answers
// only after TOLVANE_FAKEVAT_LATE_SECONDS (120 by default, past the
// dialog's 90), twice writes the same result a second time two seconds
// later, never prints and answers nothing; intime (the default) as above.
#include <QCoreApplication>
#include <cstdio>

#include "support/FakeVatProgram.h"
#include "support/StandIns.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: tolvane-fakevat EXPORT_DIR WRITE_BACK_DIR NUMBER_FILE\n");
        return 2;
    }
    const QString numberFile = args[3];
    const QString mode = qEnvironmentVariable("TOLVANE_FAKEVAT_ANSWER", QStringLiteral("intime"));
    if (!QStringList{"intime", "late", "twice", "never"}.contains(mode)) {
        std::fprintf(stderr, "tolvane-fakevat: TOLVANE_FAKEVAT_ANSWER is intime, late, twice or never\n");
        return 2;
    }
    bool ok = false;
    const int lateSeconds = qEnvironmentVariable("TOLVANE_FAKEVAT_LATE_SECONDS").toInt(&ok);
    FakeVatProgram program(args[1], args[2]);
    program.delayMs = mode == QLatin1String("late") ? (ok && lateSeconds > 0 ? lateSeconds : 120) * 1000 : 2000;
    program.secondStepMs = 2000;
    program.next = [numberFile, mode] {
        if (mode == QLatin1String("never")) {
            StandIn::Log("tolvane-fakevat", QStringLiteral("printed nothing"));
            return FakeVatProgram::Answer::nothing();
        }
        const QString number = StandIn::TakeNumber(numberFile, QStringLiteral("00000001"));
        StandIn::Log("tolvane-fakevat", QStringLiteral("printed invoice ") + number);
        return mode == QLatin1String("twice") ? FakeVatProgram::Answer::printedTwice(number)
                                              : FakeVatProgram::Answer::printed(number);
    };
    return app.exec();
}
