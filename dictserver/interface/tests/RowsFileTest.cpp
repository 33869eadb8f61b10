// Record rows handed over in a sealed memory file, as the server's private connection does.
#include "dictserver/interface/RowsBlob.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QByteArray sampleRows() {
    const clsRecordset rows({QStringLiteral("Eid"), QStringLiteral("Chinese")},
                            {QVariant(qlonglong(7)), QVariant(QStringLiteral("码头")), QVariant(qlonglong(8)), QVariant()});
    return rowsToBlob(&rows);
}

TEST(RowsFile, CarriesTheRowsOfTheBlob) {
    const QByteArray blob = sampleRows();
    const QDBusUnixFileDescriptor file = rowsFile(blob);
    ASSERT_TRUE(file.isValid());
    const auto rows = rowsFromFile(file);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->columns(), rowsFromBlob(blob)->columns());
    EXPECT_EQ(rows->cells(), rowsFromBlob(blob)->cells());
    // The sender cannot change it afterwards.
    EXPECT_LT(::write(file.fileDescriptor(), "x", 1), 0);
    EXPECT_NE(::ftruncate(file.fileDescriptor(), 1), 0);
}

// A file that could still shrink under the mapping is not read, nor is an empty or damaged one.
TEST(RowsFile, RefusesFilesItCannotTrust) {
    const QByteArray blob = sampleRows();
    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    plain.write(blob);
    plain.flush();
    const int unsealed = ::memfd_create("rows", MFD_CLOEXEC);
    ASSERT_GE(unsealed, 0);
    ASSERT_EQ(::write(unsealed, blob.constData(), std::size_t(blob.size())), blob.size());
    const int damaged = ::memfd_create("rows", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ASSERT_EQ(::write(damaged, blob.constData(), 20), 20);
    ASSERT_EQ(::fcntl(damaged, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE), 0);

    EXPECT_EQ(rowsFromFile(QDBusUnixFileDescriptor(int(plain.handle()))), nullptr);
    EXPECT_EQ(rowsFromFile(QDBusUnixFileDescriptor(unsealed)), nullptr);
    EXPECT_EQ(rowsFromFile(QDBusUnixFileDescriptor(damaged)), nullptr);
    EXPECT_EQ(rowsFromFile(rowsFile(QByteArray())), nullptr);
    EXPECT_EQ(rowsFromFile(QDBusUnixFileDescriptor()), nullptr);
    ::close(unsealed);
    ::close(damaged);
}

}  // namespace
