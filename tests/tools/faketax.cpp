// The stand-in tax-control invoicing program for trying the tax-control
// roads on the demo database: tolvane-faketax opens the window titled as
// the demo machine's program (FakeTaxWindow), which Tolvane finds and
// drives through its window driver on the same X display.
//
// TOLVANE_SIMULATED_TAX_ANSWER (intime, late, twice, never) sets its box
// 打印方式 at the start. Every key it receives and every invoice it prints
// goes to stdout, or, with TOLVANE_FAKETAX_LOG set, is added to that file
// (its first line "started <pid>").
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "support/FakeTaxProgram.h"
#include "support/StandIns.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString asked = qEnvironmentVariable("TOLVANE_SIMULATED_TAX_ANSWER", QStringLiteral("intime"));
    const int answer = int(FakeTaxWindow::AnswerNames.indexOf(asked));
    if (answer < 0) {
        std::fprintf(stderr, "tolvane-faketax: TOLVANE_SIMULATED_TAX_ANSWER is intime, late, twice or never\n");
        return 2;
    }
    QFile logFile(qEnvironmentVariable("TOLVANE_FAKETAX_LOG"));
    if (!logFile.fileName().isEmpty() && !logFile.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "tolvane-faketax: cannot write TOLVANE_FAKETAX_LOG\n");
        return 2;
    }
    auto log = [&logFile](const QString& line) {
        if (logFile.isOpen())
            logFile.write((line + QLatin1Char('\n')).toUtf8());
        else
            StandIn::Log("tolvane-faketax", line);
    };
    log(QStringLiteral("started %1").arg(QApplication::applicationPid()));
    FakeTaxWindow window;
    window.setAnswer(FakeTaxWindow::Answer(answer));
    window.onLog = log;
    window.placeAtTheRight();
    window.show();
    return app.exec();
}
