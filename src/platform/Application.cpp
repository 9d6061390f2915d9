#include "platform/Application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "platform/ChineseLocale.h"
#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/Http.h"
#include "platform/KeptTextStyle.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // In points, so that everything deriving a size from the font
    // (pointSize()) gets a real one.
    QFont font = QApplication::font();
    font.setPointSize(FontPointSize);
    QApplication::setFont(font);
    // The platform's style, with captions laid out once and kept.
    QApplication::setStyle(new KeptTextStyle);
    // The screens laid out in 宋体 leave blanks for the boxes between their
    // words at its width, half a Chinese character: where it is missing, a
    // font of the same measure stands in.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Sans Mono CJK SC"));
    // Dates, numbers and calendars in Chinese whatever the machine's locale.
    ChineseLocale::install();
    // The program speaks Chinese: Qt's own texts (the buttons of message
    // boxes, file dialogs, edit menus) too.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(ChineseLocale::locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    modalRuns_ = std::make_unique<Exchange::ModalRuns>();
    http_ = std::make_unique<Http::NetworkClient>();
    Http::setProgramClient(http_.get());
}

// The web client goes with its requests before the application does.
Application::~Application() { Http::setProgramClient(nullptr); }

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        ReportNumberBlank(e);
    } catch (const std::exception& e) {
        ShowErrNumberBlank(ErrNo::InvalidUse, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportNumberBlank(Err::InvalidProcedureCall());
    }
    // Dealt with: the error has been shown.
    return true;
}
