#pragma once
// The numbers an outside party gives for what it made (a payment's order
// numbers, an invoice's code and number, a printed ticket's book and
// number), whether read from its reply or typed by the operator from its
// records: one rule for what the journal can keep of them as given.
#include <QString>
#include <optional>

namespace Numbers {

// True when a number can be kept as given, so that what the journal keeps
// is what is compared: no control, no noncharacter, no lone surrogate (a
// high one not followed by a low one, or a low one alone), and no U+FEFF at
// its start (the embedded database takes that for a byte-order mark and
// drops it: "\uFEFF4200003" would be kept as "4200003").
bool keepable(const QString& number);

// A number the operator typed from the party's records, read as the party
// writes it: folded to its compatibility form (NFKC: full-width digits and
// letters, as an input method gives them, to ASCII) and its spaces taken
// out (a grouped display's "4200 0001", blanks around it). None when it
// holds a lone surrogate or what is left is not keepable(); "" when nothing
// is left. A comma, a hyphen or any other mark is the party's and stays.
std::optional<QString> typed(const QString& text);

} // namespace Numbers
