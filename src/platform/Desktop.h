#pragma once
// The desktop's services that screens use: opening a file with the program
// the desktop has for it, and starting another program. Tests install a
// backend that records the requests instead.
#include <QString>
#include <QStringList>

namespace Desktop {

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool openFile(const QString& path) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

// Opens path with the desktop's default program for it; false when none starts.
bool OpenFile(const QString& path);
// What the operator is told when no program opened a file: that, and where
// the file lies.
QString NoProgramMessage(const QString& path);
// Starts program detached from this one; false when it cannot be started.
bool StartProgram(const QString& program, const QStringList& arguments = {});

// The first system-information program found on PATH (full path), or empty text.
QString FindSystemInfoProgram();

// Installs a backend (not owned); nullptr restores the real one.
void setBackend(Backend* backend);

} // namespace Desktop
