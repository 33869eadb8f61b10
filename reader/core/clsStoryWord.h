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
    std::shared_ptr<clsWord> word_;
    QMetaObject::Connection link_;
    qint32 lastChid_ = 0;
    int lastPosition_ = 0;
};
