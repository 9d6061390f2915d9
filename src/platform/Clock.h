#pragma once
// The workstation's today and now. Every screen asks here, so a test can set
// the day it runs on. The server's time comes from the database (GETDATE()).
#include <QDate>
#include <QDateTime>

namespace Clock {

QDateTime now();
inline QDate today() { return now().date(); }

// Tests: the clock stands at this moment until reset().
void set(const QDateTime& moment);
void reset();

} // namespace Clock
