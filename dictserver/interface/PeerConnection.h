#pragma once
// A client's private connection to the dictionary server, spoken with libdbus on the caller's
// thread: a call goes out and its answer is read right there, blocking, for a bounded time.
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

struct DBusConnection;

class PeerConnection {
public:
    // nullptr when nothing answers at `address` within `timeoutMs`: a server that does not
    // accept (its queue of connections full) leaves the connecting thread behind, not the caller.
    static std::unique_ptr<PeerConnection> open(const QString& address, int timeoutMs);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    // The answer's values; nothing, with `errorName` set, when the call failed or timed out.
    // After a timeout the connection is given up: every later call fails at once.
    std::optional<QVariantList> call(const QString& path, const QString& interface, const QString& member,
                                     const QVariantList& args, int timeoutMs, QString& errorName);

private:
    explicit PeerConnection(DBusConnection* connection) : connection_(connection) {}
    DBusConnection* connection_;
    bool broken_ = false;
};
