#pragma once
// The reader's main window: the open document shown three times over (the page view, its
// English text, a running Chinese rendering), the file and view tool bars, the menus, paging.
#include "reader/app/ReaderTagger.h"
#include "reader/core/clsNovelValue.h"
#include "reader/core/PageCollection.h"
#include "shared/controls/LabelDisplay.h"
#include "shared/controls/StatusBarDisplay.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class QAction;
class QSettings;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPrinter;
class QTextEdit;
class QToolBar;
class QToolButton;
class ReaderSettings;
class SplitRegion;
class clsFileExp;
class clsNovelTemp;
class clsSearchWord;
class clsSpeaker;
class clsStatePool;
class ctlTarnlow;
class clsDocument;

class frmLearnEnglish : public QMainWindow {
    Q_OBJECT
public:
    // `dictionary` and `speaker` may be null (tests of the window alone); `settings` is read
    // now and written back as things change.
    frmLearnEnglish(clsStatePool& pool, clsSearchWord* dictionary, clsSpeaker* speaker, ReaderSettings& settings,
                    const QString& programFolder, QWidget* parent = nullptr);
    ~frmLearnEnglish() override;

    // Commands, as the tool bars and menus run them.
    void NewDocument(const QString& sourceFile = {});
    void OpenDocument();                      // through the file dialog
    bool OpenDocumentFile(const QString& path);  // true when it became the current document
    void CloseDocument();
    bool SaveDocument();
    bool SaveXml();
    void PrintDocument();  // through the print dialog
    // Pages `first` to `last` (0: to the end) of the open document onto `printer`; the page
    // being read stays where it is.
    bool PrintTo(QPrinter& printer, int first, int last);
    void FirstPage();
    void NextPage();
    void PrevPage();
    void RefreshPage(bool chinese);
    void RefreshChinesePane(bool flag);
    void SetBusy(bool enabled);
    static constexpr int kBusyFrameDelayMs = 300;
    void ShowFonts();
    void ManageWords();
    void OpenWebAddress(const QString& address);

    clsDocument* document() const;
    clsFileExp* pager() const { return CurrentPager.get(); }
    const clsNovelValue& display() const { return display_; }
    ctlTarnlow* pageView() const { return Tarnlow; }
    QTextEdit* englishPane() const { return oFile; }
    QTextEdit* chinesePane() const { return txtChinese; }
    QToolBar* fileBar() const { return Toolbar1; }
    QToolBar* viewBar() const { return Toolbar2; }
    QGroupBox* progressFrame() const { return farmState; }
    // The split between the two text panes and the page.
    SplitRegion* paneSplit() const { return SplitRegion1; }
    // Rows of the page the sheet keeps room for when the panes take their first share.
    static constexpr int kRowsInSight = 8;
    StatusBarDisplay& statusPanels() { return statusDisplay_; }
    // A tool bar button, drop-down item or menu entry by its key ("next5", "font12", "menuSave"...).
    QAction* action(const QString& key) const { return actions_.value(key); }
    QMenu* recentMenu() const { return recent_; }
    // The page context menu's entries, as its items run them (1-based, as the pop-up answers).
    void runPageMenuEntry(int entry);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildActions();
    void buildFileBar();
    void buildViewBar();
    void buildMenus();
    void buildPanes();
    QAction* makeAction(const QString& key, const QString& text, const QIcon& icon, const QString& tip = {});
    QToolButton* dropDown(const QString& key, const QIcon& icon, const QString& tip, const QStringList& keys,
                          const QStringList& numbers);
    void chooseDropDown(const QString& menuKey, QAction* item, bool atStart);
    bool viewCommandAllowed(QAction* toggled);
    void showWholePage(const PageCollection& page);
    void afterPageShown(bool chinese);
    void takeDocument(std::unique_ptr<clsNovelTemp> holder);
    void prepare(clsDocument& document);
    void status(const QString& text);
    void showDocumentName();
    void applyPaneFonts();
    void saveDisplay();
    void rememberRecent(const QString& path);
    void fillRecentMenu();
    void layOutProgressFrame();
    void pageMenu(const QPoint& at);
    void turnPage(bool forward);
    void copyForLearner(bool chinese);
    void fitPanes();
    void rememberPanes();
    void showBusyFrame();

    clsStatePool& pool_;
    clsSearchWord* dictionary_;
    clsSpeaker* speaker_;
    ReaderSettings& settings_;
    QString programFolder_;
    std::optional<wordclass::Tagger> tagger_;
    clsNovelValue display_;

    std::unique_ptr<clsNovelTemp> CurrentDocument;
    std::unique_ptr<clsFileExp> CurrentPager;

    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QWidget* picTop = nullptr;
    QWidget* picNovel = nullptr;
    SplitRegion* SplitRegion1 = nullptr;
    SplitRegion* SplitRegion2 = nullptr;
    QTextEdit* oFile = nullptr;
    QTextEdit* txtChinese = nullptr;
    ctlTarnlow* Tarnlow = nullptr;
    QGroupBox* farmState = nullptr;
    QLabel* labbigMessage = nullptr;
    QMenu* recent_ = nullptr;
    QActionGroup* englishStyle_ = nullptr;
    QHash<QString, QAction*> actions_;
    std::unique_ptr<QSettings> tarnlowStore_;  // the page view's stored properties
    StatusBarDisplay statusDisplay_;
    LabelDisplay bigLabel_;
    bool busy_ = false;
    QTimer busyFrameDelay_;
    QPointer<QWidget> focusBeforeBusy_;  // gets the keyboard back when a long command ends
    bool autoPanes_ = true;             // the panes' share follows the window until the learner sets it
    bool fittingPanes_ = false;
    std::optional<double> learnerPanes_;  // the learner's share, applied once the window has its size
};
