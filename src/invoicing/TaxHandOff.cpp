#include "invoicing/TaxHandOff.h"

#include <QStringList>

QString TicketHandBack::toText() const
{
    if (isEmpty())
        return QString();
    return book + QLatin1Char(',') + number + QLatin1Char(',') + QString::number(ticketId);
}

TicketHandBack TicketHandBack::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return {};
    bool ok = false;
    const qint64 id = parts[2].trimmed().toLongLong(&ok);
    TicketHandBack back{parts[0].trimmed(), parts[1].trimmed(), ok ? id : 0};
    if (back.isEmpty())
        return {};
    return back;
}

namespace TaxPrint {
namespace {
Runner& runner()
{
    static Runner r;
    return r;
}

// Until the real dialog registers itself, nothing is printed.
TicketHandBack noDialog(QWidget*, const TaxPrintHandOff&) { return {}; }
} // namespace

// The real dialog installs itself here (see TaxInvoicePrint.cpp).
Runner& realRunner()
{
    static Runner r = noDialog;
    return r;
}

TicketHandBack run(QWidget* parent, const TaxPrintHandOff& handOff)
{
    if (runner())
        return runner()(parent, handOff);
    return realRunner()(parent, handOff);
}

void setRunner(Runner r) { runner() = std::move(r); }

} // namespace TaxPrint
