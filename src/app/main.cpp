#include <QApplication>
#include <QFont>
#include <QPointer>

#include "app/screens.h"
#include "shell/LoginState.h"
#include "shell/frmLogin.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bersala"));
    // The screens are laid out in twips for a 9-point font.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    ProgramArguments = args.join(QLatin1Char(' '));
    RegisterScreens();

    auto* login = new frmLogin;
    if (login->Form_Load())
        login->show();
    return app.exec();
}
