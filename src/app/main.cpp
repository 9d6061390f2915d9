#include <QApplication>

#include "app/screens.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterScreens();
    return 0;
}
