/*
 * Shows a card for one word occurrence: its pronunciation, the dictionary's headword, a list of
 * Chinese meanings and a vertical tool bar of actions that also answer to letters. SetWord binds a
 * clsStoryWord and fills the list; positions_ maps list line k to meaning index positions_[k-1],
 * skipping empty meanings. Clicking a line, or pressing Enter on it, runs chooseMeaning, which
 * asks through a dialog whether to delete the meaning, choose it for this occurrence only or
 * choose it for the word everywhere. The edits go through oDocument and the word objects, and
 * signals such as SelectChinese, UpdateFirstChineseMap and WordChanged carry row_ so that the page
 * can redraw.
 */
#include "reader/view/myWordControl.h"

#include "common/MessageBox.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsStoryWord.h"
#include "reader/view/DictionaryQueryDialog.h"
#include "reader/view/MeaningChoiceDialog.h"
#include "reader/view/NewMeaningDialog.h"
#include "reader/view/Twips.h"
#include "reader/view/WordPictures.h"
#include "reader/view/ctlSentence.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/clsSpeaker.h"

#include <QDesktopServices>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QUrl>

namespace {

// The widest the list grows to show a long meaning on one line; longer ones wrap.
constexpr double widestList = 4200;

}  // namespace

myWordControl::myWordControl(QWidget* parent)
    : QFrame(parent),
      toolBar_(new QToolBar(this)),
      labPron_(new QLabel(this)),
      labDivEnglish_(new QLabel(this)),
      listchinese_(new QListWidget(this)) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("myWordControl { background: #fbfbf6; border: 1px solid #8d9bb3; }"));
    labPron_->setAlignment(Qt::AlignCenter);
    labPron_->setToolTip(QStringLiteral("音标"));
    labPron_->setStyleSheet(QStringLiteral("color: #0000ff;"));
    labPron_->installEventFilter(this);
    setPronFontName(ctlSentence::phoneticFont);
    labDivEnglish_->setAlignment(Qt::AlignCenter);
    labDivEnglish_->setFrameShape(QFrame::Panel);
    labDivEnglish_->setFrameShadow(QFrame::Sunken);
    labDivEnglish_->setToolTip(QStringLiteral("词典中的原单词"));
    listchinese_->setFont(chineseFont(listchinese_->font()));
    listchinese_->setWordWrap(true);
    listchinese_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listchinese_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(listchinese_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseMeaning(listchinese_->row(item) + 1); });
    listchinese_->installEventFilter(this);
    listchinese_->setAccessibleName(QStringLiteral("中文解释"));
    labPron_->setAccessibleName(QStringLiteral("音标"));
    labDivEnglish_->setAccessibleName(QStringLiteral("词典中的原单词"));
    buildToolBar();
    labPron_->clear();
    sizeToList();
    // The card starts hidden until a word is shown.
    hide();
}

// Converts units to pixels for this widget, so sizes follow the screen this card is on.
int myWordControl::px(double twips) const { return twips::toPixels(twips, this); }

void myWordControl::buildToolBar() {
    toolBar_->setOrientation(Qt::Vertical);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Each action answers to a letter while the card has the keyboard; the tool tip says which.
    const auto add = [this](const char* key, WordPicture picture, const char* tip, bool toggle, Qt::Key letter) {
        QAction* a = toolBar_->addAction(wordPicture(picture), QString::fromUtf8(tip));
        a->setObjectName(QString::fromLatin1(key));
        a->setCheckable(toggle);
        a->setShortcut(QKeySequence(letter));
        // A letter fires its action only while the focus is inside the card, and adding the action
        // to the card itself makes that shortcut live.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setToolTip(QStringLiteral("%1 (%2)").arg(a->text(), a->shortcut().toString(QKeySequence::NativeText)));
        addAction(a);
        return a;
    };
    QAction* speak = add("speakword", WordPicture::Speak, "语音朗读单词", false, Qt::Key_S);
    // Speaking stays hidden until setSpeaker supplies a speaker whose voice works.
    speak->setVisible(false);
    QAction* english = add("useenglish", WordPicture::KeepEnglish, "不译当前单词,译文中使用原文", true, Qt::Key_E);
    QAction* hideChinese = add("hidethischinese", WordPicture::HideMeaning, "在工作区中不显示解释", true, Qt::Key_H);
    QAction* addUser = add("adduserchinese", WordPicture::AddMeaning, "增加/删除 用户自定义解释", false, Qt::Key_A);
    toolBar_->addSeparator()->setObjectName(QStringLiteral("sp1"));
    QAction* dictionary = add("calldictionary", WordPicture::Dictionary, "使用词典重新查询", false, Qt::Key_D);
    QAction* external = add("callkingdict", WordPicture::ExternalDictionary, "金山词霸单词查询", false, Qt::Key_K);
    connect(speak, &QAction::triggered, this, &myWordControl::speakWord);
    connect(english, &QAction::triggered, this, &myWordControl::setUseEnglish);
    connect(hideChinese, &QAction::triggered, this, &myWordControl::toggleHideChinese);
    connect(addUser, &QAction::triggered, this, &myWordControl::addUserMeaning);
    connect(dictionary, &QAction::triggered, this, &myWordControl::callDictionary);
    connect(external, &QAction::triggered, this, &myWordControl::callExternalDictionary);
}

