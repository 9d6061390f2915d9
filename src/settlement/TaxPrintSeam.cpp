/*
 * Turns a printed invoice's book, number and ticket id to and from comma-separated text, and
 * routes printing through a replaceable runner.
 */
#include "settlement/TaxPrintSeam.h"

#include <QStringList>

#include "platform/MsgBox.h"

QString TicketHandBack::toText() const
{
    return isEmpty() ? QString() : book + QLatin1Char(',') + number + QLatin1Char(',') + QString::number(ticketId);
}

TicketHandBack TicketHandBack::fromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Anything but exactly three parts, or an id that is not a positive number, gives an empty
    // hand-back. For example, "A, 0012, 7" gives book A, number 0012 and id 7.
    if (parts.size() != 3)
        return {};
    bool ok = false;
    const qint64 id = parts[2].trimmed().toLongLong(&ok);
    TicketHandBack b{parts[0].trimmed(), parts[1].trimmed(), ok ? id : 0};
    return b.isEmpty() ? TicketHandBack{} : b;
}

namespace TaxPrint {

namespace {
Runner& runner()
{
    // This is empty until setRunner is called, so run only shows the notice.
    static Runner r;
    return r;
}
} // namespace

TicketHandBack run(QWidget* parent, const TaxPrintHandOff& handOff)
{
    if (runner())
        return runner()(parent, handOff);
    MsgBox::show(QStringLiteral("本机未安装税控开票程序，不能打印税控发票！"), MsgBox::OKOnly, MsgBox::Information);
    return {};
}

void setRunner(Runner r) { runner() = std::move(r); }

} // namespace TaxPrint
