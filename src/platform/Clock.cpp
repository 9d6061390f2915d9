/*
 * An invalid fixed moment means none is set, so now() reads the system clock.
 */
#include "platform/Clock.h"

namespace Clock {
namespace {
QDateTime fixed;
}

QDateTime now() { return fixed.isValid() ? fixed : QDateTime::currentDateTime(); }

void set(const QDateTime& moment) { fixed = moment; }

void reset() { fixed = QDateTime(); }

} // namespace Clock
