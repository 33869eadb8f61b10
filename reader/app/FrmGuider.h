#pragma once
// The new-document wizard: matching mode, the English text (a file or the clipboard) and the
// export path, then tokenizing and, in automatic mode, matching into the caller's document.
#include "reader/app/SourceText.h"
#include "shared/controls/LabelDisplay.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class clsDocument;
class clsStatePool;

class FrmGuider : public QDialog {
    Q_OBJECT
public:
    explicit FrmGuider(clsStatePool& pool, QWidget* parent = nullptr);
    ~FrmGuider() override;

    clsDocument* oDocument = nullptr;
    bool bOk = false;
    QString sSouFileName, sXMLFileName, sQDWFileName;

    // Preselects file input with this file, as if chosen with the browse button.
    void setSourceFile(const QString& path);

    // The file dialogs (caption, start folder, filters → chosen path or empty); tests answer them.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> openFileDialog, saveFileDialog;

    int currentPage() const { return page_; }
    static QString qdwNameFor(const QString& xmlPath);

    // Both take the progress labels off the status pool; cancelling waits while a step runs.
    void reject() override;
    void done(int result) override;

private:
    void buildWindow();
    QWidget* buildPage(int index);
    void forward();
    void back();
    void showPage(int index);
    void highlightStep(int step);
    void showStepLabels();
    void hideStepLabels();
    void chooseFileInput();
    void chooseClipboardInput();
    void browseSource();
    void browseSave();
    void fileNameEntered();
    bool loadSource(const QString& path);
    bool passesNameCheck();
    void tokenize();
    void match();
    void setBusy(bool busy);
    void leavePool();
    bool manual() const;

    clsStatePool& pool_;
    SourceText sources_;
    int page_ = 0;
    bool busy_ = false;
    QString text_;  // the text as tokenized

    std::array<QLabel*, 5> stepLabels_{};  // 1 … 4 used
    std::array<QLabel*, 5> markers_{};
    QStackedWidget* FmeGuide = nullptr;
    QRadioButton *optAuto = nullptr, *optManual = nullptr, *optFile = nullptr, *optClipboard = nullptr;
    QLineEdit *txtFileName = nullptr, *txtSavePath = nullptr;
    QPushButton *cmdBrowseSource = nullptr, *cmdBrowseSave = nullptr;
    QTextEdit* RtxtWord = nullptr;
    QLabel *Lblprogress3 = nullptr, *Lblprogress4 = nullptr, *LblFileSize = nullptr, *lblResult = nullptr;
    QTextEdit* txtResult = nullptr;
    QPushButton *cmdHelp = nullptr, *cmdBack = nullptr, *cmdNext = nullptr, *cmdCancel = nullptr;
    std::unique_ptr<LabelDisplay> progress3_, progress4_;
};
