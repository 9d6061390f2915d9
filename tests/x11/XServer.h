#pragma once
// The X server this test program starts for itself, before its application
// object: Xvfb on a display it finds free, so the window driver and the
// stand-in programs meet real windows whatever desktop the tests run on.
#include <QString>

namespace XServer {

// Why the tests that need it cannot run here ("" when the server runs): only
// a machine without Xvfb lacks it.
QString missing();

} // namespace XServer
