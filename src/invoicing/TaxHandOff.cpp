/*
 * Turns a TicketHandBack into "book,number,id" text and back, and starts the tax invoice print.
 * The print runs through a runner set with setRunner when there is one, and otherwise through the
 * print dialog.
 */
#include "invoicing/TaxHandOff.h"

#include <QStringList>

#include "invoicing/TaxInvoicePrint.h"
#include "platform/MsgBox.h"

QString TicketHandBack::toText() const
{
    if (isEmpty())
        return QString();
    return book + QLatin1Char(',') + number + QLatin1Char(',') + QString::number(ticketId);
}

TicketHandBack TicketHandBack::fromText(const QString& text)
{
    // Text that does not split into exactly three parts, such as a book with a comma in it, gives
    // an empty result.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return {};
    // The ID in plain digits only: no sign, no blank inside, nothing after.
    const QString digits = parts[2].trimmed();
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // An ID that is not plain digits, such as "-5" or "1 2", becomes 0; the result then stands or
    // falls by isEmpty.
    const qint64 id = ok ? digits.toLongLong(&ok) : 0;
    TicketHandBack back{parts[0].trimmed(), parts[1].trimmed(), ok ? id : 0};
    if (back.isEmpty())
        return {};
    return back;
}

namespace TaxPrint {
namespace {
Runner& runner()
{
    // Held in a function so it exists on first use; it stays empty until setRunner is called.
    static Runner r;
    return r;
}

} // namespace

TicketHandBack run(QWidget* parent, const TaxPrintHandOff& handOff)
{
    // A runner that is set takes over the whole run, the three-line limit included.
    if (runner())
        return runner()(parent, handOff);
    if (handOff.lines.size() > 3) {
        MsgBox::show(QStringLiteral("税控发票最多打印三行收费项目，本次有%1行，请分开开票").arg(handOff.lines.size()));
        return {};
    }
    frm税控发票打印 dialog(parent);
    // Form_Load runs before SetHandOff, so the hand-off is applied to the loaded dialog.
    dialog.Form_Load();
    dialog.SetHandOff(handOff);
    dialog.exec();
    return dialog.HandBack();
}

void setRunner(Runner r) { runner() = std::move(r); }

} // namespace TaxPrint
