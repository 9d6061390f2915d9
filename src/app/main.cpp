#include "app/screens.h"
#include "cashier/RowAdaptors.h"
#include "platform/Application.h"
#include "platform/MsgBox.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/frmLogin.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bersala"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    ProgramArguments = args.join(QLatin1Char(' '));
    RegisterScreens();
    OutsideRequests::wordHeldMonths();
    Cashier::RegisterParties();
    // Late answers write through the connection of the moment (注销 and a
    // new login replace it); one that could not be written, its window gone,
    // is said here.
    OutsideRequests::setConnectionNow(&DbConnection);
    OutsideRequests::setUnheard([](const OutsideRequests::Late& late) {
        MsgBox::show(OutsideRequests::unwrittenText(late), MsgBox::OKOnly, MsgBox::Exclamation,
                     QStringLiteral("外部请求"));
    });

    auto* login = new frmLogin;
    if (login->Form_Load())
        login->show();
    return app.exec();
}
