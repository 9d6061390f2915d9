// The cashier's reading of a request's outcome; see HostOutcome.h.
#include "cashier/HostOutcome.h"

namespace Cashier {

namespace {

// What the operator reads of a failure to write the reply.
std::optional<QString> descriptionOf(const std::optional<AppError>& error)
{
    // Only the error's description goes on; a missing error stays missing.
    return error ? std::optional<QString>(error->description()) : std::nullopt;
}

using OutsideRequests::Said;

HostOutcome read(OutsideRequests::Asked::End end, const OutsideRequests::Reply& reply,
                 const OutsideRequests::Answered& answered, const std::optional<QString>& error,
                 const QString& afterNotMade)
{
    using End = OutsideRequests::Asked::End;
    HostOutcome out;
    out.error = error;
    // A refused, left or unknown run keeps the default kind Unknown and carries only the error.
    if (end == End::Refused || end == End::Left || end == End::Unknown)
        return out;
    if (end == End::Answered && reply.said == Said::Made) {
        out.made = reply.made;
        // A write failure after the party made something reads NotRecorded, and recorded is left
        // empty.
        if (error) {
            // The driver kept the numbers on the request, for the operator.
            out.kind = HostOutcome::NotRecorded;
            return out;
        }
        out.recorded = answered.end.entry;
        // Only a Moved end goes on to the applied check; AlreadySo and Kept return with the row as
        // it stands.
        switch (answered.end.ended) {
        case OutsideRequests::Ended::AlreadySo: out.kind = HostOutcome::Ended; return out;
        case OutsideRequests::Ended::Kept: out.kind = HostOutcome::Kept; return out;
        case OutsideRequests::Ended::Moved: break;
        }
        // The ledger's own report wins over the end's unapplied flag. A refusal leaves failure
        // empty; without one, the reason text is used.
        if (answered.notApplied) {
            out.kind = HostOutcome::Unapplied;
            out.refusal = answered.notApplied->refusal;
            if (!out.refusal)
                out.failure = answered.notApplied->why;
        } else if (answered.end.unapplied) {
            out.kind = HostOutcome::Unapplied;
            // The road's own words explain a made answer coming after a not-made one.
            out.failure = afterNotMade;
        } else {
            out.kind = HostOutcome::Applied;
        }
        return out;
    }
    // NotSent is checked first, so a run that never reached the party reads NotSent whatever the
    // reply holds.
    out.kind = end == End::NotSent ? HostOutcome::NotSent
               : reply.said == Said::NotMade ? HostOutcome::NotMade
                                             : HostOutcome::Unknown;
    // A late answer (or another desk) recorded its outcome meanwhile.
    if (!error && answered.end.ended != OutsideRequests::Ended::Moved &&
        answered.end.entry.state != OutsideRequests::State::Unknown && answered.end.entry.id != 0) {
        out.kind = HostOutcome::Ended;
        out.recorded = answered.end.entry;
    }
    return out;
}

} // namespace

HostOutcome ReadHost(const OutsideRequests::Asked& asked, const QString& afterNotMade)
{
    return read(asked.end, asked.reply, asked.answered, descriptionOf(asked.error), afterNotMade);
}

HostOutcome ReadHost(const OutsideRequests::Late& late, const QString& afterNotMade)
{
    // A late answer is read as answered. It therefore reaches the made branch only if its reply
    // said Made, and otherwise reads NotMade or Unknown.
    return read(OutsideRequests::Asked::End::Answered, late.reply, late.answered, descriptionOf(late.error), afterNotMade);
}

} // namespace Cashier
