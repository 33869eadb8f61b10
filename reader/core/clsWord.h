#pragma once
// One distinct English word of a document with its meanings, shared by all its occurrences.
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class LibraryObject;

class clsWord : public QObject {
    Q_OBJECT
public:
    struct Meaning {
        qint32 chid = 0;
        QString cx;
        QString chinese;
        bool userDefine = false;
        qint32 row = 0;  // ChineseDocument row
    };

    void InitData(qint32 dictEnglish, const QString& english);
    qint32 EnglishID() const { return englishId_; }
    QString English() const;
    // The headword form; fetched once from `library` when unknown.
    QString DivEnglish();
    void SetDivEnglish(const QString& text) { divEnglish_ = text; }
    void setLibrary(LibraryObject* library) { library_ = library; }
    QString sAbc;

    int ChineseCount() const { return int(meanings_.size()); }
    qint32 Chineseid(int i) const;
    QString Chinese(int i) const;
    QString CX(int i) const;  // with one trailing space
    bool bUserDefine(int i) const;
    qint32 iID(int i) const;
    int firstMeaning() const { return first_; }
    // The meaning the learner chose for every occurrence; 0 for none.
    int chosenMeaning() const { return chosen_; }
    // The meaning an occurrence tagged `tag` shows (wordclass::fittingMeaning), 0 for none.
    int meaningFor(const QByteArray& tag, bool properSenses) const;

    // True (and nothing added) when a dictionary meaning with this chid is already listed.
    bool AddMap(qint32 chid, const QString& chinese, const QString& cx, qint32 row, bool isFirst, bool userDefined);
    void Clear();
    int setFirstChinese(int position, bool allOccurrences);
    QString FirstChinese(bool hideCX, int position);
    bool DeleteChinese(int i);
    void ChangeToANewWord(clsWord& other);

    qint32 lEnglish_sId = 0;
    qint32 fromThisEnglishArrSid = 0;

signals:
    void ChangeFirstChinese(qint32 chid, int position, bool allOccurrences);

private:
    const Meaning* at(int i) const { return i >= 1 && i <= ChineseCount() ? &meanings_[size_t(i - 1)] : nullptr; }

    qint32 englishId_ = 0;
    QString english_;
    QString divEnglish_;
    std::vector<Meaning> meanings_;
    int first_ = 0;
    int chosen_ = 0;
    LibraryObject* library_ = nullptr;
};
