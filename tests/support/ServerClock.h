#pragma once
// The database's clock moved apart from the desk's for a test's scope, as a
// server's clock stands apart from a workstation's.
#include "common/Dialect.h"

class ServerClockAhead {
public:
    explicit ServerClockAhead(qint64 seconds) { Dialect::shiftEmbeddedServerClock(seconds); }
    ~ServerClockAhead() { Dialect::shiftEmbeddedServerClock(0); }
    ServerClockAhead(const ServerClockAhead&) = delete;
    ServerClockAhead& operator=(const ServerClockAhead&) = delete;
};
