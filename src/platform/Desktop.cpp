/*
 * Routes two desktop requests, opening a file with its default program and starting a detached
 * program, through a Backend chosen at each call: the one installed by setBackend, or else the
 * built-in one that calls QDesktopServices and QProcess. FindSystemInfoProgram looks on PATH for a
 * fixed list of programs.
 */
#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Desktop {

namespace {

class RealBackend final : public Backend {
public:
    bool openFile(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

RealBackend g_real;
// Null means the built-in backend is used. An installed backend is not owned, so it must outlive
// its use or be cleared with setBackend(nullptr).
Backend* g_backend = nullptr;

// The backend is looked up on every request, so a setBackend call takes effect from the next
// request on.
Backend& current() { return g_backend ? *g_backend : g_real; }

} // namespace

bool OpenFile(const QString& path) { return current().openFile(path); }

QString NoProgramMessage(const QString& path)
{
    // The path is shown with the platform's separators.
    return QStringLiteral("没有可以打开该文件的程序，文件保存在：") + QDir::toNativeSeparators(path);
}

bool StartProgram(const QString& program, const QStringList& arguments) { return current().startProgram(program, arguments); }

QString FindSystemInfoProgram()
{
    // The desktops' own system-information programs, most specific first.
    static const char* const names[] = {"kinfocenter", "hardinfo2", "hardinfo", "gnome-system-monitor", "mate-system-monitor",
                                        "xfce4-taskmanager", "lshw-gtk"};
    // Names are tried in list order and the first one found wins; when none is found the result is
    // an empty QString.
    for (const char* name : names) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void setBackend(Backend* backend) { g_backend = backend; }

} // namespace Desktop
