// The stand-in QR-payment and e-invoice services for trying the cashier's
// online roads on the demo database: tolvane-fakeweb PORT NUMBER_FILE
// listens on 127.0.0.1:PORT, pays every scan under /qrpay but a code that
// begins with the refused prefix, and issues every invoice under /einvoice
// (numbered from NUMBER_FILE) but one for the marked plate.
#include <QCoreApplication>
#include <cstdio>

#include "support/ScriptedHttpServer.h"
#include "support/StandIns.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const quint16 port = args.size() == 3 ? args[1].toUShort() : 0;
    if (port == 0) {
        std::fprintf(stderr, "usage: tolvane-fakeweb PORT NUMBER_FILE\n");
        return 2;
    }
    ScriptedHttpServer server(port);
    if (!StandIn::Listening("tolvane-fakeweb", server.port(), port))
        return 1;
    StandIn::WebServices services(port, args[2]);
    server.next = [&services](const ScriptedHttpServer::Request& request) {
        const ScriptedHttpServer::Answer a = services.answer(request);
        StandIn::Log("tolvane-fakeweb", services.last);
        return a;
    };
    return app.exec();
}
