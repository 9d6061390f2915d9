#include "app/screens.h"

#include "facilities/Garages.h"
#include "facilities/Tariffs.h"
#include "facilities/VehicleTypes.h"
#include "shell/MDIForm1.h"
#include "shell/frmAbout.h"

void RegisterScreens()
{
    MDIForm1::RegisterScreen(QStringLiteral("车型设置"), [] { return new CW车型设置; });
    MDIForm1::RegisterScreen(QStringLiteral("车库设置"), [] { return new CW车库; });
    MDIForm1::RegisterScreen(QStringLiteral("临停计费标准设置"), [] { return new Frm临停计费标准设置; });
    MDIForm1::RegisterScreen(QStringLiteral("关于软件"), [] { return new frmAbout; });
}
