// The program's parts started; see Start.h.
#include "app/Start.h"

#include "cashier/RowAdaptors.h"
#include "platform/MsgBox.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "shell/Connection.h"

void StartProgram()
{
    OutsideRequests::wordHeldMonths();
    Cashier::RegisterParties();
    // Late answers write through the connection of the moment; one that
    // could not be written, its window gone, is said here.
    OutsideRequests::setConnectionNow(&DbConnection);
    OutsideRequests::setUnheard([](const OutsideRequests::Late& late) {
        MsgBox::show(OutsideRequests::unwrittenText(late), MsgBox::OKOnly, MsgBox::Exclamation,
                     QStringLiteral("外部请求"));
    });
}
