#pragma once
// A desktop backend for tests: records the files opened and the programs
// started instead of showing them.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/Desktop.h"

class RecordingDesktop final : public Desktop::Backend {
public:
    RecordingDesktop() { Desktop::setBackend(this); }
    ~RecordingDesktop() override { Desktop::setBackend(nullptr); }

    bool openFile(const QString& path) override
    {
        opened << path;
        return openResult;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        started << program;
        return startResult;
    }

    QStringList opened;
    QStringList started;
    bool openResult = true; // false: no program on the desktop opens a file
    bool startResult = true;
};
