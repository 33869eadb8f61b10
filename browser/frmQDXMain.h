#pragma once
// The browser's main window: the search box and tool bar as two bands, the result tree and
// lessons on the left, the report, word grid and voice settings on the right.
#include "browser/BrowserSettings.h"
#include "shared/controls/StatusBarDisplay.h"

#include <QHash>
#include <QMainWindow>
#include <QModelIndex>
#include <memory>

class QAction;
class QComboBox;
class QRadioButton;
class QTabWidget;
class QTimer;
class QTableView;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class Quenscope;
class ReportBrowser;
class ResultTree;
class SplitRegion;
class WordGridModel;
class clsWordCollection;
class ctlSearch;
class myVoiceTools;

class frmQDXMain : public QMainWindow {
    Q_OBJECT
public:
    frmQDXMain(Quenscope& program, const QString& settingsPath, QWidget* parent = nullptr);
    ~frmQDXMain() override;

    // A search's words read before the window answers again, and in each later pass.
    static constexpr int FirstBatch = 250;
    static constexpr int LaterBatch = 2500;

    // The search of the search box's text, as its button runs it. A long result shows its
    // first part at once; the rest is read between events, the views growing as it comes.
    // A new search drops the one still being read.
    void Search();
    bool searchPending() const;
    // Reads the rest of the result being read now, for what needs all of it.
    void completeSearch();
    void setSearchBatches(int first, int later);
    void RefreshResults(bool rebuildTree);
    void ResetGrid();
    void FillList(const std::shared_ptr<clsWordCollection>& list, bool fillGrid, bool fillWeb);
    void SortGrid();
    void LoadLesson(qint32 id, const QString& name);
    void FillLessonTree();

    // Weighting: one pair (the grid's current row, or `english` with `meaning`), or every
    // listed pair. Step 0 clears.
    bool WeightPair(int step, const QString& meaning = {}, const QString& english = {});
    void WeightAll(int step);

    // The grid's pop-up menu for a cell, and what choosing one of its entries does.
    QStringList gridMenu(int row, int column) const;
    void gridCommand(int row, int column, const QString& entry);
    // The result tree's weight menu for a mapping, and choosing from it.
    void treeCommand(QTreeWidgetItem* child, const QString& entry);

    QAction* toolAction(const QString& key) const { return actions_.value(key); }
    ctlSearch* searchBox() const { return search_; }
    ResultTree* resultTree() const { return TreeA; }
    QTreeWidget* lessonTree() const { return TreeB; }
    ReportBrowser* report() const { return myWeb; }
    QTableView* grid() const { return GridA; }
    WordGridModel* gridModel() const { return grid_; }
    QComboBox* sortChoice() const { return combSort; }
    QRadioButton* ascending() const { return ascending_; }
    QRadioButton* descending() const { return descending_; }
    QTabWidget* leftTabs() const { return SSTab2; }
    QTabWidget* rightTabs() const { return SSTab1; }
    SplitRegion* split() const { return WordSplit; }
    myVoiceTools* voiceTools() const { return voice_; }
    const std::shared_ptr<clsWordCollection>& currentResult() const { return current_; }
    qint32 currentLesson() const { return currentLesson_; }
    int matchCode() const;
    int languageCode(const QString& text) const;
    QString statusText(int panel) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBars();
    void setMatchCode(int code);  // presses its match button
    void buildPanes();
    void status(const QString& text);
    // False, with the reason in the status bar, when speech is not ready.
    bool speechReady();
    void readBatch(int words);
    void finishSearch();
    bool ensureDictionary();
    void showGridMenu(const QModelIndex& index, const QPoint& global);
    void showTreeMenu(QTreeWidgetItem* child, const QPoint& global);
    void showMapping(QTreeWidgetItem* child);
    void lessonClicked(QTreeWidgetItem* item);
    void openTextFile();
    void copyCurrent();
    void serverCommand(const QString& key);
    void saveSettings();
    void layOut();

    Quenscope& program_;
    QString settingsPath_;
    BrowserSettings settings_;
    QHash<QString, QAction*> actions_;
    QToolBar* toolBar_ = nullptr;
    QToolBar* searchBand_ = nullptr;
    ctlSearch* search_ = nullptr;
    QWidget* area_ = nullptr;
    SplitRegion* WordSplit = nullptr;
    QTabWidget* SSTab2 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    ResultTree* TreeA = nullptr;
    QTreeWidget* TreeB = nullptr;
    ReportBrowser* myWeb = nullptr;
    QComboBox* combSort = nullptr;
    QRadioButton* ascending_ = nullptr;
    QRadioButton* descending_ = nullptr;
    QTableView* GridA = nullptr;
    WordGridModel* grid_ = nullptr;
    myVoiceTools* voice_ = nullptr;
    std::unique_ptr<StatusBarDisplay> statusDisplay_;
    std::shared_ptr<clsWordCollection> current_;
    qint32 currentLesson_ = 0;
    QSize initialSize_;
    QTimer* batches_ = nullptr;
    int firstBatch_ = FirstBatch;
    int laterBatch_ = LaterBatch;
    bool quitting_ = false;
};
