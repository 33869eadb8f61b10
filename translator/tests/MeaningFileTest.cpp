// The meaning file's reader on records a writer of ours would never make.
#include "OrvoLayout.h"
#include "cDBChinese.h"

#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

// The walk toward an id steps by the difference of two ids, which for ids at the ends of the
// 32-bit range does not fit in 32 bits.
TEST(MeaningFile, IdsAtTheEndsOfTheRange) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/wordChinese.orvo";
    const struct {
        qint32 id;
        const char* text;
    } records[] = {{1, "a"}, {1, "b"}, {INT_MIN + 1, "c"}, {1, "d"}, {INT_MAX, "e"}, {5, "f"}};
    QByteArray bytes;
    for (const auto& r : records) {
        QByteArray record(orvo::kMeaningRecord, ' ');
        orvo::writeInt(record.data(), r.id);
        record.replace(4, 1, r.text);
        bytes += record;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    cDBChinese chinese;
    chinese.setChineseDBFile(path);
    for (const qint32 id : {2, 3})
        EXPECT_TRUE(chinese.FindChineseWordByIndex(id).sChinese.isEmpty()) << id;
    EXPECT_EQ(chinese.FindChineseWordByIndex(5).sChinese, "f");
}
