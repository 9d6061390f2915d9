/*
 * Turns what the cashier window shows into values for the e-invoice record, and turns the host's
 * reading of a request into the kind, message and invoice text the operator is given. The
 * conversions only read strings and build values; nothing here reads a widget or shows a box.
 * EInvoiceAnswered depends on ReadHost having already settled the HostOutcome kind, and maps each
 * kind onto one EInvoiceOutcome kind.
 */
#include "cashier/EInvoicing.h"

#include "cashier/ScanPayment.h"
#include "cashier/Tickets.h"
#include "common/Sql.h"

namespace Cashier {

QVariant AccountOfRow(const QString& text)
{
    bool ok = false;
    // Text that does not parse gives a typed LongLong null rather than 0. For example, " 42 "
    // gives 42, while "" or "A7" give null.
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : Sql::null(QMetaType::LongLong);
}

QVariant ContractOfRow(const QString& text)
{
    QString contract = text.trimmed();
    // The size check keeps a lone quote from being stripped. For example, "'C-01'" gives C-01, "'"
    // stays as it is, and "NULL" is cleared and so becomes null.
    if (contract.size() >= 2 && contract.startsWith(QLatin1Char('\'')) && contract.endsWith(QLatin1Char('\'')))
        contract = contract.mid(1, contract.size() - 2);
    else if (contract.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0)
        contract.clear();
    return Sql::nullIfEmpty(contract);
}

QString EInvoiceBookType(const QStringList& ticketTypes)
{
    // Only the first ticket type naming the e-invoice counts; later matches are ignored.
    for (const QString& t : ticketTypes)
        if (t.contains(QStringLiteral("电子发票")))
            return CodeBeforeBlank(t);
    return {};
}

EInvoiceOutcome EInvoiceAnswered(const HostOutcome& read)
{
    EInvoiceOutcome out;
    out.error = read.error;
    // The issued prefix is built even when nothing was made. The Unapplied and NotRecorded
    // messages always start with it; Ended adds it only when numbers exist.
    const QString issued = QStringLiteral("电子发票已开具（发票代码 ") + read.made.invoiceCode +
                           QStringLiteral("，发票号码 ") + read.made.invoiceNumber + QStringLiteral("），");
    if (!read.made.isEmpty())
        out.issued = WebStore::invoiceOutcome(read.made.invoiceCode, read.made.invoiceNumber);
    switch (read.kind) {
    case HostOutcome::Applied: out.kind = EInvoiceOutcome::Recorded; return out;
    case HostOutcome::Unapplied: {
        out.kind = EInvoiceOutcome::MonthTaken;
        // With no ledger refusal, the failure text is shown in brackets. A refusal naming a month
        // uses RefusalReason. A refusal without a month gets the fixed text about the registration
        // having been closed elsewhere.
        const QString why = !read.refusal ? QStringLiteral("所选月份未能入账（") + read.failure + QStringLiteral("）")
                            : !read.refusal->month.isEmpty() ? RefusalReason(*read.refusal)
                                                             : QStringLiteral("该车位登记已在其他收费点结账或注销");
        out.message = issued + QStringLiteral("但") + why +
                      QStringLiteral("，本次收款未记录：该发票已记为未入账，请把该发票做红冲处理");
        return out;
    }
    case HostOutcome::Kept:
    case HostOutcome::Ended:
        out.kind = EInvoiceOutcome::Ended;
        out.message = (read.made.isEmpty() ? QString() : issued) + RecordedBefore(read.recorded);
        return out;
    case HostOutcome::NotRecorded:
        out.kind = EInvoiceOutcome::NotRecorded;
        // The driver kept the invoice's numbers on the request.
        out.message = issued + QStringLiteral("但收款未能记录，请核对后把该发票做红冲处理");
        return out;
    case HostOutcome::NotMade:
    // NotMade and NotSent leave kind at its default, NotIssued, and show the failure text.
    case HostOutcome::NotSent: out.message = EInvoiceFailed; return out;
    case HostOutcome::Unknown: break;
    }
    // Unknown breaks out of the switch so that it lands here, the one path ending in Unknown.
    out.kind = EInvoiceOutcome::Unknown;
    out.message = EInvoiceOutcomeUnknown;
    return out;
}

} // namespace Cashier
