#pragma once
// The late answers of a cashier's road (a scan's payment, an e-invoice):
// recorded against their request whenever they come, and told to the
// operator while the window is there. One that comes while the road still
// ends its own wait (the time-out's box open) is kept, to be told by that
// ending as the one thing it says, in place of the wait's own outcome.
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "platform/Http.h"

namespace Cashier {

template <class Outcome, class Record>
class LateAnswers {
public:
    struct Late {
        Outcome outcome;
        Record record;
    };
    // told: whether a late outcome is news for the operator, in its own box;
    // tell: says it (the window still there).
    LateAnswers(bool (*told)(const Outcome&), std::function<void(const Outcome&, const Record&)> tell)
        : told_(told), tell_(std::move(tell))
    {
    }
    LateAnswers(const LateAnswers&) = delete;
    LateAnswers& operator=(const LateAnswers&) = delete;

    // The wait for request requestId begins: what an answer after it ends
    // does, for the Http call. record: writes what the answer says; it runs
    // whether the window alive is still there or not, and is told from the
    // window's own loop while it is (the window owns the road, and a call
    // queued on a window gone is never made).
    Http::LateAnswer waitFor(const QPointer<QWidget>& alive, qint64 requestId,
                             std::function<Outcome(const Http::Reply&)> record, const Record& of)
    {
        waitingFor_ = requestId;
        late_.reset();
        return [this, alive, requestId, record = std::move(record), of](const Http::Reply& reply) {
            const Outcome outcome = record(reply);
            if (alive)
                QMetaObject::invokeMethod(
                    alive.data(), [this, requestId, outcome, of] { arrived(requestId, outcome, of); }, Qt::QueuedConnection);
        };
    }

    // A late answer that is news came while the wait's end is being told
    // (its boxes open); it is still kept, and answers still coming kept too.
    bool news() const { return late_ && told_(late_->outcome); }

    // The wait ended (the window still there): the late answer that came
    // meanwhile, when it is news, to be told in place of the wait's outcome.
    std::optional<Late> waitEnded()
    {
        waitingFor_ = 0;
        std::optional<Late> late = std::exchange(late_, std::nullopt);
        if (late && told_(late->outcome))
            return late;
        return std::nullopt;
    }

    void tell(const Late& late) const
    {
        if (tell_)
            tell_(late.outcome, late.record);
    }

private:
    void arrived(qint64 requestId, const Outcome& outcome, const Record& of)
    {
        if (waitingFor_ != 0 && requestId == waitingFor_) {
            late_ = Late{outcome, of};
            return;
        }
        if (tell_)
            tell_(outcome, of);
    }

    bool (*told_)(const Outcome&);
    std::function<void(const Outcome&, const Record&)> tell_;
    qint64 waitingFor_ = 0; // the request whose wait is ending; 0 for none
    std::optional<Late> late_; // that request's late answer, kept while its wait ends
};

} // namespace Cashier
