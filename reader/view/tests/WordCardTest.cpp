// The word card over a real page of a real document: choosing, adding and deleting meanings,
// hiding and keeping words, the dictionary dialog, and what survives saving and loading.
#include "DialogDriver.h"

#include "common/MessageBox.h"
#include "dictserver/interface/InProcessServer.h"
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "reader/view/DictionaryQueryDialog.h"
#include "reader/view/MeaningChoiceDialog.h"
#include "reader/view/NewMeaningDialog.h"
#include "reader/view/PageShow.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/ctlTarnlow.h"
#include "reader/view/myWordControl.h"
#include "shared/controls/clsSpeaker.h"
#include "shared/fonts/PhoneticFont.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// "quay" appears twice, so a choice can apply to one occurrence or to all. "saw" is a word the
// small dictionary has no meanings for.
const QString kText = QStringLiteral("The quay is near the quay. A cat and a dog saw it.");

// Takes the addresses handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // Called through QDesktopServices with each address; the addresses pile up in opened.
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

// Occurrences of one word text on a page, in text order.
std::vector<clsStoryWord*> occurrencesOf(const PageCollection& page, const QString& english) {
    std::vector<clsStoryWord*> found;
    // Page items that are not story words are skipped.
    for (const PageItem& item : page)
        if (const auto* o = std::get_if<std::shared_ptr<clsStoryWord>>(&item); o && (*o)->English() == english)
            found.push_back(o->get());
    return found;
}

class WordCard : public ::testing::Test {
protected:
    // The order matters: the dictionary is built and started before the document matches words
    // against it, and the view is shown and exposed before page 1 is shown on it.
    void SetUp() override {
        phoneticfont::load(QStringLiteral(PROGRAM_DIR));
        // buildSmallWord returns an error text; an empty one means the dictionary was built.
        ASSERT_EQ(buildSmallWord(dir_.filePath(QStringLiteral("Word"))), QString());
        dictionary_ = std::make_unique<clsSearchWord>(hooks());
        dictionary_->Start();
        doc_.setDictionary(dictionary_.get());
        QString text = kText;
        doc_.ProcessFiletoWord(text);
        doc_.MatchEnglish(false);
        view_.setDictionary(dictionary_.get());
        view_.oDocument = &doc_;
        view_.resize(1100, 700);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        doc_.Top5Statement(page_);
        doc_.FillWord(page_);
        showPage(view_, page_, 1);
    }

    // A client of the dictionary in dir_/Word.
    clsSearchWord::Hooks hooks() {
        clsSearchWord::Hooks h;
        // Each server start opens an in-process server on dir_'s path.
        h.createServer = [this](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(dir_.path()); };
        h.terminate = [](int) { ADD_FAILURE() << "the dictionary did not start"; };
        return h;
    }

