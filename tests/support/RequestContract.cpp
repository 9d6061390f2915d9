#include "support/RequestContract.h"

#include <QTimer>

namespace Contract {

OutsideRequests::Sending FakeCarrier::carry(const OutsideRequests::Back& b)
{
    ++sent;
    back = b;
    if (fails)
        return {false, *fails, false};
    if (inSend)
        b(*inSend);
    // Queued: it runs inside the host's wait, once the request is carried.
    if (duringWait)
        QTimer::singleShot(0, [b, f = duringWait] { f(b); });
    return {};
}

} // namespace Contract
