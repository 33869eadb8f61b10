// A client's private connection never waits longer than it was told, whatever the other end
// does: a server that never takes the connection, one that takes it and never speaks.
#include "dictserver/interface/PeerConnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// A socket that listens and never accepts: the server whose event loop has stopped.
class SilentServer {
public:
    explicit SilentServer(int backlog) {
        address_.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("peer")));
        std::memcpy(address_.sun_path, path.constData(), std::size_t(path.size()) + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_), 0);
        EXPECT_EQ(::listen(fd_, backlog), 0);
    }
    ~SilentServer() {
        for (int fd : waiting_) ::close(fd);
        ::close(fd_);
    }
    QString address() const { return QStringLiteral("unix:path=") + QFile::decodeName(address_.sun_path); }
    // Connects until the queue of connections waiting to be accepted is full.
    void fillQueue() {
        for (int i = 0; i < 64; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address_), sizeof address_) != 0) {
                ::close(fd);
                return;
            }
            waiting_.push_back(fd);
        }
        ADD_FAILURE() << "the queue never filled";
    }

private:
    QTemporaryDir dir_;
    sockaddr_un address_ {};
    int fd_ = -1;
    std::vector<int> waiting_;
};

TEST(PeerConnection, AServerThatNeverAnswersCostsTheTimeoutAndNoMore) {
    constexpr int kTimeoutMs = 300;
    QElapsedTimer clock;

    // The connection is queued but never taken: the first call waits its time, then the
    // connection is given up and every later call fails at once.
    SilentServer roomy(8);
    clock.start();
    auto peer = PeerConnection::open(roomy.address(), kTimeoutMs);
    ASSERT_NE(peer, nullptr);
    QString errorName;
    EXPECT_FALSE(peer->call(QStringLiteral("/EnglishLib"), QStringLiteral("a.b"), QStringLiteral("Count"), {}, kTimeoutMs, errorName));
    EXPECT_FALSE(errorName.isEmpty());
    EXPECT_GE(clock.elapsed(), kTimeoutMs - 10);
    EXPECT_LT(clock.elapsed(), kTimeoutMs + 1'000);
    clock.restart();
    EXPECT_FALSE(peer->call(QStringLiteral("/EnglishLib"), QStringLiteral("a.b"), QStringLiteral("Count"), {}, kTimeoutMs, errorName));
    EXPECT_LT(clock.elapsed(), 50);

    // No room left in the queue: connecting itself would block; it is given up in time.
    SilentServer full(0);
    full.fillQueue();
    clock.restart();
    EXPECT_EQ(PeerConnection::open(full.address(), kTimeoutMs), nullptr);
    EXPECT_LT(clock.elapsed(), kTimeoutMs + 1'000);
}

}  // namespace
