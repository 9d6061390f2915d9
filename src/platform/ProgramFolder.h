#pragma once
#include <QString>

// The folder of the program's executable, where the files shared with the
// suite lie ("Command.Dll"). Tests point it at a folder of their own.
QString ProgramFolder();
void SetProgramFolder(const QString& folder); // empty restores the real one
