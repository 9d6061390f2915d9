#include "platform/Application.h"

#include <QFont>
#include <exception>

#include "platform/Errors.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // In points, so that everything deriving a size from the font
    // (pointSize()) gets a real one.
    QFont font = QApplication::font();
    font.setPointSize(FontPointSize);
    QApplication::setFont(font);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        ShowErrNumberBlank(e);
    } catch (const std::exception& e) {
        ShowErrNumberBlank(ErrNo::InvalidUse, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrNumberBlank(Err::InvalidProcedureCall());
    }
    // Dealt with: the error has been shown.
    return true;
}
