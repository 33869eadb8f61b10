#pragma once
// "单词管理": the whole document's vocabulary at once. A tree of its distinct English words
// (matched or not), read when the window opens; the meanings the document holds for the
// current word (the one the mouse or the keyboard went to, which the commands act on); the
// dictionary dialog to replace them; an automatic pass that fetches dictionary meanings for
// every unmatched word, saving the document every 50 matches; and the learner's words written
// out as flashcards.
#include <QDialog>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SplitRegion;
class StatusBarDisplay;
class clsDocument;
class clsStatePool;

class frmMangerWord : public QDialog {
    Q_OBJECT
public:
    // Matches between intermediate saves of the automatic pass.
    static constexpr int saveEvery = 50;

    frmMangerWord(clsDocument& document, clsStatePool& pool, QWidget* parent = nullptr);
    ~frmMangerWord() override;

    // The tool bar's commands ("loadallenglishword", "autoprocess", "mydict", "exportwords").
    void loadAllEnglishWords();
    void autoProcess();
    void editWithDictionary();
    // Asks where, then exportWordsTo().
    void exportWords();
    // Writes the learner's words to `path` as flashcards (the name's extension chooses the
    // format) and says how it went; false when nothing was written.
    bool exportWordsTo(const QString& path);
    // The stop button: asks, then stops the pass at its next intermediate save.
    void requestStop();

    bool idle() const { return idle_; }
    QAction* action(const QString& key) const;
    QTreeWidget* treeEnglish() const { return treeEnglish_; }
    QTreeWidget* listChinese() const { return ListChinese_; }
    QLineEdit* searchBox() const { return search_; }
    QGroupBox* frameStop() const { return FrameStop_; }
    QPushButton* cmdStop() const { return cmdStop_; }
    // The word node of English row `row`; nullptr when the tree lacks it.
    QTreeWidgetItem* wordNode(qint32 row) const;
    static bool isMatched(const QTreeWidgetItem* node);

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar();
    void setWorking(bool working);
    void status(const QString& text);
    void wordSelected(QTreeWidgetItem* node);
    void fillMeanings(qint32 englishRow);
    QStringList meaningLines(qint32 englishRow) const;
    void setMatched(QTreeWidgetItem* node, bool matched);
    void findWord();

    clsDocument& document_;
    clsStatePool& pool_;
    QToolBar* Toolbar1_;
    QGroupBox* FramMainFrame_;
    QTreeWidget* treeEnglish_;
    QLineEdit* search_;
    QGroupBox* framCH_;
    QTreeWidget* ListChinese_;
    QFrame* framWork_;
    QGroupBox* FrameStop_;
    QPushButton* cmdStop_;
    QWidget* centre_;
    QWidget* right_;
    SplitRegion* SplitRegion1_;
    SplitRegion* SplitRegion2_;
    std::unique_ptr<StatusBarDisplay> statusDisplay_;
    QTreeWidgetItem* root_ = nullptr;
    bool idle_ = true;
    bool stop_ = false;
};
