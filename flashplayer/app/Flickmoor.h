#pragma once
// The Flash lesson player's window: the .swf files of one folder in a list, played one after
// another by the playback widget; four play modes decide, on a one-second tick, what happens
// when a file stops.
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QToolBar;
class QToolButton;
class RegClass;
class SplitRegion;
class SwfPlayerWidget;
class TitleBand;
#include "shared/controls/frmAbout.h"
#include "shared/controls/frmTip.h"

class Flickmoor : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder`: where the other programs (the bridge's host among them) stand.
    explicit Flickmoor(const QString& programFolder, QWidget* parent = nullptr);
    ~Flickmoor() override;

    // Seams for tests: the time of the information text, and how a web address is opened.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::function<bool(const QUrl&)> openUrl;

    struct Bookmark {
        QString title;
        QUrl address;
    };
    static const QList<Bookmark>& bookmarks();
    static const QStringList& tips();
    static const QStringList& informationTexts();

    // The file list shows the .swf files of `folder`.
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    QStringList files() const;
    int selectedFile() const;  // -1 when none
    void selectFile(int row);

    // The tool bar's buttons, by key.
    QAction* action(const QString& key) const;
    // "open" asks for a file of the folder to play.
    void chooseFolder();
    // Opens the selected file (the first when none is selected).
    void openSelected();
    void playFile();
    void nextFile();
    void stopFile();
    // One of "rcautoplaynext", "onlyautoplaythis", "manualplay", "continueplay".
    void setPlayMode(const QString& key);
    void openBookmark(const Bookmark& bookmark);
    void showTips();
    void showAbout();
    // The play menu's and the title band's choices, by their texts.
    void playMenuChosen(const QString& text);
    void bandMenuChosen(const QString& text);
    // The one-second tick of the play modes.
    void Timer1_Timer();

    SwfPlayerWidget* player() const { return player_; }
    bool playerInSplit() const;
    bool playerMenuOn() const { return ownMenu_; }
    QString statusText(int panel) const;  // 1-based
    QString information() const;
    frmTip* tipsWindow() const { return tips_; }
    RegClass* registry() const { return registry_.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString selectedPath() const;
    // A file of the list could not be read: said once, and not read again from this folder.
    void movieFailed(const QString& message);
    void buildToolBar();
    void layOut();
    void popupPlayMenu();
    void popupBandMenu();
    int twips(double value) const;

    bool bAutoNext = false, bManual = false, bContinue = false, bListReady = false, bHasFiles = false;
    bool bBigLabel = false;
    qint32 lLastFrame = 0, lCurFrame = 0;
    qint16 iScroll = 1;
    bool ownMenu_ = false;
    bool splitPlaced_ = false;

    QString programFolder_, folder_, lastFolder_;
    QSet<QString> damaged_;
    TitleBand* band_;
    QToolBar* toolBar_;
    QCheckBox* topmost_;
    QLabel* info_;
    QWidget* frame_;
    QLineEdit* frameCount_;
    QCheckBox* skipFrames_;
    QListWidget* fileList_;
    SplitRegion* split_;
    SwfPlayerWidget* player_;
    QLabel* panels_[3];
    QTimer* timer_;
    QPointer<frmAbout> about_;
    QPointer<frmTip> tips_;
    std::unique_ptr<RegClass> registry_;
};
