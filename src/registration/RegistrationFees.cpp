/*
 * Widget-free rules for a registration's fee items. defaultRow picks the item and amount a new
 * registration starts with and which of them are locked. copyRange turns the range boxes of a copy
 * into the registration IDs to copy to, reading both texts through wholeNumber.
 */
#include "registration/RegistrationFees.h"

#include <cmath>

#include "platform/Errors.h"
#include "platform/VbRuntime.h"

namespace RegistrationFees {
namespace {

// A whole number read from a box: the number the text begins with, rounded
// to the nearest whole (halves to even).
qint64 wholeNumber(const QString& text)
{
    // Example: "12.5" rounds to 12 and "13.5" to 14; anything outside the 32-bit range throws
    // overflow.
    const double v = std::nearbyint(Vb::Val(text));
    if (v > 2147483647.0 || v < -2147483648.0)
        throw Err::Overflow();
    return qint64(v);
}

} // namespace

DefaultRow defaultRow(bool fixed, const QString& garageItem, const QStringList& codes, const QStringList& names,
                      const QString& spaceStandard, Decimal nonFixedStandard)
{
    DefaultRow r;
    auto fillItem = [&] {
        if (garageItem.isEmpty())
            return;
        const qsizetype i = codes.indexOf(garageItem);
        if (i < 0)
            return;
        r.name = names.value(i);
        r.code = codes.at(i);
        r.itemLock = true;
        r.marked = true;
    };
    // Fixed space: the garage item is filled when it is among the active codes, and the amount
    // only when the space's standard is not zero. Non-fixed: nothing is filled unless the garage's
    // standard is not zero.
    if (fixed) {
        fillItem();
        const Decimal standard = Decimal::val(spaceStandard);
        if (!standard.isZero()) {
            r.amount = standard.toString(2);
            r.amountLock = true;
            r.marked = true;
        }
    } else if (!nonFixedStandard.isZero()) {
        r.amount = nonFixedStandard.toString(2);
        r.amountLock = true;
        fillItem();
    }
    return r;
}

QString lastSpaceText(const QString& lastText, int capacity)
{
    // Example: "120" with capacity 100 gives "100"; any text not above the capacity comes back
    // unchanged.
    return Vb::Val(lastText) > capacity ? QString::number(capacity) : lastText;
}

CopyRange copyRange(const QString& firstText, const QString& lastText, int capacity, int sourceIndex,
                    const QList<qint32>& cellRegistrationIds)
{
    CopyRange r;
    r.lastText = lastSpaceText(lastText, capacity);
    // The last number is read after lowering and before first is checked, so an oversized last
    // throws overflow first.
    const qint64 last = wholeNumber(r.lastText);
    const qint64 first = wholeNumber(firstText);
    if (first < 1)
        throw Err::SubscriptOutOfRange();
    r.first = int(first);
    r.last = int(last);
    // Space n sits at index n-1: 3..5 with sourceIndex 3 looks at indices 2 and 4. A last below
    // first gives no targets.
    for (qint64 n = first; n <= last; ++n) {
        const qint64 k = n - 1;
        if (k >= cellRegistrationIds.size())
            throw Err::SubscriptOutOfRange();
        if (k == sourceIndex)
            continue;
        if (cellRegistrationIds.at(k) == 0)
            continue;
        r.targets << cellRegistrationIds.at(k);
    }
    return r;
}

} // namespace RegistrationFees
