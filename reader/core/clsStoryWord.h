#pragma once
// One word occurrence on a page: its own choices over the shared word.
#include "reader/core/clsWord.h"

#include <QObject>
#include <QPointer>
#include <memory>

class clsStoryWord : public QObject {
    Q_OBJECT
public:
    void Init(qint32 tokenId, const QString& text, std::shared_ptr<clsWord> word);
    void InitAllValue(bool hideChinese, qint32 ownPosition, bool useEnglish, qint32 storyRow);
    void SetFirstChineseid(int position) { FirstChineseId = quint8(position); }
    // How the word is used here: its part-of-speech tag, and whether a proper noun's dictionary
    // senses are the name's own (wordclass::fittingMeaning).
    void setUse(const QByteArray& tag, bool properSenses);
    const QByteArray& tag() const { return tag_; }
    // The meaning shown here: the occurrence's own choice, else the meaning of its word that
    // fits its use (0: none, or the word has none).
    int shownMeaning() const;
    QString FirstChinese(bool hideCX);
    // One entry per non-empty meaning, as a list control shows them.
    void FillAListBox(QStringList& list) const;
    void Clear();

    QString English() const;
    clsWord* Word() const { return word_.get(); }
    const std::shared_ptr<clsWord>& sharedWord() const { return word_; }

    qint32 StoryWordid = 0;
    qint32 lpsId = 0;
    bool bHideChinese = false;
    bool bUseEnglish = false;
    quint8 FirstChineseId = 0;

signals:
    void ChangeFirstChinese(qint32 chid);

private:
    void onWordChanged(qint32 chid, int position, bool allOccurrences);

    QString english_;
    QByteArray tag_;
    bool properSenses_ = false;
    std::shared_ptr<clsWord> word_;
    QMetaObject::Connection link_;
    qint32 lastChid_ = 0;
    int lastPosition_ = 0;
};
