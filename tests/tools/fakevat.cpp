// The stand-in VAT invoicing program for trying the paper road on the demo
// database: tolvane-fakevat EXPORT_DIR WRITE_BACK_DIR NUMBER_FILE
// answers every interface file in EXPORT_DIR after two seconds with a
// printed invoice whose number it takes from NUMBER_FILE (one line of
// digits, raised by one per invoice, zero-padded to its length).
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
    FakeVatProgram program(args[1], args[2]);
    program.delayMs = 2000;
    program.next = [numberFile] {
        const QString number = StandIn::TakeNumber(numberFile, QStringLiteral("00000001"));
        StandIn::Log("tolvane-fakevat", QStringLiteral("printed invoice ") + number);
        return FakeVatProgram::Answer::printed(number);
    };
    return app.exec();
}
