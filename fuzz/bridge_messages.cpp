// The browser bridge's host: the messages a browser (or a page through it) sends, separated in
// the input by "\n--next message--\n". Requests are sliced and joined, pages parsed, paths checked.
#include "BridgeHost.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qputenv("SystemRoot", (fuzz::folder().path() + QStringLiteral("/root")).toLocal8Bit());
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    BridgeHost host;
    for (const QByteArray& message : input.split('\n')) {
        if (message == "--next message--") continue;
        for (const QByteArray& reply : host.receive(message))
            if (reply.size() > 1024 * 1024) std::abort();  // over the browsers' limit
    }
    return 0;
}
