// Whole-file writes: the system's reason on failure, and the previous file whole.
#include "common/FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileWrite, FailuresGiveTheSystemsReasonAndKeepThePreviousFile) {
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    QString error;
    ASSERT_TRUE(common::writeFile(kept, QByteArrayView("first"), error)) << error.toStdString();
    // The writer puts some bytes out and then reports failure, so `writeFile` must drop the
    // partial write and leave "first" in place.
    const auto failing = [](QIODevice& out) { return common::writeAll(out, "half") && false; };
    EXPECT_FALSE(common::writeFile(kept, failing, error));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first");

    // On /dev/full the write fails; in a missing folder nothing can be created. Either way the
    // error must carry the system's own message.
    const struct { const char* path; const char* reason; } cases[] = {
        {"/dev/full", "No space left on device"},
        {"/nonexistent-folder/x.txt", "No such file or directory"},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(common::writeFile(QString::fromLatin1(c.path), QByteArray(70000, 'x'), error)) << c.path;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.path << ": " << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());  // written to, never replaced
}