    // Rests the pointer on the nth occurrence of `english`; the card opens on it.
    clsStoryWord* hover(const QString& english, int nth = 0) {
        // Moving off every word first makes the next move count as a change, even when the card
        // was already on the same word.
        QTest::mouseMove(view_.pageArea(), QPoint(3, 3));  // off every word first
        int seen = 0;
        for (int r = 0; r < view_.rowCount(); ++r) {
            ctlSentence* row = view_.row(r);
            for (const clsNovelWord& cell : row->cells()) {
                clsStoryWord* o = cell.storyWord();
                // seen counts only occurrences of english, so nth counts from 0 among them.
                if (!o || o->English() != english || seen++ != nth) continue;
                QTest::mouseMove(row->getViewControl(),
                                 QPoint(twips::toPixels(cell.left + 40, row), twips::toPixels(120, row)));
                EXPECT_TRUE(card()->isVisible());
                EXPECT_EQ(card()->thisWord(), o);
                return o;
            }
        }
        ADD_FAILURE() << "no " << english.toStdString() << " #" << nth << " on the page";
        // Returns null after recording a failure; callers assert on the result when they need the
        // occurrence.
        return nullptr;
    }
    myWordControl* card() { return view_.wordCard(); }
    // Clicks line `line` (from 1) of the card's meaning list.
    void clickLine(int line) {
        QListWidget* list = card()->meaningList();
        // line counts from 1, so it is shifted to the list's 0-based index.
        QListWidgetItem* item = list->item(line - 1);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // Chooses meaning `line` in the choice dialog with the option showing `optionText`.
    void choose(int line, const QString& optionText) {
        // The handler must be in place before clickLine, because the click opens the dialog.
        whenOpen<MeaningChoiceDialog>([optionText](MeaningChoiceDialog& d) {
            click(d, optionText);
            click(d, QStringLiteral("确定"));
        });
        clickLine(line);
    }
    // The document saved and loaded again, with its first page built and filled.
    struct Reloaded {
        clsDocument doc;
        PageCollection page;
    };
    // Saves under dir_, loads into a new document and builds its first page. Both live in one heap
    // object, so the page and its document stay together.
    std::unique_ptr<Reloaded> saveAndReload() {
        const QString path = dir_.filePath(QStringLiteral("story.QDW"));
        EXPECT_TRUE(doc_.SaveToFile(path));
        auto r = std::make_unique<Reloaded>();
        EXPECT_TRUE(r->doc.LoadFileFromQDW(path));
        r->doc.Top5Statement(r->page);
        r->doc.FillWord(r->page);
        return r;
    }

    // Members are built in declaration order, so settings_ exists before view_ is given its
    // address.
    QTemporaryDir dir_;
    std::unique_ptr<clsSearchWord> dictionary_;
    clsDocument doc_;
    PageCollection page_;
    clsNovelValue settings_;
    ctlTarnlow view_{&settings_};
    // Records the texts of messages shown, and answers scripted questions.
    common::RecordingPresenter messages_;
};

}  // namespace

