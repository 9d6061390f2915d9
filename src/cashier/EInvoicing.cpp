#include "cashier/EInvoicing.h"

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

EInvoiceOutcome 电子发票开具成功处理(const QSqlDatabase& db, WebStore::EInvoiceRecord record, const EInvoiceReply& reply,
                                   const QDateTime& now)
{
    record.code = reply.code;
    record.number = reply.number;
    record.pdfUrl = reply.pdfUrl;
    record.qrUrl = reply.qrUrl;
    record.now = now;
    const QString issued = QStringLiteral("电子发票已开具（发票代码 ") + reply.code + QStringLiteral("，发票号码 ") +
                           reply.number + QStringLiteral("），");
    EInvoiceOutcome out;
    try {
        const WebStore::EInvoiceResult result = WebStore::保存电子发票信息(db, record);
        if (result.outcome == WebStore::Written::MonthTaken) {
            out.kind = EInvoiceOutcome::MonthTaken;
            out.message = issued + QStringLiteral("但所选月份已在其他收费点收款，本次收款未记录，请把该发票做红冲处理");
            return out;
        }
        out.kind = EInvoiceOutcome::Recorded;
        out.ticketId = result.ticketId;
    } catch (const AppError& e) {
        out.kind = EInvoiceOutcome::NotRecorded;
        out.error = e;
        out.message = issued + QStringLiteral("但收款未能记录，请核对后把该发票做红冲处理");
    }
    return out;
}

EInvoiceOutcome EInvoiceAnswered(const QSqlDatabase& db, const WebStore::EInvoiceRecord& record, const QString& answer,
                                 const QDateTime& now)
{
    const EInvoiceReply reply = ReadEInvoiceReply(answer);
    if (!reply.issued) {
        EInvoiceOutcome out;
        out.message = EInvoiceFailed;
        return out;
    }
    return 电子发票开具成功处理(db, record, reply, now);
}

} // namespace Cashier
