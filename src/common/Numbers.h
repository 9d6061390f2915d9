#pragma once
// The numbers an outside party gives for what it made (a payment's order
// numbers, an invoice's code and number, a printed ticket's book and
// number), whether read from its reply or typed by the operator from its
// records: one rule for what the journal can keep of them as given.
#include <QString>

namespace Numbers {

// True when a number can be kept as given, so that what the journal keeps
// is what is compared: no control, no noncharacter, no lone surrogate, and
// no U+FEFF at its start (the embedded database takes that for a
// byte-order mark and drops it: "\uFEFF4200003" would be kept as
// "4200003").
bool keepable(const QString& number);

} // namespace Numbers
