/*
 * Returns the executable's folder unless a folder was set. Setting empty text restores the
 * executable's folder.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>

namespace {
QString g_folder;
}

QString ProgramFolder() { return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder; }
void SetProgramFolder(const QString& folder) { g_folder = folder; }
