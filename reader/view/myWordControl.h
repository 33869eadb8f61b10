#pragma once
// The word card that opens under the hovered word: its transcription, its dictionary form and
// its meanings, with a tool bar of word actions. What the learner decides here goes to the
// word objects and, through the events below (handled by the page view), into the document.
#include "reader/core/clsWord.h"

#include <QFrame>
#include <QPointer>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolBar;
class clsDocument;
class clsSearchWord;
class clsSpeaker;
class clsStoryWord;

class myWordControl : public QFrame {
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr double toolBarWidth = 360, listLeft = 360, listTop = 525, listSide = 2010;

    explicit myWordControl(QWidget* parent = nullptr);

    void SetWord(clsStoryWord* objWord, qint16 lStateIndex);
    void Clear();
    clsStoryWord* thisWord() const { return thisWord_; }
    qint16 lStateIndex() const { return row_; }

    clsDocument* oDocument = nullptr;
    // The dictionary (its two libraries and its server) and the speaker; both may be absent.
    void setDictionary(clsSearchWord* dictionary) { dictionary_ = dictionary; }
    // Without a speaker that found its engine the card offers no speak button.
    void setSpeaker(clsSpeaker* speaker);

    void setPronText(const QString& text);
    QString PronText() const;
    void setbShowPron(bool show);
    void setPronForceColor(const QColor& colour);
    void setPronBackColor(const QColor& colour);
    void setPronFontName(const QString& family);
    void setPronFontSize(int points);

    // The card's parts and actions, by the keys of its tool bar ("speakword", "useenglish",
    // "hidethischinese", "adduserchinese", "calldictionary", "callkingdict").
    QAction* action(const QString& key) const;
    QListWidget* meaningList() const { return listchinese_; }
    QLabel* pronLabel() const { return labPron_; }
    QLabel* divEnglishLabel() const { return labDivEnglish_; }

    // The actions themselves, as the tool bar and the list run them. `line` counts from 1.
    void chooseMeaning(int line);
    void addUserMeaning();
    void callDictionary();
    void toggleHideChinese();
    void setUseEnglish(bool use);
    void speakWord();
    void callExternalDictionary();
    // Gives the keyboard to the meaning list (Enter chooses the current line; the tool bar's
    // actions answer to their letter keys).
    void takeKeyboard();

signals:
    void SelectChinese(qint32 chFixid, qint16 lStateIndex);
    void UpdateFirstChineseMap(qint32 lpFromthisEnglishArrsId, qint32 lpFirstChinese, bool bForAll);
    void DeleteChineseMap(qint32 lpFromthisEnglishArrsId, qint32 lpFirstChinese);
    // The occurrence's flags or the word's meanings changed in the document: redraw.
    void WordChanged(qint16 lStateIndex);
    void ShowMenu();
    void Resized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void refillList();
    void showPron();
    void sizeToList();
    void raiseWeight(const QString& chinese);
    int px(double twips) const;
    // The word's meaning position of each list line (lines skip meanings without text).
    std::vector<int> positions_;

    QToolBar* toolBar_;
    QLabel* labPron_;
    QLabel* labDivEnglish_;
    QListWidget* listchinese_;
    QPointer<clsStoryWord> thisWord_;
    QMetaObject::Connection wordLink_;
    QPointer<clsWord> shownWord_;  // the word whose meanings the list shows
    qint16 row_ = 0;
    bool showPron_ = true;
    clsSearchWord* dictionary_ = nullptr;
    QPointer<clsSpeaker> speaker_;
};
