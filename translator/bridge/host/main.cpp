// mirelight-host: started by the browser for the bridge's native messages; talks on stdin and
// stdout until the browser closes the connection.
#include "BridgeHost.h"
#include "NativeMessaging.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    NativeMessaging channel(0, 1);
    BridgeHost host;
    QString error;
    while (const auto message = channel.read(error)) {
        for (const QByteArray& reply : host.receive(*message))
            if (!channel.write(reply, error)) break;
        if (!error.isEmpty()) break;
    }
    if (!error.isEmpty()) std::fprintf(stderr, "mirelight-host: %s\n", error.toLocal8Bit().constData());
    return error.isEmpty() ? 0 : 1;
}
