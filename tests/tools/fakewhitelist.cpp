// The stand-in parking-cloud whitelist gateway for trying the whitelist
// roads on the demo database: tolvane-fakewhitelist PORT
// listens on 127.0.0.1:PORT and accepts every message but those about the
// marked plate, which it refuses.
#include <QCoreApplication>
#include <cstdio>

#include "platform/Gbk.h"
#include "support/FakeWhitelistGateway.h"
#include "support/StandIns.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const quint16 port = args.size() == 2 ? args[1].toUShort() : 0;
    if (port == 0) {
        std::fprintf(stderr, "usage: tolvane-fakewhitelist PORT\n");
        return 2;
    }
    FakeWhitelistGateway gateway(port);
    if (!StandIn::Listening("tolvane-fakewhitelist", gateway.port(), port))
        return 1;
    gateway.next = [](const QByteArray& message) {
        const FakeWhitelistGateway::Answer a = StandIn::GatewayAnswer(message);
        StandIn::Log("tolvane-fakewhitelist", FakeWhitelistGateway::field(message, QStringLiteral("PlateID")) +
                                                  QStringLiteral(": ") + Gbk::decode(a.pieces.value(0)));
        return a;
    };
    return app.exec();
}
