#pragma once
// One result of the dictionary: the pairing rows of a search or a lesson, with the ids that
// produced them, turned into texts, word classes, transcriptions and HTML fragments.
#include "reader/client/DictionaryRefs.h"
#include "reader/client/MapRows.h"

#include <QHash>
#include <QList>
#include <QString>

class clsWordCollection {
public:
    explicit clsWordCollection(DictionaryRefs& dictionary);

    void InitForSearch(std::unique_ptr<MapRows> map, const QString& keyword, const QList<qint32>& ids, int language,
                       int searchType);
    void InitForLesson(std::unique_ptr<MapRows> map);

    qint32 Count();
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    qint32 EnglishGuID(qint32 i);
    qint32 ChineseGuid(qint32 i);
    QString English(qint32 i);
    QString Chinese(qint32 i);
    QString CXA();
    QString getPron(MapRows* map, bool withHtml);
    qint32 DistinctCount() const { return qint32(found_.size()); }
    QString DistinctWord(qint32 i);
    QString MapWord();
    qint32 MapWordGuID();
    void OnlyThisWord(qint32 i);
    void CancelOnlyThisWord();
    qint32 LessonEnglishWordCount() const { return qint32(lessonWords_.size()); }
    QString LessonEnglish(qint32 i);
    QString LessonPron(qint32 i);
    QString LessonChinese(qint32 i);
    QString QueryReportForHTML();
    QString MapAllExpantion(qint32 id, const QString& nodeText, bool newQuery);
    const QString& Key() const { return key_; }

private:
    void initialise(std::unique_ptr<MapRows> map);
    QString englishText(qint32 id);
    QString chineseText(qint32 id);
    QString classAbbreviation(qint32 cxa);
    QString classB(qint32 cxb);
    QString transcription(qint32 pronId);
    QString phoneticHtml(qint32 pronId);

    // Per English id: its meanings' ids in row order and the transcription of its first row,
    // read once, so that a long word list costs one pass instead of one scan per word.
    struct LessonEntry {
        QList<qint32> cids;
        qint32 pronId = 0;
    };

    DictionaryRefs& dict_;
    std::unique_ptr<MapRows> map_;
    int language_ = 0;
    QList<qint32> found_;
    QHash<qint32, QString> chinese_, english_;
    QList<qint32> lessonWords_;
    QHash<qint32, LessonEntry> lessonEntries_;
    QString keyword_;
    int searchType_ = 0;
    QString key_ = QStringLiteral("000000000000");
};
