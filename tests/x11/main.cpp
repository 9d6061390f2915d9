// The test program of the window driver against real windows: it starts
// its own X server and runs on it (the platform xcb); without Xvfb it runs
// offscreen and the tests that need the server skip, saying why.
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Start.h"
#include "platform/Application.h"
#include "x11/XServer.h"

namespace {

QString g_missing;
pid_t g_server = 0;

// Starts Xvfb, which picks a free display and writes its number to a pipe
// once it accepts clients; false when it could not.
bool StartServer(const QString& program, QString* display)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const QByteArray path = program.toLocal8Bit();
    const QByteArray fd = QByteArray::number(fds[1]);
    const pid_t parent = ::getpid();
    g_server = ::fork();
    if (g_server < 0)
        return false;
    if (g_server == 0) {
        // The server ends with this program, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::close(fds[0]);
        ::execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1600x1000x24", "-nolisten",
                "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    QByteArray number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.isEmpty())
        return false;
    *display = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

void StopServer()
{
    if (g_server <= 0)
        return;
    ::kill(g_server, SIGTERM);
    ::waitpid(g_server, nullptr, 0);
    g_server = 0;
}

} // namespace

QString XServer::missing() { return g_missing; }

int main(int argc, char** argv)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QString display;
    if (xvfb.isEmpty()) {
        g_missing = QStringLiteral("Xvfb is not installed (scripts/setup installs it): no X server to drive windows on");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (StartServer(xvfb, &display)) {
        qputenv("DISPLAY", display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        std::fprintf(stderr, "Xvfb is installed but did not start\n");
        StopServer();
        return 1;
    }
    int status = 0;
    {
        Application app(argc, argv);
        StartProgram();
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    StopServer();
    return status;
}