// Actions are found by object name, the key passed to add; an unknown key gives null.
QAction* myWordControl::action(const QString& key) const {
    for (QAction* a : toolBar_->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

void myWordControl::setSpeaker(clsSpeaker* speaker) {
    speaker_ = speaker;
    action(QStringLiteral("speakword"))->setVisible(speaker && speaker->VoiceOk());
}

void myWordControl::SetWord(clsStoryWord* objWord, qint16 lStateIndex) {
    // A null word clears the card instead of showing it.
    if (!objWord) {
        Clear();
        return;
    }
    clsWord* word = objWord->Word();
    // The pronunciation is shown without its slashes.
    labPron_->setText(word ? QString(word->sAbc).remove(u'/') : QString());
    row_ = lStateIndex;
    // The change-of-meaning signal is reconnected only when the occurrence changes, so the card
    // listens to one word at a time.
    if (thisWord_ != objWord) {
        disconnect(wordLink_);
        thisWord_ = objWord;
        wordLink_ = connect(objWord, &clsStoryWord::ChangeFirstChinese, this,
                            [this](qint32 chid) { emit SelectChinese(chid, row_); });
    }
    action(QStringLiteral("hidethischinese"))->setChecked(objWord->bHideChinese);
    action(QStringLiteral("useenglish"))->setChecked(objWord->bUseEnglish);
    // Another occurrence of the word shown last keeps the list as it stands.
    if (!word || shownWord_ != word) refillList();
    // The meaning under this occurrence is the list's current line.
    const auto shown = std::find(positions_.begin(), positions_.end(), objWord->shownMeaning());
    // The line whose meaning this occurrence shows becomes current, or no line (-1) when that
    // meaning is not listed.
    listchinese_->setCurrentRow(shown == positions_.end() ? -1 : int(shown - positions_.begin()));
    showPron();
}

void myWordControl::Clear() {
    // Dropping the connection stops a cleared card from emitting SelectChinese for its old word.
    disconnect(wordLink_);
    thisWord_ = nullptr;
    shownWord_ = nullptr;
    row_ = 0;
    listchinese_->clear();
    positions_.clear();
    labPron_->clear();
    labDivEnglish_->clear();
}

void myWordControl::refillList() {
    clsWord* word = thisWord_ ? thisWord_->Word() : nullptr;
    shownWord_ = word;
    QStringList lines;
    if (thisWord_) thisWord_->FillAListBox(lines);
    positions_.clear();
    for (int i = 1; word && i <= word->ChineseCount(); ++i)
        if (!word->Chinese(i).isEmpty()) positions_.push_back(i);
    listchinese_->clear();
    listchinese_->addItems(lines);
    labDivEnglish_->setText(word ? word->DivEnglish() : QString());
    sizeToList();
}

void myWordControl::setPronText(const QString& text) {
    labPron_->setText(text);
    showPron();
}

QString myWordControl::PronText() const { return labPron_->text(); }

void myWordControl::setbShowPron(bool show) {
    showPron_ = show;
    showPron();
}

void myWordControl::showPron() {
    labPron_->setVisible(showPron_ && !labPron_->text().isEmpty());
    sizeToList();
}

void myWordControl::setPronForceColor(const QColor& colour) {
    labPron_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void myWordControl::setPronBackColor(const QColor& colour) {
    QPalette palette = labPron_->palette();
    palette.setColor(QPalette::Window, colour);
    labPron_->setPalette(palette);
    labPron_->setAutoFillBackground(true);
}

void myWordControl::setPronFontName(const QString& family) {
    QFont font = labPron_->font();
    font.setFamilies({family, QStringLiteral("Doulos SIL"), QStringLiteral("DejaVu Sans")});
    labPron_->setFont(font);
}

void myWordControl::setPronFontSize(int points) {
    if (points <= 0) return;
    QFont font = labPron_->font();
    font.setPointSize(points);
    labPron_->setFont(font);
}

void myWordControl::sizeToList() {
    // The design width, or wider for a long meaning, so that lines are rarely cut.
    int needed = 0;
    const QFontMetrics metrics = listchinese_->fontMetrics();
    for (int i = 0; i < listchinese_->count(); ++i)
        needed = std::max(needed, metrics.horizontalAdvance(listchinese_->item(i)->text()));
    const int frame = 2 * listchinese_->frameWidth() + 8 + listchinese_->verticalScrollBar()->sizeHint().width();
    // The list's width is the widest line plus the frame, border padding and scroll bar, but never
    // narrower than listSide or wider than widestList.
    const int width = std::clamp(needed + frame, px(listSide), px(widestList));
    const QSize before = size();
    toolBar_->setGeometry(0, 0, px(toolBarWidth), px(listTop + listSide + 20));
    labPron_->setGeometry(px(listLeft), 0, width, px(270));
    labDivEnglish_->setGeometry(px(345), px(270), width, px(255));
    listchinese_->setGeometry(px(listLeft), px(listTop), width, px(listSide));
    resize(px(listLeft) + width + px(20), px(listTop + listSide + 20));
    // Resized is sent only when the card's size actually changed.
    if (size() != before) emit Resized();
}

void myWordControl::takeKeyboard() {
    // With no current line, the first one is selected so that Enter has a meaning to act on.
    if (listchinese_->currentRow() < 0 && listchinese_->count() > 0) listchinese_->setCurrentRow(0);
    listchinese_->setFocus(Qt::OtherFocusReason);
}

bool myWordControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listchinese_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on no selected line passes 0, which chooseMeaning rejects.
            chooseMeaning(listchinese_->currentRow() + 1);
            return true;
        }
        // Left, Right and Escape belong to the page the card lies on (the next word, closing).
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Escape) {
            // The key is sent to the card's parent and consumed here, so the list never acts on
            // it.
            if (parentWidget()) QCoreApplication::sendEvent(parentWidget(), event);
            return true;
        }
    }
    if (watched == labPron_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        emit ShowMenu();
    // A right click on the pronunciation both raises the menu and still reaches the label.
    return QFrame::eventFilter(watched, event);
}

