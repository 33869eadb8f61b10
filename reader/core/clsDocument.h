#pragma once
// A reader document: the text cut into tokens, its English words tied to the dictionary, the
// meanings known for them and the learner's choices, in tables of fixed-size rows with keyed
// indexes. Engine code: no windows, no event loop of its own.
#include "reader/core/DocumentTables.h"
#include "reader/core/PageCollection.h"
#include "reader/core/clsWord.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class clsSearchWord;
namespace wordclass {
class Tagger;
}
class clsStatePool;
class clsWordCollection;

class clsDocument {
public:
    clsDocument();
    ~clsDocument();

    // Where status texts go, how long loops give the event loop a pass, and the dictionary.
    // All optional: without them texts are dropped, loops do not yield and nothing matches.
    void setStatePool(clsStatePool* pool) { pool_ = pool; }
    void setYield(std::function<void()> yield) { yield_ = std::move(yield); }
    void setDictionary(clsSearchWord* dictionary) { dictionary_ = dictionary; }
    // The tagger that tells how each word is used in its sentence, so that an occurrence shows
    // the meaning that fits (optional: without it every occurrence shows its word's first).
    void setTagger(const wordclass::Tagger* tagger);
    // One pass of the event loop through the yield function (nothing without one), for long
    // loops of the windows that work on the document.
    void yield() const;

    // Tokenizer.
    bool ProcessFiletoWord(QString& text);
    // Back to an empty document (the hooks above stay): a text tokenized again then leaves
    // no words, meanings or matches of an earlier run behind.
    void clearContent();

    // Table primitives.
    qint32 AddValue(const QString& text);
    QString getValue(qint32 row) const;
    qint32 EnglishAddWord(const QString& english, qint32 dictEnglish, qint32 value, bool mustModify);
    qint32 AddNewChinese(qint32 chid, const QString& cx, const QString& chinese, bool bUserDefine);
    int AddEnglishMapWordRelation(qint32 englishRow, qint32 chineseRow);
    void EnglishDeleteChinese(qint32 englishRow, int position);
    void EnglishClearMap(qint32 englishRow);
    void EnglishModifyDictEnglishId(qint32 englishRow, qint32 dictEnglish);
    void EnglishModifyABC(qint32 englishRow, const QString& abc);
    void EnglishModifyFirstChinese(qint32 englishRow, int position);
    int StoryWordModify_HideChinese(qint32 occurrenceRow, bool flag);
    int StoryWordModify_UseEnglishInTrans(qint32 occurrenceRow, bool flag);
    int StoryWordModify_iUserDefineChinese(qint32 occurrenceRow, qint32 value);
    int StoryWordModify_FirstChinese(qint32 occurrenceRow, int position);
    bool IsMatchChinese(const QString& word) const;  // by word text
    bool IsMatchChinese(qint32 englishRow) const;     // by English row
    qint32 ChidToArrIndex(qint32 chid);
    qint32 ChidToArrIndex() const { return lastChidRow_; }
    QString Chinese(qint32 row) const;
    QString CX(qint32 row) const;
    QString bUserDefine(qint32 row) const;
    QString getChinese(qint32 chid);
    QString getCx(qint32 chid);
    bool getbUserDefine(qint32 chid);
    qint32 Serialid(qint32 i) const;
    quint8 enType(qint32 i) const;
    QString SearialValue(qint32 i) const;
    qint32 Count() const { return qint32(t_.serial.size()) - 1; }
    qint32 ChineseCount() const { return qint32(t_.chinese.size()) - 1; }
    qint32 thisEnglishCount() const { return qint32(t_.english.size()) - 1; }
    // The word object of a word text (any letter case); nullptr when the document has none.
    std::shared_ptr<clsWord> wordOf(const QString& word) const;
    const doc::Tables& tables() const { return t_; }

