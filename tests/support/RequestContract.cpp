/*
 * Implements the fake carrier's send and two defaults of a contract kit. The operator's finding is
 * written through the host as an operator check, with the request's operator code and the clock's
 * now. Failing writes are SQL triggers that abort updates of WYZJ and 票据 and inserts into 票据开票数据.
 */
#include "support/RequestContract.h"

#include <QTimer>

#include "common/Sql.h"
#include "platform/Clock.h"

namespace Contract {

OutsideRequests::Sending FakeCarrier::carry(const OutsideRequests::Back& b)
{
    // Counted and kept before any outcome, so even a failed carry shows as sent and leaves a Back
    // the test can answer through.
    ++sent;
    back = b;
    if (onCarry)
        onCarry(b);
    // A failure returns before inSend or duringWait run, so a failed carry never delivers a reply.
    if (fails)
        return {false, *fails, false};
    if (inSend)
        b(*inSend);
    // Queued: it runs inside the host's wait, once the request is carried.
    if (duringWait)
        QTimer::singleShot(0, [b, f = duringWait] { f(b); });
    return {};
}

void Kit::found(const QSqlDatabase& db, OutsideRequests::Adaptor& a, const OutsideRequests::Entry& e,
                OutsideRequests::Said said, const OutsideRequests::Made& read)
{
    OutsideRequests::Host::found(db, a, e, said, QStringLiteral("操作员核对"), a.request().operatorCode, Clock::now(), read);
}

void Kit::failWrites(const QSqlDatabase& db, bool on)
{
    if (on) {
        // Triggers are created and dropped by fixed names, so on and off must alternate: a second
        // on creates a duplicate trigger, and an off without on drops a missing one.
        Sql::exec(db, QStringLiteral("CREATE TRIGGER 测试_WYZJ BEFORE UPDATE ON WYZJ BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
        Sql::exec(db, QStringLiteral("CREATE TRIGGER 测试_票据 BEFORE UPDATE ON 票据 BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
        Sql::exec(db, QStringLiteral(
                          "CREATE TRIGGER 测试_开票 BEFORE INSERT ON 票据开票数据 BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
    } else {
        Sql::exec(db, QStringLiteral("DROP TRIGGER 测试_WYZJ"));
        Sql::exec(db, QStringLiteral("DROP TRIGGER 测试_票据"));
        Sql::exec(db, QStringLiteral("DROP TRIGGER 测试_开票"));
    }
}

} // namespace Contract
