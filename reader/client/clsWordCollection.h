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
    // A search answered a batch at a time: the found ids now, their rows and texts by LoadBatch,
    // in the order the whole answer has (English rows by word id; Chinese ones in one batch).
    void InitForBatches(const QString& keyword, const QList<qint32>& ids, int language, int searchType);
    // Reads the rows of up to `ids` further found words and the texts of as many more results;
    // whether everything is read now.
    bool LoadBatch(qsizetype ids);
    bool Loaded() const { return loaded_; }
    // Results whose text is read: DistinctWord answers these without a call to the server.
    qint32 DistinctReady() const { return loaded_ ? DistinctCount() : qint32(rootsDone_); }
    // Stands in a report for the number of pairings until the whole answer is read.
    static inline const QString PendingCount = QStringLiteral("…");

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
    // Rows whose columns can be read: a search that found nothing has none, and the
    // collection's members answer empty rather than fail.
    static bool hasRows(MapRows* rows) { return rows && rows->cursor().hasResultSet(); }
    // Reads the rows not read yet into the word list and fetches their texts and those of
    // `found` in one call per library.
    void takeRows(const QList<qint32>& found);
    void stamp();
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
    QList<qint32> rowIds_;  // found ids in the order of their rows (batched searches)
    qsizetype rowsDone_ = 0, rootsDone_ = 0;
    long rowsTaken_ = 0;
    bool loaded_ = true;
};
