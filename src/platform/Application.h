#pragma once
// The program's application object (the tests create it too). Whatever an
// event handler does not trap itself is caught here, at the event dispatch:
// it is shown in the system's wording ("<number> <description>", titled
// "Bersala") and the program goes on.
#include <QApplication>
#include <memory>

namespace Exchange {
class ModalRuns;
}
namespace Http {
class NetworkClient;
}

class Application : public QApplication {
    Q_OBJECT
public:
    // Also sets the font the screens are laid out for.
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The screens are laid out in twips for a 9-point font.
    static constexpr int FontPointSize = 9;

private:
    // The windows under a running modal dialog stay (Exchange::ModalRuns).
    std::unique_ptr<Exchange::ModalRuns> modalRuns_;
    // The program's web client: the requests it keeps for a late answer end
    // with the program, while the application still stands.
    std::unique_ptr<Http::NetworkClient> http_;
};
