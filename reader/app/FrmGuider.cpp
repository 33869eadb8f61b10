/*
 * Runs a five-page modal wizard that takes an English text from a file or the clipboard, splits it
 * into words in oDocument and, in automatic mode, matches them against the dictionary. forward and
 * back move page_ one step at a time and keep the side step labels, their arrows and the
 * Next/Finish caption in step with it; the caption itself decides whether forward advances or
 * accepts. tokenize and match push their page's LabelDisplay onto the shared state pool for
 * progress and mark the dialog busy while the document works. leavePool takes both displays off
 * the pool again when the dialog closes. On Finish the caller reads bOk, sXMLFileName and
 * sQDWFileName.
 */
#include "reader/app/FrmGuider.h"

#include "common/MessageBox.h"
#include "common/TextRules.h"
#include "reader/app/HardWrap.h"
#include "reader/app/TextInput.h"
#include "reader/core/clsDocument.h"
#include "shared/clsStatePool.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/Pictures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// forward compares the Next button's caption with kFinish to choose between advancing and
// accepting, so the caption must only ever be set from these two constants.
const QString kNext = QStringLiteral("下一步(&N) >");
const QString kFinish = QStringLiteral("完成");
// Colour of the current step's label and of its arrow.
const QColor kStepRed(192, 0, 0);

// The marker beside the current step: a small arrow.
QPixmap markerPicture(int size) {
    QPixmap picture(size, size);
    // Transparent ground, so only the arrow covers the side picture beneath it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The arrow points right, with corners at fractions of the size: for 14 pixels they fall at
    // (2.8, 2.1), (11.9, 7) and (2.8, 11.9).
    arrow.moveTo(size * 0.2, size * 0.15);
    arrow.lineTo(size * 0.85, size * 0.5);
    arrow.lineTo(size * 0.2, size * 0.85);
    arrow.closeSubpath();
    p.fillPath(arrow, kStepRed);
    return picture;
}

// The picture down the left side: a band in a quiet blue with the book at its top.
QPixmap sidePicture(QSize size) {
    QPixmap picture(size);
    QPainter p(&picture);
    // The gradient runs from top to bottom, from the darker blue to nearly white.
    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, QColor(214, 228, 246));
    band.setColorAt(1, QColor(244, 248, 253));
    p.fillRect(picture.rect(), band);
    const QPixmap book = bookPicture(72);
    // Centred across the band: for a 176-pixel band and a 72-pixel book, x is 52, and the book
    // sits 18 pixels down.
    p.drawPixmap((size.width() - book.width()) / 2, 18, book);
    return picture;
}

// "##0.#": at most one decimal, none when it is .0.
QString oneDecimal(double value) {
    // Worked example: 1536 gives "1.5"; 2048 gives "2.0", which is cut to "2".
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
}

QString programFolder() { return QCoreApplication::applicationDirPath(); }

