// Every test program starts here: the program's own application object
// (offscreen), the program's parts started as the program starts them
// (StartProgram), then GoogleTest.
#include "app/Start.h"
#include "platform/Application.h"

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
    // As the program starts: what a test lists does not depend on which
    // party ran first, and a late answer reaches the run's database.
    StartProgram();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
