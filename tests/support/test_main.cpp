// Every test program starts here: the program's own application object
// (offscreen), the parties the program knows at start (in the programs
// that link them), then GoogleTest.
#include "platform/Application.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "shell/Connection.h"
#ifdef TOLVANE_TESTS_KNOW_PARTIES
#include "cashier/RowAdaptors.h"
#endif

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of this program alone: another test program, or another run
    // of the suite beside this one, neither reads nor changes them. A
    // fixture may give each test its own.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    Application app(argc, argv);
    OutsideRequests::wordHeldMonths();
    OutsideRequests::setConnectionNow(&DbConnection);
#ifdef TOLVANE_TESTS_KNOW_PARTIES
    // The parties known at start, as the program registers them: what a
    // test lists does not depend on which party ran first.
    Cashier::RegisterParties();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