TEST_F(WordCard, ShowsTranscriptionDictionaryFormAndMeaningsAndKeepsTheListForTheSameWord) {
    clsStoryWord* first = hover(QStringLiteral("quay"));
    ASSERT_NE(first, nullptr);
    clsWord& quay = *first->Word();
    ASSERT_GE(quay.ChineseCount(), 2);
    // The card shows the transcription with its slashes removed.
    EXPECT_EQ(card()->PronText(), QString(quay.sAbc).remove(u'/'));
    EXPECT_TRUE(card()->pronLabel()->isVisible());
    EXPECT_EQ(card()->divEnglishLabel()->text(), QStringLiteral("quay"));
    QStringList lines;
    first->FillAListBox(lines);
    // The card's list must match FillAListBox line for line.
    ASSERT_EQ(card()->meaningList()->count(), lines.size());
    for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(card()->meaningList()->item(i)->text(), lines[i]);
    // The card is as tall as its list and wide enough for it.
    EXPECT_EQ(card()->height(), twips::toPixels(525 + 2010 + 20, card()));
    EXPECT_GE(card()->width(), card()->meaningList()->geometry().right());
    lookAt(view_, QStringLiteral("wordcard-page"));

    // A second occurrence of the same word: the list stays, the card is bound to it.
    card()->meaningList()->item(0)->setText(QStringLiteral("kept"));
    // The marked first line survives hovering the other "quay", so the list is not rebuilt for the
    // same word.
    clsStoryWord* second = hover(QStringLiteral("quay"), 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(card()->meaningList()->item(0)->text(), QStringLiteral("kept"));
    // A transcription of slashes only shows no label.
    first->Word()->sAbc = QStringLiteral("//");
    // With sAbc made only of slashes, nothing is left to show, and the label is hidden.
    hover(QStringLiteral("quay"));
    EXPECT_EQ(card()->PronText(), QString());
    EXPECT_FALSE(card()->pronLabel()->isVisible());
}

TEST_F(WordCard, AChoiceForOneOccurrenceOrForAllIsShownWrittenAndSurvivesReloading) {
    QSignalSpy changed(&view_, &ctlTarnlow::DocumentChanged);
    clsStoryWord* first = hover(QStringLiteral("quay"));
    // Taken straight from the page; this occurrence is never hovered here.
    clsStoryWord* second = occurrencesOf(page_, QStringLiteral("quay")).at(1);
    const QString m1 = first->Word()->Chinese(1), m2 = first->Word()->Chinese(2);
    ASSERT_NE(m1, m2);

    choose(2, QStringLiteral("只更新当前位置单词"));
    EXPECT_EQ(first->FirstChinese(true), m2);
    EXPECT_EQ(second->FirstChinese(true), m1);
    EXPECT_FALSE(card()->isVisible());
    EXPECT_GE(changed.size(), 1);
    EXPECT_TRUE(doc_.IsDerty);
    {
        // After reloading, each occurrence keeps its own meaning.
        auto r = saveAndReload();
        const auto quays = occurrencesOf(r->page, QStringLiteral("quay"));
        ASSERT_EQ(quays.size(), 2u);
        EXPECT_EQ(quays[0]->FirstChinese(true), m2);
        EXPECT_EQ(quays[1]->FirstChinese(true), m1);
    }

    // Every occurrence, chosen on the one that had its own choice: both show it now.
    changed.clear();
    hover(QStringLiteral("quay"));
    // Choosing "all" from the occurrence that had its own choice brings both back to m1.
    choose(1, QStringLiteral("更新所有的位置的单词"));
    EXPECT_EQ(first->FirstChinese(true), m1);
    EXPECT_EQ(second->FirstChinese(true), m1);
    hover(QStringLiteral("quay"), 1);
    // Choosing "all" from the second occurrence reaches the first one too.
    choose(2, QStringLiteral("更新所有的位置的单词"));
    EXPECT_EQ(first->FirstChinese(true), m2);
    EXPECT_EQ(second->FirstChinese(true), m2);
    EXPECT_GE(changed.size(), 2);
    auto r = saveAndReload();
    for (clsStoryWord* o : occurrencesOf(r->page, QStringLiteral("quay"))) EXPECT_EQ(o->FirstChinese(true), m2);
}

// A meaning of another width moves the words after it: the page is laid out again, and looks
// exactly as the same page built afresh.
TEST_F(WordCard, AfterAChoiceThePageLooksAsIfBuiltAfresh) {
    hover(QStringLiteral("quay"));
    choose(2, QStringLiteral("只更新当前位置单词"));
    // The fresh view gets its own copy of the settings, equal to the view's.
    clsNovelValue settings = settings_;
    ctlTarnlow fresh(&settings);
    fresh.oDocument = &doc_;
    fresh.resize(view_.size());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    showPage(fresh, page_, 1);
    // The same rows, cell positions, widths and images prove the relayout matches a new build of
    // the page.
    ASSERT_EQ(fresh.rowCount(), view_.rowCount());
    for (int r = 0; r < view_.rowCount(); ++r) {
        const auto& a = view_.row(r)->cells();
        const auto& b = fresh.row(r)->cells();
        ASSERT_EQ(a.size(), b.size()) << "row " << r;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].left, b[i].left) << "row " << r << " cell " << i;
            EXPECT_EQ(a[i].Width, b[i].Width) << "row " << r << " cell " << i;
        }
        EXPECT_EQ(view_.row(r)->getViewControl()->image(), fresh.row(r)->getViewControl()->image()) << "row " << r;
    }
}