void myWordControl::chooseMeaning(int line) {
    // Lines outside 1..positions_.size(), or a card with no word, are ignored.
    if (!thisWord_ || !thisWord_->Word() || line < 1 || line > int(positions_.size())) return;
    const int i = positions_[size_t(line - 1)];
    // A line starting with '>' counts as a user meaning for the dialog.
    const bool userLine = listchinese_->item(line - 1)->text().startsWith(u'>');
    MeaningChoiceDialog dialog(thisWord_->English(), userLine, this);
    dialog.exec();
    // The word is checked again after the dialog, because its event loop runs while it is open and
    // the card may change in that time.
    if (!dialog.bOk() || !thisWord_ || !thisWord_->Word()) return;
    clsWord* word = thisWord_->Word();
    if (dialog.deleteIt()) {
        // A deleted meaning raises no pairing's weight.
        const qint32 englishRow = word->fromThisEnglishArrSid;
        if (word->DeleteChinese(i)) emit DeleteChineseMap(englishRow, i);
        refillList();
        return;
    }
    // The text is read first, because setting the word's meaning returns a new position k, which
    // may differ from i.
    const QString chinese = word->Chinese(i);
    if (dialog.onlyThis()) {
        // This occurrence alone takes meaning i, and the signal carries the occurrence's id with
        // false; otherwise the word's first meaning changes for every occurrence and carries the
        // word's row with true.
        thisWord_->SetFirstChineseid(i);
        emit SelectChinese(word->Chineseid(i), row_);
        emit UpdateFirstChineseMap(thisWord_->StoryWordid, i, false);
    } else {
        const int k = word->setFirstChinese(i, true);
        emit SelectChinese(word->Chineseid(k), row_);
        emit UpdateFirstChineseMap(word->fromThisEnglishArrSid, k, true);
    }
    raiseWeight(chinese);
}

void myWordControl::raiseWeight(const QString& chinese) {
    if (!dictionary_ || !thisWord_ || !thisWord_->Word()) return;
    DictionaryRefs& refs = dictionary_->dictionary();
    if (!refs.DictServer || !refs.EnglishLib || !refs.ChineseLib) return;
    QString english = thisWord_->Word()->DivEnglish();
    // The dictionary's headword is used when there is one, otherwise the word as it appears in the
    // text.
    if (english.isEmpty()) english = thisWord_->English();
    const qint32 eid = refs.EnglishLib->FindForFullMatch(english, true);
    const qint32 cid = refs.ChineseLib->FindForFullMatch(chinese, true);
    // Both texts must match entries exactly (ids above 0), or no weight changes.
    if (eid <= 0 || cid <= 0) return;
    QString instruction;  // not a number: one step up
    refs.DictServer->AddFirstECMap(eid, cid, instruction);
}

