// Values through a libdbus message and back, as the private connection carries them.
#include "dictserver/interface/PeerConnection.h"
#include "dictserver/interface/PeerWire.h"

#include <QByteArray>
#include <QDBusUnixFileDescriptor>
#include <QTemporaryFile>
#include <QList>
#include <QStringList>
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Owns one empty method call for a test to fill; the destructor drops the reference that
// dbus_message_new_method_call gave, so each loop pass starts from a fresh message.
struct Message {
    DBusMessage* m = dbus_message_new_method_call(nullptr, "/EnglishLib", "org.tarnlow.Test", "Call");
    ~Message() { dbus_message_unref(m); }
};

TEST(PeerWire, ValuesComeBackAsTheyWent) {
    const QString chinese = QStringLiteral("码头；（美）堤岸 ˈkiː");
    // Each list goes in one message: no values, boundary ints, bools, null and non-ASCII strings,
    // string lists with an empty member, int lists, byte arrays holding a zero byte and a high
    // byte, and a mix that adds a 100,000-int list and a 1 MiB byte array.
    const QVariantList cases[] = {
        {},
        {0, -1, 2147483647, int(-2147483647 - 1)},
        {true, false},
        {QString(), chinese},
        {QStringList(), QStringList{chinese, QString(), QStringLiteral("quay")}},
        {QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>{7, -3, 0})},
        {QByteArray(), QByteArray("\0rows\xff", 6)},
        {QStringLiteral("quay"), false, QVariant::fromValue(QList<int>(100'000, 5)), QByteArray(1 << 20, 'x')},
    };
    for (const QVariantList& values : cases) {
        Message message;
        ASSERT_TRUE(peerwire::append(message.m, values));
        QVariantList back;
        ASSERT_TRUE(peerwire::arguments(message.m, back));
        ASSERT_EQ(back.size(), values.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            // The meta type is compared as well as the value, so an int that came back as another
            // numeric type fails even where the two would compare equal.
            EXPECT_EQ(back[i].metaType(), values[i].metaType()) << i;
            EXPECT_EQ(back[i], values[i]) << i;
        }
    }
}

// A file goes as a copy of its descriptor: the same file, open on another number.
TEST(PeerWire, AFileArrivesAsTheSameFile) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("rows");
    file.flush();
    Message message;
    ASSERT_TRUE(peerwire::append(message.m, {QVariant::fromValue(QDBusUnixFileDescriptor(int(file.handle())))}));
    QVariantList back;
    ASSERT_TRUE(peerwire::arguments(message.m, back));
    const auto copy = back.value(0).value<QDBusUnixFileDescriptor>();
    ASSERT_TRUE(copy.isValid());
    EXPECT_NE(copy.fileDescriptor(), file.handle());
    char bytes[4] = {};
    // pread at offset 0 reads whatever the shared file offset is, and the write left that offset
    // at the end of the file.
    EXPECT_EQ(::pread(copy.fileDescriptor(), bytes, 4, 0), 4);
    EXPECT_EQ(QByteArray(bytes, 4), QByteArray("rows"));
}

TEST(PeerWire, TypesItDoesNotCarryAreRefused) {
    // Doubles, 64-bit ints, double lists and an invalid QVariant must each be refused by append.
    for (const QVariant& v : {QVariant(1.5), QVariant(qint64(1)), QVariant::fromValue(QList<double>{1.0}), QVariant()}) {
        Message message;
        EXPECT_FALSE(peerwire::append(message.m, {v})) << v.typeName();
    }
    Message doubles;
    const double d = 1.5;
    // The double is put in with libdbus directly, since append would refuse it; arguments must
    // refuse it on the way in as well.
    dbus_message_append_args(doubles.m, DBUS_TYPE_DOUBLE, &d, DBUS_TYPE_INVALID);
    QVariantList back;
    EXPECT_FALSE(peerwire::arguments(doubles.m, back));
}

TEST(PeerConnection, NothingListeningIsNoConnection) {
    // A socket path with nothing behind it and a string that is not an address both give nullptr.
    EXPECT_EQ(PeerConnection::open(QStringLiteral("unix:path=/nonexistent/tarnlow-peer"), 1'000), nullptr);
    EXPECT_EQ(PeerConnection::open(QStringLiteral("not an address"), 1'000), nullptr);
}

}  // namespace
