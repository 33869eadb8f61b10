/*
 * Builds a dictionary model from the small ECDICT sample and writes it as a map database in a
 * temporary folder. It then reopens the file through the server engine's record classes and checks
 * the meanings, word class, lessons and pairings against the model.
 */
#include "DictionaryModel.h"
#include "MapDatabaseWriter.h"
#include "SmallDictionary.h"
#include "dictserver/engine/clsCXA.h"
#include "dictserver/engine/clsDao.h"
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/engine/clsLessonList.h"
#include "dictserver/engine/clsLessonMap.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MapDatabaseWriter, RecordObjectsReadWhatWasWritten) {
    DictionaryModelBuilder builder;
    QString error;
    ASSERT_TRUE(parseEcdict(smallEcdict(), [&](const EcdictEntry& e) { builder.add(e); }, error));
    const DictionaryModel m = builder.build();
    QTemporaryDir dir;
    const QString path = dir.filePath("WordMapDB.mdb");
    ASSERT_TRUE(writeMapDatabase(m, path, error)) << error.toStdString();
    // By now the first write has made the file, so this second call meets a path that already
    // exists.
    EXPECT_FALSE(writeMapDatabase(m, path, error)) << "an existing database is never overwritten";

    clsDao db;
    ASSERT_EQ(db.OpenFile(path, {}), 1);
    clsEC_Map map(db);
    const QList<qint32> abandon{1};
    // The one id searched is the test's abandon. Its translation has three vt. senses and two n.
    // senses, hence five rows and a first row of class vt.
    ASSERT_TRUE(map.OpenDataBySearch(&abandon, 1));
    EXPECT_EQ(map.Count(), 5);
    EXPECT_EQ(map.iState(), 0);

    clsCXA cxa(db);
    ASSERT_TRUE(cxa.OpenData());
    ASSERT_TRUE(cxa.setFilter(QStringLiteral("aid=%1").arg(map.CXA())));
    EXPECT_EQ(cxa.Eng(), "vt.");

    clsLessonList lessons(db);
    ASSERT_TRUE(lessons.OpenData());
    EXPECT_EQ(lessons.Count(), static_cast<long>(m.lessons.size()));
    EXPECT_EQ(lessons.LessonName(), "中考 第 1 课");
    clsLessonMap lesson(db);
    ASSERT_TRUE(lesson.OpenData(lessons.Levid()));
    EXPECT_EQ(lesson.Count(), 3) << "dog 狗, cat 猫(科动物), cat 猫";

    auto ef = db.GetData("select * from EF_Map where Eid = 1");
    ASSERT_NE(ef, nullptr);
    EXPECT_EQ(ef->value(u"SysFCID").toInt(), m.pairings[0].cid);
}

}  // namespace