TEST_F(WordCard, OwnMeaningsAreAddedRefusedWhenListedAndDeleted) {
    clsStoryWord* cat = hover(QStringLiteral("cat"));
    const int before = cat->Word()->ChineseCount();
    const QString listed = card()->meaningList()->item(0)->text();
    // The delete option is there only for lines the user typed in.
    whenOpen<MeaningChoiceDialog>([](MeaningChoiceDialog& d) {
        EXPECT_FALSE(buttonText(d, QStringLiteral("删除(只对用户输入解释有效"))->isEnabled());
        lookAt(d, QStringLiteral("dialog-choice"));
        click(d, QStringLiteral("取消"));
    });
    clickLine(1);
    // Hover again so the card is open on "cat" for the add action.
    hover(QStringLiteral("cat"));

    // A text equal to a listed line is refused and the dialog stays; a new one is taken.
    whenOpen<NewMeaningDialog>([listed](NewMeaningDialog& d) {
        auto* text = d.findChild<QLineEdit*>();
        EXPECT_EQ(d.focusWidget(), text);
        // Text equal to a listed line is refused with a message, and the dialog stays open.
        text->setText(listed);
        click(d, QStringLiteral("增加"));
        EXPECT_TRUE(d.isVisible());
        text->clear();
        // The spaces around the text are trimmed before the meaning is stored.
        text->setText(QStringLiteral("  小猫咪 "));
        lookAt(d, QStringLiteral("dialog-newmeaning"));
        click(d, QStringLiteral("增加"));
    });
    // Clicks the toolbar button bound to the add action, as a user would.
    QTest::mouseClick(card()->findChild<QToolBar*>()->widgetForAction(card()->action(QStringLiteral("adduserchinese"))),
                      Qt::LeftButton);
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("New Value Have Existe.")});
    // The new meaning is added last, at index before + 1, and flagged as the user's own.
    ASSERT_EQ(cat->Word()->ChineseCount(), before + 1);
    EXPECT_TRUE(cat->Word()->bUserDefine(before + 1));
    EXPECT_EQ(cat->FirstChinese(true), QStringLiteral("小猫咪"));
    {
        auto r = saveAndReload();
        clsStoryWord* loaded = occurrencesOf(r->page, QStringLiteral("cat")).at(0);
        EXPECT_EQ(loaded->FirstChinese(true), QStringLiteral("小猫咪"));
        EXPECT_TRUE(loaded->Word()->bUserDefine(before + 1));
    }

    // A text the Chinese library knows is a dictionary meaning, not the user's own.
    clsStoryWord* dog = hover(QStringLiteral("dog"));
    whenOpen<NewMeaningDialog>([](NewMeaningDialog& d) {
        d.findChild<QLineEdit*>()->setText(QStringLiteral("瓷器"));
        // The dialog's "all positions" option is pressed before adding.
        click(d, QStringLiteral("更新所有的位置"));
        click(d, QStringLiteral("增加"));
    });
    card()->action(QStringLiteral("adduserchinese"))->trigger();
    const int last = dog->Word()->ChineseCount();
    EXPECT_EQ(dog->Word()->Chinese(last), QStringLiteral("瓷器"));
    EXPECT_FALSE(dog->Word()->bUserDefine(last));
    // A text found in the Chinese library gets a positive id and is not marked user-defined.
    EXPECT_GT(dog->Word()->Chineseid(last), 0);
    EXPECT_EQ(dog->FirstChinese(true), QStringLiteral("瓷器"));

    // Deleting the own meaning takes it out of the word and the document.
    hover(QStringLiteral("cat"));
    const int userLine = card()->meaningList()->count();
    // The user's line is the last one in the list and starts with '>'.
    ASSERT_TRUE(card()->meaningList()->item(userLine - 1)->text().startsWith(u'>'));
    choose(userLine, QStringLiteral("删除(只对用户输入解释有效"));
    // Deleting it brings the count back to what it was.
    EXPECT_EQ(cat->Word()->ChineseCount(), before);
    auto r = saveAndReload();
    clsStoryWord* loaded = occurrencesOf(r->page, QStringLiteral("cat")).at(0);
    EXPECT_EQ(loaded->Word()->ChineseCount(), before);
    EXPECT_NE(loaded->FirstChinese(true), QStringLiteral("小猫咪"));
}

TEST_F(WordCard, HidingAndKeepingTheEnglishAreWrittenPerOccurrence) {
    QSignalSpy changed(&view_, &ctlTarnlow::DocumentChanged);
    clsStoryWord* first = hover(QStringLiteral("quay"));
    QAction* hide = card()->action(QStringLiteral("hidethischinese"));
    QAction* english = card()->action(QStringLiteral("useenglish"));
    EXPECT_FALSE(hide->isChecked());
    hide->trigger();
    english->trigger();
    EXPECT_TRUE(first->bHideChinese);
    EXPECT_TRUE(first->bUseEnglish);
    EXPECT_TRUE(hide->isChecked());
    // Each of the two triggers raises exactly one DocumentChanged.
    EXPECT_EQ(changed.size(), 2);
    // The other occurrence is untouched, and the card shows each one's state.
    hover(QStringLiteral("quay"), 1);
    EXPECT_FALSE(hide->isChecked());
    EXPECT_FALSE(english->isChecked());
    hover(QStringLiteral("quay"));
    EXPECT_TRUE(hide->isChecked());
    auto r = saveAndReload();
    const auto quays = occurrencesOf(r->page, QStringLiteral("quay"));
    // Both flags are saved per occurrence; the second "quay" loads with neither set.
    EXPECT_TRUE(quays[0]->bHideChinese);
    EXPECT_TRUE(quays[0]->bUseEnglish);
    EXPECT_FALSE(quays[1]->bHideChinese);
    EXPECT_FALSE(quays[1]->bUseEnglish);
    // Flipped back.
    hide->trigger();
    // Triggering again clears the flag and unchecks the action.
    EXPECT_FALSE(first->bHideChinese);
    EXPECT_FALSE(hide->isChecked());
}

