#include "cashier/EInvoicing.h"

#include "cashier/ScanPayment.h"
#include "cashier/Tickets.h"
#include "common/Sql.h"

namespace Cashier {

QVariant AccountOfRow(const QString& text)
{
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : Sql::null(QMetaType::LongLong);
}

QVariant ContractOfRow(const QString& text)
{
    QString contract = text.trimmed();
    if (contract.size() >= 2 && contract.startsWith(QLatin1Char('\'')) && contract.endsWith(QLatin1Char('\'')))
        contract = contract.mid(1, contract.size() - 2);
    else if (contract.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0)
        contract.clear();
    return Sql::nullIfEmpty(contract);
}

QString EInvoiceBookType(const QStringList& ticketTypes)
{
    for (const QString& t : ticketTypes)
        if (t.contains(QStringLiteral("电子发票")))
            return CodeBeforeBlank(t);
    return {};
}

namespace {

using OutsideRequests::State;


} // namespace

EInvoiceOutcome 电子发票开具成功处理(const QSqlDatabase& db, WebStore::EInvoiceRecord record, const EInvoiceReply& reply,
                                   const QDateTime& now, qint64 requestId, OutsideRequests::From from, const QString& by)
{
    record.code = reply.code;
    record.number = reply.number;
    record.pdfUrl = reply.pdfUrl;
    record.qrUrl = reply.qrUrl;
    record.now = now;
    const QString issued = QStringLiteral("电子发票已开具（发票代码 ") + reply.code + QStringLiteral("，发票号码 ") +
                           reply.number + QStringLiteral("），");
    EInvoiceOutcome out;
    out.issued = WebStore::invoiceOutcome(reply.code, reply.number);
    try {
        const WebStore::EInvoiceResult result = WebStore::保存电子发票信息(db, record, requestId, from, by);
        if (result.ended) {
            out.kind = EInvoiceOutcome::Ended;
            out.message = issued + Cashier::RecordedBefore(result.recorded);
            return out;
        }
        out.ticketId = result.ticketId;
        if (result.outcome == WebStore::Written::MonthTaken) {
            out.kind = EInvoiceOutcome::MonthTaken;
            const QString why = !result.refusal ? QStringLiteral("所选月份未能入账（") + result.failure + QStringLiteral("）")
                                : !result.refusal->month.isEmpty()
                                    ? RefusalReason(*result.refusal)
                                    : QStringLiteral("该车位登记已在其他收费点结账或注销");
            out.message = issued + QStringLiteral("但") + why +
                          QStringLiteral("，本次收款未记录：该发票已记为未入账，请把该发票做红冲处理");
            return out;
        }
        out.kind = EInvoiceOutcome::Recorded;
    } catch (const AppError& e) {
        out.kind = EInvoiceOutcome::NotRecorded;
        out.error = e;
        // The driver kept the invoice's numbers on the request.
        out.message = issued + QStringLiteral("但收款未能记录，请核对后把该发票做红冲处理");
    }
    return out;
}

EInvoiceOutcome EInvoiceAnswered(const QSqlDatabase& db, const WebStore::EInvoiceRecord& record, const Http::Reply& reply,
                                 const QDateTime& now, qint64 requestId, OutsideRequests::From from, const QString& by)
{
    EInvoiceOutcome out;
    const auto end = [&](State to, const QString& outcome) {
        try {
            const OutsideRequests::Reply said{to == State::Refused ? OutsideRequests::Said::NotMade
                                                                   : OutsideRequests::Said::Nothing,
                                              outcome};
            const OutsideRequests::EndResult r = OutsideRequests::reply(db, requestId, from, said, {}, by, now).end;
            if (r.ended != OutsideRequests::Ended::Moved && from == OutsideRequests::From::Party &&
                r.entry.state != State::Unknown) {
                // A late answer (or another desk) recorded it meanwhile.
                out.kind = EInvoiceOutcome::Ended;
                out.message = Cashier::RecordedBefore(r.entry);
            }
        } catch (const AppError& e) {
            out.error = e;
        }
    };
    if (!reply.ok()) {
        if (reply.outcome == Http::Reply::Failed && reply.unsent) {
            out.message = EInvoiceFailed;
            end(State::Refused, QStringLiteral("未发出：") + reply.error);
            return out;
        }
        out.kind = EInvoiceOutcome::Unknown;
        if (reply.outcome != Http::Reply::Abandoned)
            out.message = EInvoiceOutcomeUnknown;
        end(State::Unknown, reply.error);
        return out;
    }
    const std::optional<QString> decoded = Http::replyText(reply);
    if (!decoded) {
        // Bytes that are no text say nothing sure.
        out.kind = EInvoiceOutcome::Unknown;
        out.message = EInvoiceOutcomeUnknown;
        end(State::Unknown, QStringLiteral("答复无法识别"));
        return out;
    }
    const QString answer = *decoded;
    const EInvoiceReply read = ReadEInvoiceReply(answer);
    if (read.issued)
        return 电子发票开具成功处理(db, record, read, now, requestId, from, by);
    // A reply that says it succeeded, yet names no invoice, or says
    // nothing, leaves the invoice unknown; any other is the service's refusal.
    if (answer.trimmed().isEmpty() || answer.contains(QStringLiteral("成功"))) {
        out.kind = EInvoiceOutcome::Unknown;
        out.message = EInvoiceOutcomeUnknown;
        end(State::Unknown, answer.left(200));
        return out;
    }
    out.message = EInvoiceFailed;
    end(State::Refused, answer.left(200));
    return out;
}

} // namespace Cashier
