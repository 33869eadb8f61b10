// The document's life cycle: made by the wizard or opened from its file, saved, closed, and
// asked about when the window closes over unsaved changes.
#include "reader/app/frmLearnEnglish.h"

#include "common/MessageBox.h"
#include "reader/app/FrmGuider.h"
#include "reader/app/ReaderProduct.h"
#include "reader/app/ReaderSettings.h"
#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/controls/SplitRegion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>

namespace {

// The questions about unsaved changes are worded differently; their buttons say what they do,
// in the order Yes, No, Cancel.
const QStringList kSaveCaptions = {QStringLiteral("保存(&S)"), QStringLiteral("不保存(&N)"), QStringLiteral("取消")};

}  // namespace

// Every document, built through the guide dialog in NewDocument or loaded in OpenDocumentFile, is
// first wired by prepare to the window's state pool, dictionary, tagger and a yield. It is then
// handed to takeDocument, which makes it current, builds a fresh pager over it and points the page
// view at it before FirstPage shows page one. The pager is always reset before the document it was
// set up on is replaced or released. CloseDocument and closeEvent fall back on SaveDocument when
// the user picks the save button, and SaveDocument asks for a path only when the document has
// none.
void frmLearnEnglish::prepare(clsDocument& doc) {
    doc.setStatePool(&pool_);
    doc.setDictionary(dictionary_);
    if (tagger_) doc.setTagger(&*tagger_);
    // Whenever the document calls this yield, pending paint and timer events are processed while
    // clicks and keystrokes stay queued until the work returns.
    doc.setYield([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void frmLearnEnglish::takeDocument(std::unique_ptr<clsNovelTemp> holder) {
    // The view is emptied and the old pager dropped before the move below replaces the old
    // document, so that pager never outlives the document it was initialised on.
    Tarnlow->Clear();
    CurrentPager.reset();
    CurrentDocument = std::move(holder);
    CurrentPager = std::make_unique<clsFileExp>();
    CurrentPager->setStatePool(&pool_);
    CurrentPager->Init(document());
    // The page shows as soon as it is cut, before its meanings are filled.
    CurrentPager->GetStatement = [this](const QString& text, PageCollection& page) {
        // The callback redraws the view itself: it clears it, adds words and punctuation in page
        // order, ignores any other item kind, and puts the page text in oFile.
        Tarnlow->Clear();
        for (const PageItem& item : page) {
            if (const auto* word = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) Tarnlow->AddWord(*word);
            else if (const auto* mark = std::get_if<std::shared_ptr<clsPunctuation>>(&item)) Tarnlow->AddPun(*mark);
        }
        oFile->setPlainText(text);
    };
    Tarnlow->oDocument = document();
    Tarnlow->NewDocumnet();
    showDocumentName();
}

// The last panel names the open document; the product's line stands there only without one.
void frmLearnEnglish::showDocumentName() {
    const clsDocument* doc = document();
    QString name = readerProduct() + QStringLiteral(" 英汉对照阅读");
    // For a document saved as /books/story.qdw the panel reads story.qdw; one with no file name
    // yet gets the fixed new-document label.
    if (doc) name = doc->sQDWFileName.isEmpty() ? QStringLiteral("新文档") : QFileInfo(doc->sQDWFileName).fileName();
    statusDisplay_.setPanelText(4, name);
    statusDisplay_.panel(4)->setToolTip(doc ? doc->sQDWFileName : QString());
}

// Cancelling the guide leaves the current document and view as they were; only a finished guide
// replaces them.
void frmLearnEnglish::NewDocument(const QString& sourceFile) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto holder = std::make_unique<clsNovelTemp>();
    prepare(holder->Document());
    SetBusy(false);
    labbigMessage->clear();
    FrmGuider guide(pool_, this);
    guide.oDocument = &holder->Document();
    if (!sourceFile.isEmpty()) guide.setSourceFile(sourceFile);
    QApplication::restoreOverrideCursor();
    guide.exec();
    if (!guide.bOk) {
        SetBusy(true);
        status(QString());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    holder->Document().sXMLFileName = guide.sXMLFileName;
    holder->Document().sQDWFileName = guide.sQDWFileName;
    // Both flags are set so that closing the document or the window asks whether to save it.
    holder->Document().IsNewFile = true;
    holder->Document().IsDerty = true;
    takeDocument(std::move(holder));
    SetBusy(true);
    status(QStringLiteral("数据处理完毕."));
    FirstPage();
    Tarnlow->setFocus(Qt::OtherFocusReason);
    QApplication::restoreOverrideCursor();
}

void frmLearnEnglish::OpenDocument() {
    // The dialog starts in the novel folder under programFolder_ when that folder exists,
    // otherwise in the home folder.
    const QString start = QDir(programFolder_).filePath(QStringLiteral("novel"));
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开 QDW 文档"),
                                                      QFileInfo(start).isDir() ? start : QDir::homePath(),
                                                      QStringLiteral("专用文档 (*.QDW *.qdw)"));
    if (!path.isEmpty()) OpenDocumentFile(path);
}

// Returns true only when the file became the current document; every failure leaves the open
// document in place.
bool frmLearnEnglish::OpenDocumentFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        common::showMessage(QStringLiteral("File Is Not Find."));
        return false;
    }
    if (QFileInfo(path).size() == 0) {
        common::showMessage(QStringLiteral("文件类型错误."));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto holder = std::make_unique<clsNovelTemp>();
    prepare(holder->Document());
    // The open document stays unless the file loads whole: a damaged file never replaces it.
    bool loaded = holder->LoadFromQDW(path);
    // A file that parses but reports it was not loaded whole counts as a failure too.
    if (loaded && !holder->Document().loadedWhole()) {
        loaded = false;
        common::showMessage(QStringLiteral("文件不完整,没有打开: ") + path, common::MsgIcon::Exclamation);
    }
    if (!loaded) {
        QApplication::restoreOverrideCursor();
        status(QString());
        return false;
    }
    // The absolute path is stored so the status panel and later saves use the full location even
    // when path was relative; the recent list still gets path as given.
    holder->Document().sQDWFileName = QFileInfo(path).absoluteFilePath();
    takeDocument(std::move(holder));
    rememberRecent(path);
    FirstPage();
    Tarnlow->setFocus(Qt::OtherFocusReason);
    QApplication::restoreOverrideCursor();
    return true;
}

void frmLearnEnglish::CloseDocument() {
    if (!CurrentDocument) return;
    // Any answer other than Yes to the first question leaves the document open.
    if (common::showMessage(QStringLiteral("你要关闭当前文档?"), common::MsgIcon::Question, common::MsgButtons::YesNo) !=
        common::MsgAnswer::Yes)
        return;
    if (CurrentDocument->Document().IsDerty) {
        const auto answer = common::askWithCaptions(QStringLiteral("当前文档修改后还没有保存,是否不保存关闭?"),
                                                    common::MsgButtons::YesNoCancel, kSaveCaptions);
        if (answer == common::MsgAnswer::Cancel) {
            status(QStringLiteral("请手工保存当前文档"));
            return;
        }
        // Yes is captioned as the save button: a save that fails or whose file dialog is cancelled
        // keeps the document open, while No falls through and closes without saving.
        if (answer == common::MsgAnswer::Yes && !SaveDocument()) return;
    }
    // The view's pointer is cleared first and the pager released before the document, so neither
    // is left referring to a freed document.
    Tarnlow->oDocument = nullptr;
    CurrentPager.reset();
    CurrentDocument.reset();
    showDocumentName();
    Tarnlow->Clear();
    Tarnlow->RefshPageNum();
    Tarnlow->refshScollb();
    oFile->clear();
    txtChinese->clear();
}

bool frmLearnEnglish::SaveDocument() {
    if (!CurrentDocument) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clsDocument& doc = CurrentDocument->Document();
    // A document without a file name, such as one fresh from the guide, gets a path from a dialog;
    // the wait cursor is lifted around it and is already restored if the user cancels.
    if (doc.sQDWFileName.isEmpty()) {
        QApplication::restoreOverrideCursor();
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存 QDW 文档"), programFolder_,
                                                          QStringLiteral("专用文档 (*.QDW)"));
        if (path.isEmpty()) return false;
        doc.sQDWFileName = path;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    const bool saved = CurrentDocument->SaveToQDW();
    QApplication::restoreOverrideCursor();
    if (saved) {
        // Only a successful save clears IsNewFile and adds the path to the recent documents.
        doc.IsNewFile = false;
        rememberRecent(doc.sQDWFileName);
        showDocumentName();
        status(QStringLiteral("文档已保存: ") + doc.sQDWFileName);
    }
    return saved;
}

bool frmLearnEnglish::SaveXml() {
    if (!CurrentDocument) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = CurrentDocument->SaveToXML();
    QApplication::restoreOverrideCursor();
    if (saved) status(QStringLiteral("XML 文档已保存: ") + CurrentDocument->Document().sXMLFileName);
    return saved;
}

void frmLearnEnglish::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    // Save saves, Don't save leaves without saving, Cancel (or a failed save) keeps the window open.
    if (CurrentDocument && CurrentDocument->Document().IsDerty) {
        const auto answer = common::askWithCaptions(QStringLiteral("当前文档还没有保存，是否保存？"),
                                                    common::MsgButtons::YesNoCancel, kSaveCaptions);
        if (answer == common::MsgAnswer::Cancel || (answer == common::MsgAnswer::Yes && !SaveDocument())) {
            event->ignore();
            return;
        }
    }
    // Geometry, panes and display settings are written and synced only once closing is certain.
    QSettings& store = settings_.store();
    store.setValue(QStringLiteral("Window/Geometry"), saveGeometry());
    rememberPanes();
    saveDisplay();
    store.sync();
    event->accept();
}