TEST_F(WordCard, TheDictionaryDialogReplacesTheMeaningsOfTheWord) {
    clsStoryWord* saw = hover(QStringLiteral("saw"));
    // "saw" starts with no meanings, so the first OK asks nothing.
    ASSERT_EQ(saw->Word()->ChineseCount(), 0);
    whenOpen<DictionaryQueryDialog>([](DictionaryQueryDialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("saw"));
        auto* box = d.findChild<QLineEdit*>();
        box->setText(QStringLiteral("nosuchword"));
        click(d, QStringLiteral("查询词典"));
        // A failed query shows a note and leaves OK without effect.
        EXPECT_EQ(d.note(), QStringLiteral("没有找到"));
        click(d, QStringLiteral("确定"));  // nothing found: OK does nothing
        EXPECT_TRUE(d.isVisible());
        // Editing the query box clears the note.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(d.note(), QString());
        box->setText(QStringLiteral("wharf"));
        click(d, QStringLiteral("查询词典"));
        EXPECT_EQ(d.note(), QStringLiteral("查询完毕"));
        lookAt(d, QStringLiteral("dialog-dictionary"));
        click(d, QStringLiteral("确定"));  // no meanings yet: no question
    });
    card()->action(QStringLiteral("calldictionary"))->trigger();
    EXPECT_TRUE(messages_.texts().isEmpty());
    // The meanings come from the "wharf" lookup, and the document now treats "saw" as matched.
    EXPECT_TRUE(doc_.IsMatchChinese(QStringLiteral("saw")));
    ASSERT_GE(saw->Word()->ChineseCount(), 2);
    EXPECT_EQ(saw->Word()->Chinese(1), QStringLiteral("码头"));
    EXPECT_EQ(saw->FirstChinese(true), QStringLiteral("码头"));

    // With meanings already there, replacing them is asked first; No keeps the dialog open.
    hover(QStringLiteral("saw"));
    // The replace question will be answered No.
    messages_.script({common::MsgAnswer::No});
    whenOpen<DictionaryQueryDialog>([](DictionaryQueryDialog& d) {
        d.findChild<QLineEdit*>()->setText(QStringLiteral("dog"));
        click(d, QStringLiteral("查询词典"));
        click(d, QStringLiteral("确定"));
        EXPECT_TRUE(d.isVisible());
        click(d, QStringLiteral("取消"));
    });
    card()->action(QStringLiteral("calldictionary"))->trigger();
    // The question is asked once, and the meanings stay unchanged.
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("你要使用新查询的单词解释替换现在已经定义的解释吗?")});
    EXPECT_EQ(saw->Word()->Chinese(1), QStringLiteral("码头"));
}

TEST_F(WordCard, SpeakingAndTheExternalDictionaryAreOfferedAsAvailable) {
    hover(QStringLiteral("quay"));
    // With no speaker set, the speak action is hidden.
    EXPECT_FALSE(card()->action(QStringLiteral("speakword"))->isVisible());
    clsSpeaker speaker;
    speaker.CheckVoice();
    view_.setSpeaker(&speaker);
    // Once a speaker is set, the action is shown exactly when its voice check passed.
    EXPECT_EQ(card()->action(QStringLiteral("speakword"))->isVisible(), speaker.VoiceOk());

    // The word is handed to whatever answers "dic:" addresses, as one encoded path.
    UrlCatcher catcher;
    // The catcher takes "dic" addresses only for this trigger; unsetting the handler keeps it from
    // reaching other tests.
    QDesktopServices::setUrlHandler(QStringLiteral("dic"), &catcher, "open");
    card()->action(QStringLiteral("callkingdict"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("dic"));
    ASSERT_EQ(catcher.opened.size(), 1);
    // The word is handed over as a single "dic:quay" address, and no message is shown.
    EXPECT_EQ(catcher.opened[0].toString(), QStringLiteral("dic:quay"));
    EXPECT_TRUE(messages_.texts().isEmpty());
}

#include "WordCardTest.moc"