    // Matching and meaning filling.
    void MatchEnglish(bool bMatchExpand);
    void MatchEnglishExpand();
    void FillWord(PageCollection& page);
    // Runs `buildNextPage` (which builds and fills one page, true while there was one) until
    // the document ends, with the pairings of all its words fetched in one query beforehand:
    // the same meanings as filling page by page, without one server round trip per page.
    void FillEveryPage(const std::function<bool()>& buildNextPage);
    int DictEnglishWordToChinese(const QString& spEnglish, const QString& spSouEnglish, std::shared_ptr<clsWord>& opWord,
                                 std::unique_ptr<clsWordCollection>& opWordColl, QStringList* FillObj);
    std::shared_ptr<clsWord> AddANewWordForStoryWord(clsWord& opWord, clsStoryWord* osWord, bool bFillEnglishMap);

    // Document file and XML export. False (after a message) when the file could not be written;
    // the previous file is then untouched and the document stays dirty. Loading is true when
    // the document now holds the file's content.
    bool SaveToFile(const QString& path);
    bool LoadFileFromQDW(const QString& path);
    // False after loading a file that ends before its end marker: what it holds is loaded, but
    // rows past the cut are empty.
    bool loadedWhole() const { return loadedWhole_; }
    bool SaveToXML(const QString& path);
    QByteArray toQdw() const;
    // Hands the document file's bytes to `put` part by part, in order; false as soon as it does.
    bool writeQdw(const std::function<bool(QByteArrayView)>& put) const;
    QByteArray toXml() const;

    // Pages.
    QString Top5Statement(PageCollection& page);
    QString Next5Statement(PageCollection& page);

    bool IsDerty = false;
    bool IsNewFile = false;
    QString sXMLFileName;
    QString sQDWFileName;
    qint32 PageCursor = 0;

private:
    void status(const QString& text) const;
    void dirty() { IsDerty = true; }
    void addWordToken(const QString& word);
    void addPunctuationToken(const QString& character, bool statementEnd);
    std::shared_ptr<clsWord> newWord(qint32 row, qint32 dictEnglish, const QString& english) const;
    void FillWordFromDocument(clsWord& word, clsStoryWord* occurrence);
    struct Pairings;
    qint32 storyRowOf(qint32 token);
    QString buildPage(PageCollection& page, int threshold);
    // The indexes are built from the tables on first use: a loaded book shows its first page
    // without waiting for all of them. Dropping them makes the next use rebuild them.
    void dropIndexes();
    QHash<QString, qint32>& valueIndex();
    QHash<QString, std::shared_ptr<clsWord>>& wordIndex() const;
    QHash<qint32, QList<qint32>>& meaningIndex();
    // Each token's part-of-speech tag, from the tagger over the whole text; empty without one.
    const std::vector<QByteArray>& tagIndex();
    std::vector<qint32>& occurrenceIndex();
    bool validEnglish(qint32 row) const { return row >= 1 && row <= thisEnglishCount(); }
    bool validStory(qint32 row) const { return row >= 1 && row < qint32(t_.story.size()); }
    LibraryObject* englishLibrary() const;

    doc::Tables t_;
    bool loadedWhole_ = true;
    std::optional<QHash<QString, qint32>> valueIndex_;                           // exact text -> thisValue row
    mutable std::optional<QHash<QString, std::shared_ptr<clsWord>>> wordIndex_;  // lower-case word -> word object
    std::optional<QHash<qint32, QList<qint32>>> meaningIndex_;  // dictionary chid -> its ChineseDocument rows
    std::optional<std::vector<QByteArray>> tagIndex_;          // token id -> tag
    std::optional<std::vector<qint32>> occurrenceIndex_;  // token id -> StoryWord row, 0 for none
    qint32 lastChidRow_ = 0;

    clsStatePool* pool_ = nullptr;
    std::function<void()> yield_;
    clsSearchWord* dictionary_ = nullptr;
    const wordclass::Tagger* tagger_ = nullptr;
    const Pairings* pairings_ = nullptr;  // set only while FillEveryPage runs
};
