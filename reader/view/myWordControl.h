#pragma once
// The word card that opens under the hovered word. For now it shows the word, its
// transcription and its first meaning; choosing and editing meanings come with the full card.
#include <QFrame>

class QLabel;
class clsDocument;
class clsStoryWord;

class myWordControl : public QFrame {
    Q_OBJECT
public:
    explicit myWordControl(QWidget* parent = nullptr);

    void SetWord(clsStoryWord* word, qint16 rowIndex);
    void Clear();
    clsStoryWord* thisWord() const { return word_; }
    qint16 lStateIndex() const { return row_; }
    QString text() const;

    clsDocument* oDocument = nullptr;

private:
    QLabel* english_;
    QLabel* phonetic_;
    QLabel* meaning_;
    clsStoryWord* word_ = nullptr;
    qint16 row_ = 0;
};