// The text's name with its own extension, whatever its length, replaced by ".XML".
QString exportNameFor(const QString& textPath) {
    const QFileInfo info(textPath);
    // Example: "/books/tale.en.txt" gives "/books/tale.en.XML" in the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".XML"));
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

FrmGuider::FrmGuider(clsStatePool& pool, QWidget* parent) : QDialog(parent), pool_(pool) {
    // The dialogs are held in replaceable function members, and browseSource and browseSave go
    // only through them; these are the defaults.
    openFileDialog = [](QWidget* owner, const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, caption, folder, filter);
    };
    saveFileDialog = [](QWidget* owner, const QString& caption, const QString& folder, const QString& filter) {
        return QFileDialog::getSaveFileName(owner, caption, folder, filter);
    };
    // While a source loads, the window can still repaint, but user input waits until the load
    // returns.
    sources_.setYield([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    buildWindow();
}

FrmGuider::~FrmGuider() { leavePool(); }

void FrmGuider::buildWindow() {
    setWindowTitle(QStringLiteral("Brindlemark Guide"));
    setFont(chineseFont(font()));
    setModal(true);

    auto* left = new QWidget(this);
    left->setFixedWidth(176);
    left->setObjectName(QStringLiteral("picture"));
    auto* picture = new QLabel(left);
    picture->setPixmap(sidePicture(QSize(176, 392)));
    picture->setGeometry(0, 0, 176, 392);
    // steps[0] is empty, so step numbers index the list directly; markers_ and stepLabels_ use
    // slots 1 to 4 only.
    const QStringList steps = {QString(), QStringLiteral("选择匹配模式"), QStringLiteral("选择保存文件"),
                               QStringLiteral("开始分解单词"), QStringLiteral("开始单词匹配")};
    for (int s = 1; s <= 4; ++s) {
        markers_[size_t(s)] = new QLabel(left);
        markers_[size_t(s)]->setPixmap(markerPicture(14));
        // Rows are 36 pixels apart from y = 120, so step 3's row starts at 192. All rows start
        // hidden; showStepLabels reveals them when the wizard leaves the welcome page.
        markers_[size_t(s)]->setGeometry(14, 120 + (s - 1) * 36, 14, 22);
        markers_[size_t(s)]->hide();
        stepLabels_[size_t(s)] = new QLabel(QStringLiteral("%1  %2").arg(s).arg(steps[s]), left);
        stepLabels_[size_t(s)]->setObjectName(QStringLiteral("step%1").arg(s));
        stepLabels_[size_t(s)]->setGeometry(34, 120 + (s - 1) * 36, 136, 22);
        stepLabels_[size_t(s)]->hide();
    }

    FmeGuide = new QStackedWidget(this);
    // A page's index in the stack is the value page_ takes and that forward and back switch on.
    for (int i = 0; i < 5; ++i) FmeGuide->addWidget(buildPage(i));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(left);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(20, 16, 20, 8);
    right->addWidget(FmeGuide);
    top->addLayout(right, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdHelp = new QPushButton(QStringLiteral("帮助"), this);  // has no action
    cmdBack = new QPushButton(QStringLiteral("< 上一步(&B)"), this);
    cmdNext = new QPushButton(kNext, this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    // Back stays disabled on the welcome page. forward enables it, and back disables it again on
    // returning to page 0.
    cmdBack->setEnabled(false);
    for (QPushButton* b : {cmdHelp, cmdBack, cmdNext, cmdCancel}) {
        // With autoDefault off, no button becomes a default that Enter would press, so Enter in
        // the file name box only triggers fileNameEntered.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    connect(cmdNext, &QPushButton::clicked, this, &FrmGuider::forward);
    connect(cmdBack, &QPushButton::clicked, this, &FrmGuider::back);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmGuider::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addWidget(cmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(cmdBack);
    buttons->addSpacing(4);
    buttons->addWidget(cmdNext);
    buttons->addSpacing(12);
    buttons->addWidget(cmdCancel);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    all->addLayout(top, 1);
    all->addWidget(line);
    all->addLayout(buttons);
    setFixedSize(660, 460);
    FmeGuide->setCurrentIndex(0);
}

QWidget* FrmGuider::buildPage(int index) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    switch (index) {
    case 0: {
        auto* title = wrapped(QStringLiteral("欢迎使用Brindlemark向导"), page);
        QFont bold = title->font();
        bold.setBold(true);
        // The title is 1.4 times the dialog's font size.
        bold.setPointSizeF(bold.pointSizeF() * 1.4);
        title->setFont(bold);
        v->addWidget(title);
        v->addSpacing(12);
        v->addWidget(wrapped(QStringLiteral("此向导将帮助你自动完成所有的操作。"), page));
        v->addStretch(1);
        v->addWidget(wrapped(QStringLiteral("要继续，单击“下一步”。 "), page));
        break;
    }
    case 1: {
        v->addWidget(wrapped(QStringLiteral("您想使用那种匹配模式。"), page));
        v->addSpacing(8);
        optAuto = new QRadioButton(QStringLiteral("自动匹配(&A)"), page);
        optManual = new QRadioButton(QStringLiteral("手动匹配(&H)"), page);
        auto* group = new QButtonGroup(page);
        group->addButton(optAuto);
        group->addButton(optManual);
        // Automatic matching is the default choice; manual() reads optManual at each call.
        optAuto->setChecked(true);
        v->addWidget(optAuto);
        v->addWidget(optManual);
        v->addStretch(1);
        // Changing the mode re-runs showStepLabels, so the fourth step (matching) shows only in
        // automatic mode.
        connect(optAuto, &QRadioButton::toggled, this, [this](bool on) {
            if (on) showStepLabels();
        });
        connect(optManual, &QRadioButton::toggled, this, [this](bool on) {
            if (on) showStepLabels();
        });
        break;
    }
    case 2: {
        v->setSpacing(6);
        v->addWidget(wrapped(QStringLiteral("向导要求一份英文文本。"), page));
        optFile = new QRadioButton(QStringLiteral("选择英文文件(&O)"), page);
        optClipboard = new QRadioButton(QStringLiteral("从剪贴板输入(&C)"), page);
        auto* group = new QButtonGroup(page);
        group->addButton(optFile);
        group->addButton(optClipboard);
        optFile->setChecked(true);
        auto* options = new QHBoxLayout;
        options->addWidget(optFile);
        options->addSpacing(24);
        options->addWidget(optClipboard);
        options->addStretch(1);
        v->addLayout(options);
        // Connected to clicked, not toggled: clicking the already checked file option still
        // reloads the typed name.
        connect(optFile, &QRadioButton::clicked, this, &FrmGuider::chooseFileInput);
        connect(optClipboard, &QRadioButton::clicked, this, &FrmGuider::chooseClipboardInput);

        // Adds a caption and a row of line edit plus browse button, handing the new widgets back
        // through the reference parameters.
        const auto pathRow = [&](const QString& caption, QLineEdit*& box, QPushButton*& browse, const char* name) {
            v->addWidget(new QLabel(caption, page));
            auto* row = new QHBoxLayout;
            box = new QLineEdit(page);
            box->setObjectName(QString::fromLatin1(name));
            browse = new QPushButton(QStringLiteral("浏览"), page);
            browse->setAutoDefault(false);
            row->addWidget(box, 1);
            row->addWidget(browse);
            v->addLayout(row);
        };
        pathRow(QStringLiteral("选择文本问档："), txtFileName, cmdBrowseSource, "txtFileName");
        pathRow(QStringLiteral("选择保存路径："), txtSavePath, cmdBrowseSave, "txtSavePath");
        cmdBrowseSource->setObjectName(QStringLiteral("cmdBrowseSource"));
        cmdBrowseSave->setObjectName(QStringLiteral("cmdBrowseSave"));
        connect(txtFileName, &QLineEdit::returnPressed, this, &FrmGuider::fileNameEntered);
        connect(cmdBrowseSource, &QPushButton::clicked, this, &FrmGuider::browseSource);
        connect(cmdBrowseSave, &QPushButton::clicked, this, &FrmGuider::browseSave);

        RtxtWord = new QTextEdit(page);
        RtxtWord->setObjectName(QStringLiteral("RtxtWord"));
        // Rich text is accepted because loadSource places an HTML source here with setHtml.
        RtxtWord->setAcceptRichText(true);
        v->addWidget(RtxtWord, 1);
        break;
    }
    case 3: {
        v->addWidget(wrapped(QStringLiteral("向导开始分解单词。"), page));
        v->addSpacing(16);
        v->addWidget(new QLabel(QStringLiteral("单词分解进度："), page));
        Lblprogress3 = wrapped(QString(), page);
        Lblprogress3->setObjectName(QStringLiteral("Lblprogress3"));
        v->addWidget(Lblprogress3);
        v->addSpacing(16);
        LblFileSize = new QLabel(page);
        LblFileSize->setObjectName(QStringLiteral("LblFileSize"));
        v->addWidget(LblFileSize);
        v->addStretch(1);
        // The pool is given raw pointers to these displays, and leavePool removes them before the
        // dialog goes.
        progress3_ = std::make_unique<LabelDisplay>(Lblprogress3);
        break;
    }
    case 4: {
        v->addWidget(wrapped(QStringLiteral("向导开始对单词进行匹配。"), page));
        v->addSpacing(16);
        v->addWidget(new QLabel(QStringLiteral("单词匹配进度："), page));
        Lblprogress4 = wrapped(QString(), page);
        Lblprogress4->setObjectName(QStringLiteral("Lblprogress4"));
        v->addWidget(Lblprogress4);
        v->addSpacing(16);
        lblResult = new QLabel(QStringLiteral("向导返回结果："), page);
        txtResult = new QTextEdit(page);
        txtResult->setObjectName(QStringLiteral("txtResult"));
        txtResult->setReadOnly(true);
        // The result widgets stay hidden until match has run.
        lblResult->hide();
        txtResult->hide();
        v->addWidget(lblResult);
        v->addWidget(txtResult, 1);
        v->addStretch(0);
        progress4_ = std::make_unique<LabelDisplay>(Lblprogress4);
        break;
    }
    default: break;
    }
    return page;
}

bool FrmGuider::manual() const { return optManual->isChecked(); }

void FrmGuider::showStepLabels() {
    // In manual mode the wizard ends after splitting the words, so the matching step's label is
    // hidden.
    for (int s = 1; s <= 4; ++s) stepLabels_[size_t(s)]->setVisible(s < 4 || !manual());
}

void FrmGuider::hideStepLabels() {
    for (int s = 1; s <= 4; ++s) {
        stepLabels_[size_t(s)]->hide();
        markers_[size_t(s)]->hide();
    }
}

void FrmGuider::highlightStep(int step) {
    for (int s = 1; s <= 4; ++s) {
        QPalette palette = stepLabels_[size_t(s)]->palette();
        // Every other label gets the palette's ButtonText colour, which undoes an earlier red.
        palette.setColor(QPalette::WindowText, s == step ? kStepRed : palette.color(QPalette::ButtonText));
        stepLabels_[size_t(s)]->setPalette(palette);
        // A marker shows only beside a visible label, so showStepLabels must run before
        // highlightStep, as forward does on leaving page 0. Step 0, passed by back, shows no
        // marker.
        markers_[size_t(s)]->setVisible(s == step && !stepLabels_[size_t(s)]->isHidden());
    }
    // The caption becomes Finish on the last step of the chosen mode: step 4 in automatic mode,
    // step 3 in manual. Nothing here sets it back; back does that.
    if (step == 4 || (step == 3 && manual())) cmdNext->setText(kFinish);
}

void FrmGuider::showPage(int index) {
    page_ = index;
    FmeGuide->setCurrentIndex(index);
}

void FrmGuider::setBusy(bool busy) {
    busy_ = busy;
    cmdNext->setEnabled(!busy);
    cmdBack->setEnabled(!busy);
    cmdCancel->setEnabled(!busy);
    // Override cursors stack, so each setBusy(true) needs exactly one setBusy(false); tokenize and
    // match pair them.
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void FrmGuider::forward() {
    // Clicks that arrive while the document is working are ignored.
    if (busy_) return;
    if (cmdNext->text() == kFinish) {
        bOk = true;
        // Finish takes the trimmed save path, and the .QDW name is derived from it:
        // "/out/book.xml" gives "/out/book.QDW".
        sXMLFileName = common::trimSpaces(txtSavePath->text());
        sQDWFileName = qdwNameFor(sXMLFileName);
        accept();
        return;
    }
    cmdBack->setEnabled(true);
    switch (page_) {
    case 0:
        showStepLabels();
        highlightStep(1);
        showPage(1);
        break;
    case 1:
        highlightStep(2);
        showPage(2);
        break;
    case 2: {
        // The checks run in order: the text must not be blank; the save path, lowered, must end in
        // "xml"; and the text must be under the size limit.
        const QString text = textinput::normalise(RtxtWord->toPlainText());
        if (text.trimmed().isEmpty()) {
            common::showMessage(QStringLiteral("没有向导需要一份英文文档！"));
            return;
        }
        if (!common::lowerCase(common::trimSpaces(txtSavePath->text())).endsWith(QStringLiteral("xml"))) {
            common::showMessage(QStringLiteral("数据XML文件保存路径出错！"));
            return;
        }
        // This is integer division by 1024. A text of 511,999 characters gives 499 and passes; one
        // of 512,000 gives 500 and is refused, which clears the file name, the remembered source
        // and the text.
        if (text.size() / 1024 >= 500) {
            common::showMessage(SourceText::tooLargeMessage(), common::MsgIcon::Exclamation);
            txtFileName->clear();
            sSouFileName.clear();
            RtxtWord->clear();
            return;
        }
        text_ = text;
        highlightStep(3);
        // The size shown is in characters over 1024: 3,174 characters show as "3.1".
        LblFileSize->setText(QStringLiteral("当前文件大小为%1KB").arg(oneDecimal(double(text.size()) / 1024.0)));
        showPage(3);
        // Tokenizing starts only after page 3 is shown, so its progress label is on screen while
        // the document works.
        tokenize();
        break;
    }
    // This case is reached only in automatic mode; in manual mode the caption on page 3 is already
    // Finish, and forward accepts instead.
    case 3:
        highlightStep(4);
        showPage(4);
        match();
        break;
    default: break;
    }
}

void FrmGuider::tokenize() {
    setBusy(true);
    Lblprogress3->clear();
    // Removing the display before pushing it keeps a second run, after going back, from stacking
    // the same display twice.
    pool_.RemoveState(progress3_.get());
    pool_.PushState(progress3_.get(), 1);
    // Without a document, the page only reports that it is done.
    if (oDocument) {
        // A text tokenized again (after going back) starts from an empty document.
        oDocument->clearContent();
        oDocument->setStatePool(&pool_);
        oDocument->setYield([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        QString text = text_;
        oDocument->ProcessFiletoWord(text);
    }
    // The message goes to the top of the pool, which after the push is this page's display.
    pool_.TopStateMessage(QStringLiteral("完成"));
    setBusy(false);
}

void FrmGuider::match() {
    setBusy(true);
    lblResult->hide();
    txtResult->hide();
    txtResult->clear();
    pool_.RemoveState(progress4_.get());
    pool_.PushState(progress4_.get(), 1);
    Lblprogress4->clear();
    if (oDocument) {
        oDocument->MatchEnglish(true);
        // Entries from index 1 on are counted, and an entry counts as found when its dictEnglish
        // is above zero.
        qint32 matched = 0;
        const auto& english = oDocument->tables().english;
        for (size_t i = 1; i < english.size(); ++i)
            if (english[i].dictEnglish > 0) ++matched;
        // Reads as "N distinct English words, M of them found in the dictionary".
        txtResult->setPlainText(QStringLiteral("共有 %1 个不同的英文单词，其中 %2 个在词典中找到。")
                                    .arg(oDocument->thisEnglishCount())
                                    .arg(matched));
    }
    pool_.TopStateMessage(QStringLiteral("完成"));
    lblResult->show();
    txtResult->show();
    setBusy(false);
}

void FrmGuider::back() {
    // On the welcome page there is nothing to go back to.
    if (busy_ || page_ == 0) return;
    const int k = page_ - 1;
    highlightStep(k);
    // Going back from the last page of either mode restores the Next caption: from page 3 in
    // manual mode k is 2, and from page 4 in automatic mode k is 3.
    if (k == 2 || k == 3) cmdNext->setText(kNext);
    showPage(k);
    // Back on the welcome page, all step labels and markers are hidden again, as at the start.
    if (k == 0) {
        cmdBack->setEnabled(false);
        hideStepLabels();
    }
}

QString FrmGuider::qdwNameFor(const QString& xmlPath) {
    // ".xml" goes from the file's name only: a folder called "notes.xml.d" stays as it is.
    const qsizetype slash = xmlPath.lastIndexOf(u'/');
    // When there is no slash, slash is -1, so the whole path is the name and the folder part is
    // empty. Every ".xml" in the name is removed in any case: "Book.XML" gives "Book.QDW".
    QString name = xmlPath.mid(slash + 1);
    name.remove(QStringLiteral(".xml"), Qt::CaseInsensitive);
    return xmlPath.left(slash + 1) + name + QStringLiteral(".QDW");
}

bool FrmGuider::passesNameCheck() {
    // The last three characters of the trimmed name are compared as written, case included:
    // "a.txt" passes and "a.doc" does not.
    if (common::trimSpaces(txtFileName->text()).right(3) == u"txt") return true;
    common::showMessage(QStringLiteral("此文件非文本文件，请重新输入！"));
    txtFileName->clear();
    return false;
}

bool FrmGuider::loadSource(const QString& path) {
    // The whole dialog is disabled while the source loads, so nothing can be clicked while the
    // loader yields.
    setEnabled(false);
    const SourceText::Result r = sources_.load(path);
    setEnabled(true);
    if (!r.ok) {
        common::showMessage(r.error, common::MsgIcon::Exclamation);
        // After a failed load, the box goes back to the last source that loaded.
        txtFileName->setText(sSouFileName);
        return false;
    }
    // HTML is shown as it is; any other text is reflowed if it was hard-wrapped.
    if (r.form == SourceText::Form::Html) RtxtWord->setHtml(r.content);
    else RtxtWord->setPlainText(textinput::reflowed(r.content));
    if (!r.warning.isEmpty()) common::showMessage(r.warning, common::MsgIcon::Information);
    // sSouFileName records only a source that loaded.
    sSouFileName = path;
    txtFileName->setText(path);
    return true;
}

void FrmGuider::fileNameEntered() {
    const QString name = common::trimSpaces(txtFileName->text());
    if (name.isEmpty()) return;
    // A name that the browse button put there is not checked again.
    if (name != sSouFileName && !passesNameCheck()) return;
    loadSource(name);
    // A save path is suggested only when the box is empty and some source has loaded.
    if (txtSavePath->text().isEmpty() && !sSouFileName.isEmpty()) txtSavePath->setText(exportNameFor(sSouFileName));
}

void FrmGuider::chooseFileInput() {
    txtFileName->setEnabled(true);
    cmdBrowseSource->setEnabled(true);
    // Switching back to file input reloads whatever name is already typed; an empty box does
    // nothing.
    fileNameEntered();
}

void FrmGuider::chooseClipboardInput() {
    txtFileName->setEnabled(false);
    cmdBrowseSource->setEnabled(false);
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) {
        // Clipboard text is normalised and reflowed like a file's; the size limit is applied
        // later, in forward.
        RtxtWord->setPlainText(textinput::reflowed(textinput::normalise(text)));
        return;
    }
    common::showMessage(QStringLiteral("剪贴板没有文本内容，请重新输入！"));
    // An empty clipboard puts the choice back on file input and re-enables its controls.
    optFile->setChecked(true);
    txtFileName->setEnabled(true);
    cmdBrowseSource->setEnabled(true);
}

void FrmGuider::setSourceFile(const QString& path) {
    optFile->setChecked(true);
    txtFileName->setEnabled(true);
    cmdBrowseSource->setEnabled(true);
    // Unlike fileNameEntered, this replaces any save path already in the box, but only when the
    // load succeeds.
    if (loadSource(path)) txtSavePath->setText(exportNameFor(path));
}

void FrmGuider::browseSource() {
    // The dialog opens in the program's folder, and SourceText's filters are joined with ";;" as
    // QFileDialog expects.
    const QString path = openFileDialog(this, QStringLiteral("选择英文文件"), programFolder(),
                                        SourceText::dialogFilters().join(QStringLiteral(";;")));
    if (!path.isEmpty()) setSourceFile(path);
}

void FrmGuider::browseSave() {
    const QString path =
        saveFileDialog(this, QStringLiteral("选择保存路径"), programFolder(), QStringLiteral("数据文件 (*.XML *.xml)"));
    // A cancelled dialog returns an empty path and leaves the box as it was.
    if (!path.isEmpty()) txtSavePath->setText(path);
}

void FrmGuider::reject() {
    // Cancel and Escape do nothing while busy; bOk set to false tells the caller that nothing was
    // accepted.
    if (busy_) return;
    bOk = false;
    QDialog::reject();
}

void FrmGuider::done(int result) {
    // accept and reject both end here, so the progress displays leave the pool on every close.
    leavePool();
    QDialog::done(result);
}

void FrmGuider::leavePool() {
    pool_.RemoveState(progress3_.get());
    pool_.RemoveState(progress4_.get());
}
