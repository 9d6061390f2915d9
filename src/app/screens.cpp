#include "app/screens.h"

#include "facilities/Garages.h"
#include "facilities/VehicleTypes.h"
#include "shell/MDIForm1.h"

void RegisterScreens()
{
    MDIForm1::RegisterScreen(QStringLiteral("车型设置"), [] { return new CW车型设置; });
    MDIForm1::RegisterScreen(QStringLiteral("车库设置"), [] { return new CW车库; });
}