void myWordControl::addUserMeaning() {
    if (!thisWord_ || !thisWord_->Word() || !oDocument) return;
    QStringList lines;
    thisWord_->FillAListBox(lines);
    LibraryObject* chineseLibrary = dictionary_ ? dictionary_->dictionary().ChineseLib.get() : nullptr;
    NewMeaningDialog dialog(thisWord_->English(), lines, chineseLibrary, this);
    dialog.exec();
    if (!dialog.bOk() || !thisWord_ || !thisWord_->Word()) return;
    clsWord* word = thisWord_->Word();
    const QString text = dialog.value();
    const qint32 fid = dialog.FixID();
    // An id of 0 or less from the dialog marks the meaning as user-defined.
    const bool userDefined = fid <= 0;
    const qint32 meaningRow = oDocument->AddNewChinese(fid, QString(), text, userDefined);
    // The document's map decides the position; the word follows it, so both stay in step
    // (a full map refuses the meaning, a meaning already listed keeps its place).
    const int position = oDocument->AddEnglishMapWordRelation(word->fromThisEnglishArrSid, meaningRow);
    // A position of 0 means that the document refused the meaning.
    if (position == 0) return;
    // Only a position past the word's current count is a new meaning for the word; a lower
    // position is one it already lists.
    if (position > word->ChineseCount()) word->AddMap(fid, text, QString(), meaningRow, false, userDefined);
    if (dialog.onlyThis()) {
        thisWord_->SetFirstChineseid(position);
        emit UpdateFirstChineseMap(thisWord_->StoryWordid, position, false);
    } else {
        word->setFirstChinese(position, true);
        emit UpdateFirstChineseMap(word->fromThisEnglishArrSid, position, true);
    }
    refillList();
    emit SelectChinese(word->Chineseid(position), row_);
}

void myWordControl::callDictionary() {
    if (!thisWord_ || !thisWord_->Word() || !oDocument) return;
    DictionaryQueryDialog dialog(oDocument, this);
    QStringList lines;
    thisWord_->FillAListBox(lines);
    dialog.setCurrentMeanings(lines);
    dialog.setTitle(thisWord_->Word()->English());
    dialog.exec();
    if (!dialog.bOk() || !dialog.Word() || !thisWord_) return;
    oDocument->AddANewWordForStoryWord(*dialog.Word(), thisWord_, true);
    // The occurrence's own choice pointed into the meanings just replaced.
    oDocument->StoryWordModify_iUserDefineChinese(thisWord_->StoryWordid, 0);
    thisWord_->SetFirstChineseid(0);
    refillList();
    emit WordChanged(row_);
}

void myWordControl::toggleHideChinese() {
    if (!thisWord_) return;
    thisWord_->bHideChinese = !thisWord_->bHideChinese;
    // The button is updated by hand so that it matches the state that was just toggled.
    action(QStringLiteral("hidethischinese"))->setChecked(thisWord_->bHideChinese);
    if (oDocument) oDocument->StoryWordModify_HideChinese(thisWord_->StoryWordid, thisWord_->bHideChinese);
    emit WordChanged(row_);
}

void myWordControl::setUseEnglish(bool use) {
    if (!thisWord_) return;
    thisWord_->bUseEnglish = use;
    action(QStringLiteral("useenglish"))->setChecked(use);
    // The new state is saved only when a document is attached; the signal goes out either way.
    if (oDocument) oDocument->StoryWordModify_UseEnglishInTrans(thisWord_->StoryWordid, use);
    emit WordChanged(row_);
}

void myWordControl::speakWord() {
    if (speaker_ && thisWord_ && thisWord_->Word()) speaker_->SpeakTheWord(thisWord_->Word()->English());
}

void myWordControl::callExternalDictionary() {
    if (!thisWord_ || !thisWord_->Word()) return;
    const QString english = thisWord_->Word()->English();
    if (english.isEmpty()) return;
    // The word goes in as the address's path, encoded: it cannot add parts of its own.
    QUrl address;
    // The word goes to whichever program handles the dic: scheme, and a message is shown when none
    // opens it.
    address.setScheme(QStringLiteral("dic"));
    address.setPath(english);
    if (!QDesktopServices::openUrl(address))
        common::showMessage(QStringLiteral("启动 InternetExplorer 错误!") + QStringLiteral("没有能打开 dic: 地址的程序."),
                            common::MsgIcon::Information);
}
