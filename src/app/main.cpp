/*
 * Records the arguments after the program's name as one space-joined string, registers the
 * screens, starts the program's parts, and shows the login window only when its Form_Load returns
 * true.
 */
#include "app/Start.h"
#include "app/screens.h"
#include "platform/Application.h"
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
    StartProgram();

    auto* login = new frmLogin;
    if (login->Form_Load())
        login->show();
    return app.exec();
}
