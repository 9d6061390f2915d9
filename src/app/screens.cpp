#include "app/screens.h"

void RegisterScreens() {}
