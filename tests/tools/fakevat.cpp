// The stand-in VAT invoicing program for trying the paper road on the demo
// database: tolvane-fakevat EXPORT_DIR WRITE_BACK_DIR NUMBER_FILE
// answers every interface file in EXPORT_DIR after two seconds with a
// printed invoice whose number it takes from NUMBER_FILE (one line of
// digits, raised by one per invoice, zero-padded to its length).
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "support/FakeVatProgram.h"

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
        QFile in(numberFile);
        QString number = in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll()).trimmed() : QString();
        if (number.isEmpty())
            number = QStringLiteral("00000001");
        in.close();
        const QString following = QString::number(number.toLongLong() + 1).rightJustified(number.size(), QLatin1Char('0'));
        QSaveFile out(numberFile);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(following.toLatin1() + '\n');
            out.commit();
        }
        std::printf("tolvane-fakevat: printed invoice %s\n", qPrintable(number));
        std::fflush(stdout);
        return FakeVatProgram::Answer::printed(number);
    };
    return app.exec();
}
