#pragma once
// The desk of a test run as a child process, to be killed by its parent
// during a wait: its settings in a folder of its own, the database the parent
// names in TOLVANE_CHILD_DB, logged in as 1001 张丽 of D01/P01.
#include <QString>
#include <QTemporaryDir>

namespace ChildDesk {

// The database the parent names; empty when the test runs on its own (it
// then skips: it is a child's part only).
QString database();
// Connects to path with the settings kept in settings, and logs in. False
// when the database cannot be opened.
bool open(const QTemporaryDir& settings, const QString& path);

} // namespace ChildDesk
