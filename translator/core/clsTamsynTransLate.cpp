/*
 * Translates the words of an HTML page in place. request checks the object it is given, and
 * CheckWordLibrary finds the word files through the settings file and the system library and loads
 * the optional word class tagger. Then one of two passes runs inside outputPass: the whole-page
 * pass collects every node first and then outputs them, and the combined pass translates each node
 * as the collector finds it. TranslateElement tokenizes a node, serves each token from a spelling
 * cache, then a lower-case key cache, and only then the word files, and writes the short meaning
 * in brackets after the word. finishPage saves the growing word list and wraps the body.
 * CheckWordLibrary must run before startOutput, because startOutput uses the search object that
 * CheckWordLibrary creates.
 */
#include "clsTamsynTransLate.h"

#include "PageParts.h"
#include "SystemFolders.h"
#include "WordRules.h"
#include "common/MessageBox.h"
#include "common/TextRules.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>
#include <string>

namespace {

// Padded with spaces so it reads as a separate word inside each error text it is spliced into.
const QString kWispen = QStringLiteral(" <Wispen> ");

// An empty or whitespace-only path counts as missing before the file system is asked, and a
// directory is not a file.
bool isFile(const QString& path) { return !common::trimSpaces(path).isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

// Only the first occurrence of a word whose short meaning is empty shows the empty brackets.
clsTamsynTransLate::Spelling clsTamsynTransLate::metAgain(const QString& spelling, const clsItem& item) {
    // Builds the two display forms that the spelling cache keeps, the first meaning and the
    // second. For "will" with sCh "将" and sChSecond "意志" this gives "will(将)" and "will(意志)".
    return {item, item.sCh.isEmpty() ? spelling : spelling + u'(' + item.sCh + u')',
            item.sChSecond.isEmpty() ? spelling : spelling + u'(' + item.sChSecond + u')'};
}

namespace {

// "aux. 将，愿意" -> Auxiliary: the class a meaning text of the word files opens with.
wordclass::WordUse useOfMeaningText(const QString& text) {
    // A space at index 0, or no space at all (-1), means the text names no class.
    const qsizetype space = text.indexOf(u' ');
    return space > 0 ? wordclass::useOfClass(QStringView(text).first(space)) : wordclass::WordUse::None;
}

}  // namespace

// Where an output pass stands, for the error text of a failure in it.
struct clsTamsynTransLate::Progress {
    // The last checkpoint reached. The numbers are only labels that outputPass prints in its error
    // text.
    int step = -1;
    // 1-based index of the element being output, or a running count of elements in the combined
    // pass.
    int element = 0;
    // 1-based index of the token within the current element.
    int token = 0;
    int outlineNumber = 0;  // counts every token of a combined pass
    // HTML of the outline that the text pass builds. The whole-page pass leaves it empty.
    QString outline;
};

// The style sheet path is fixed for the life of the object and is named by every word list it
// saves.
clsTamsynTransLate::clsTamsynTransLate()
    : sXSLPath(systemfolders::commonProgramFiles() + QStringLiteral("Orvo/Pagecraft/WordXMLFormat.XSL")) {}

bool clsTamsynTransLate::TranslationAll(DomObject* obj) { return request(obj, Pass::All); }

bool clsTamsynTransLate::TranslationAsTxt(DomObject* obj) { return request(obj, Pass::AsText); }

// Both public requests enter here. Every failure returns false with the reason in ErrorStr_. The
// one exception is an output error that outputPass absorbs.
bool clsTamsynTransLate::request(DomObject* obj, Pass pass) {
    if (!obj) {
        ErrorStr_ = QStringLiteral("传入的对象为空，不能正确得到当前网页的参数。");
        return false;
    }
    // Both the dynamic type and the reported kind name must match before the page is used.
    auto* page = dynamic_cast<HtmlPage*>(obj);
    if (!page || obj->kindName() != QLatin1String("HTMLDocument")) {
        ErrorStr_ = QStringLiteral("传入的对象类型不正确，类型不为网页文档类,传入类型为 [") + obj->kindName() +
                    QStringLiteral("] ，请不要改动任何") + kWispen + QStringLiteral("安装的文件。");
        return false;
    }
    // Reported by the catch below, so a thrown error can be traced to the phase that raised it.
    int step = 0;
    try {
        step = 1;
        page->setStatus(QStringLiteral("正在检查Wispen词汇库。。。。"));
        if (!CheckWordLibrary(*page)) return false;
        step = 2;
        page->setStatus(QStringLiteral("开始收集网页中的可翻译内容。。。。"));
        step = 3;
        std::vector<HtmlPage::Node> list;
        // The whole-page pass gathers all nodes before changing any. The text pass collects and
        // translates in one walk inside combinedPass, so list stays empty and outputAll is
        // skipped.
        if (pass == Pass::All) list = PageCollector(*page, pass, keepsTraces).CollectFromBody();
        else combinedPass(*page);
        step = 4;
        page->setStatus(QStringLiteral("正在更新网页。。。。"));
        step = 5;
        // outputAll returns false only when the word list could not be saved, because the normal
        // path of outputPass returns whatever finishPage reports as saved.
        if (pass == Pass::All && !outputAll(*page, list)) return false;
        step = 6;
        // The title is prefixed only when the request reaches this point.
        page->setTitle(QStringLiteral("Wispen套装版--") + page->Title());
        return true;
    } catch (const std::exception& e) {
        ErrorStr_ = QStringLiteral("操作数据时出错：Step=") + QString::number(step) + QStringLiteral(" 传入对象类型为 [") +
                    obj->kindName() + QStringLiteral("] 错误信息为：") + QString::fromLocal8Bit(e.what());
        return false;
    }
}

// Runs once per request and resets the word list name, the file paths and the search object. Each
// check stops at its first failure with its own message, except the word file check, which gathers
// every missing file.
bool clsTamsynTransLate::CheckWordLibrary(HtmlPage& page) {
    int checkStep = 0;
    try {
        page.setStatus(QStringLiteral("翻译第一步==> 检查词库是否存在......."));
        sSystemRoot = systemfolders::systemRoot();
        checkStep = 1;
        // A 14-digit timestamp from year to second names the file. The clock is a member so a
        // caller can substitute it.
        sXMLPath = sSystemRoot + QStringLiteral("temp/temp") + clock().toString(QStringLiteral("yyyyMMddhhmmss")) +
                   QStringLiteral(".xml");
        // The next save must claim a name of its own for this request.
        xmlPathClaimed_ = false;
        sIniFile = sSystemRoot + QStringLiteral("WordWispon.ini");
        QString unwritten;
        // Sets up settings for a system root that has none. Its failure message becomes the
        // request's error as it stands.
        if (!trainersettings::writeOnFirstUse(sSystemRoot, installedWordFolder, unwritten)) {
            ErrorStr_ = unwritten;
            return false;
        }
        if (!QFileInfo(sIniFile).isFile()) {
            ErrorStr_ = QStringLiteral("没有检查到") + kWispen +
                        QStringLiteral("的路径设置，不能进行网页的即时翻译。要使用本即时翻译功能，请先运行") + kWispen +
                        QStringLiteral("v5.0.1 以上的版本。");
            return false;
        }
        sSystemLibrary = oIni.VBReadIni(QStringLiteral("WordWispen"), QStringLiteral("System.mdb"), sIniFile);
        if (!isFile(sSystemLibrary)) {
            ErrorStr_ = QStringLiteral("没有检查到 <Wispen>的系统库文件 [") + sSystemLibrary +
                        QStringLiteral("]，不能进行网页的即时翻译。要使用本即时翻译功能，请先运行正常运行<Wispen> "
                                       "v5.0.1 以上的版本。");
            return false;
        }
        checkStep = 2;
        if (!oUser.LoadUserDefine(sSystemLibrary)) {
            ErrorStr_ = QStringLiteral("配置文件不是 [") + sSystemLibrary + QStringLiteral("] ") + kWispen +
                        QStringLiteral("系统库,只有") + kWispen + QStringLiteral("的系统库才能进行词汇的翻译!");
            return false;
        }
        // Read first, because the tagger's file is looked for in the folder of the English word
        // file.
        meaningFile_ = oUser.sDBChinese();
        // The word class file beside the word files tags each page's sentences; without it every
        // word shows its first meaning.
        if (!taggerRead_) {
            // Set before the attempt, so a missing or unreadable class file is not retried on
            // later requests. Without a tagger, only first meanings are shown.
            taggerRead_ = true;
            const QString path = QFileInfo(oUser.sDBEnglish()).dir().filePath(wordclass::Tagger::fileName());
            if (std::optional<WordRecords> bytes = WordFileCache::readRecords(path, 1)) {
                QString ignored;
                // Kept in a member because QByteArray::fromRawData does not copy, and the tagger
                // reads these bytes in place.
                taggerBytes_ = *bytes;
                tagger_ = wordclass::Tagger::fromBytes(QByteArray::fromRawData(bytes->constData(), bytes->size()),
                                                       path, ignored);
            }
        }
        meaningIndex_ = oUser.sDBCIndex();
        wordIndex_ = oUser.sDBEIndex();
        wordFile_ = oUser.sDBEnglish();
        mainIndex_ = oUser.sDBMIndex();
        // Collects the name of every missing file instead of stopping at the first. If both the
        // meaning file and the word file are missing, the text is "中文库未找到,英文库未找到".
        QString missing = isFile(meaningFile_) ? QString() : QStringLiteral("中文库未找到");
        const std::pair<const QString*, const char16_t*> others[] = {{&meaningIndex_, u"中文索引库未找到"},
                                                                     {&wordIndex_, u"英文索引库未找到"},
                                                                     {&wordFile_, u"英文库未找到"},
                                                                     {&mainIndex_, u"主索引库未找到"}};
        for (const auto& [path, text] : others)
            if (!isFile(*path)) missing += u',' + QString::fromUtf16(text);
        if (!missing.isEmpty()) {
            ErrorStr_ = QStringLiteral("检查词库文件时出错：请重新安装 ") + kWispen + u'\r' + missing;
            return false;
        }
        // A fresh search object for each request. startOutput dereferences it.
        oWordSearch = std::make_unique<cWordSearch>();
        return true;
    } catch (const std::exception&) {
        // checkStep is 0, 1 or 2 and tells which stretch of the check threw.
        ErrorStr_ = QStringLiteral("初始化词汇库出错，步骤 ") + QString::number(checkStep);
        return false;
    }
}

// Tries the stems in cascade order and returns the first non-empty result. It finds nothing until
// startOutput has checked the files, and nothing before any CheckWordLibrary call.
std::vector<cAWord> clsTamsynTransLate::lookUp(const QString& token) const {
    if (!oWordSearch) return {};
    for (const QString& stem : wordrules::stemCascade(token)) {
        std::vector<cAWord> found = oWordSearch->FindInCheckedFiles(stem);
        if (!found.empty()) return found;
    }
    return {};
}

void clsTamsynTransLate::startOutput(HtmlPage& page) {
    page.setStatus(QStringLiteral("翻译第三步==>输出译文....."));
    // Both caches are emptied for each pass, so meanings read from a previous request's word files
    // never carry over.
    colWordCache.clear();
    spellingCache_.clear();
    oWordSearch->epEnum = MatchMode::Exact;
    oWordSearch->CheckFiles(mainIndex_, meaningIndex_, wordIndex_, meaningFile_, wordFile_);
    // The word list is made once and kept, so it grows over every request of this object.
    if (!wordList_) wordList_ = std::make_unique<WordList>(sXSLPath);
}

void clsTamsynTransLate::TranslateElement(HtmlPage& page, HtmlPage::Node node, Pass pass, Progress& progress,
                                          bool reportTokens) {
    progress.step = 2;
    // A text node is read by its value, an element by its whole inner text. The node is then
    // rewritten as one string.
    const QString text = node->type == XML_TEXT_NODE ? page.nodeValue(node) : page.innerText(node);
    progress.step = 3;
    const wordrules::Words tokens = wordrules::CutWords(text);
    progress.step = 4;
    const int count = int(tokens.size());
    // How each word is used in its sentence, read the first time a word of the text has two
    // meanings of different classes to choose from.
    std::vector<QByteArray> tags;
    // Returns an empty tag when there is no tagger. Otherwise all tokens of the element are tagged
    // in one call, and each tag is looked up by the token's position.
    const auto tagAt = [&](int j) -> QByteArrayView {
        if (!tagger_) return {};
        if (tags.empty()) {
            QStringList words;
            words.reserve(count);
            for (int i = 0; i < count; ++i) words << tokens[i].toString();
            tags = tagger_->tagTokens(words, taggerEntries_);
        }
        return tags[size_t(j)];
    };
    // Appends to a std::u16string are copies; a page has hundreds of thousands of tokens.
    std::u16string newText;
    // Twice the source length leaves room for the bracketed meanings without regrowing in the
    // common case.
    newText.reserve(size_t(text.size()) * 2);
    const auto add = [&newText](QStringView part) { newText.append(part.utf16(), size_t(part.size())); };
    for (int j = 0; j < count; ++j) {
        progress.step = 5;
        progress.token = j + 1;
        const QStringView t = tokens[j];
        // Per-token status is shown only for the element the caller marks, and only on every tenth
        // token.
        if (reportTokens && (j + 1) % 10 == 0)
            page.setStatus(QStringLiteral("翻译第三步==>输出译文 ") +
                           QString::number(PageCollector::percent(j + 1, count)) + u'%');
        // The running number across all elements, so outline entries are numbered through the
        // whole page.
        const int k = progress.outlineNumber++;
        // Picks the second form only when the item has a second meaning and this token's tag fits
        // its class. The outline shows an escaped bare word when the chosen meaning is empty.
        auto useCached = [&](const Spelling& cached) {
            const bool second = !cached.item.sChSecond.isEmpty() && cached.item.secondFits(tagAt(j));
            add(second ? cached.shownSecond : cached.shown);
            const QString& shortMeaning = second ? cached.item.sChSecond : cached.item.sCh;
            if (pass == Pass::AsText)
                progress.outline += shortMeaning.isEmpty() ? pageparts::escapeHtml(t.toString())
                                                           : pageparts::outlineEntry(k, t.toString(), shortMeaning);
        };
        // Exact spelling is tried first. "The" and "the" are separate entries here but share one
        // entry in colWordCache under their lower-case key.
        if (const Spelling* known = spellingCache_.find(t)) {
            useCached(*known);
            continue;
        }
        const QString spelling = t.toString();
        const QString lower = common::lowerCase(t);
        const QString key = wordrules::MakeWordKey(lower);
        // A new spelling of a known word, such as "The" after "the", reuses the looked-up item and
        // gets its own display forms cached.
        if (const auto cached = colWordCache.constFind(key); cached != colWordCache.cend()) {
            useCached(spellingCache_.insert(spelling, metAgain(spelling, *cached)));
            continue;
        }
        // Field order: full meaning, short meaning, lower-case token, key, second meaning,
        // classes.
        clsItem item{{}, {}, lower, key, {}, {}};
        progress.step = 6;
        const std::vector<cAWord> found = lookUp(spelling);
        progress.step = 110;
        if (!found.empty()) {
            progress.step = 111;
            item.sChinese = found[0].sChinese;
            item.sCh = wordrules::GetFirstMeaning(item.sChinese);
            item.uses[0] = useOfMeaningText(found[0].sChinese);
            // A second meaning of another class may fit a token better than the first.
            if (found.size() > 1 && tagger_ && useOfMeaningText(found[1].sChinese) != item.uses[0]) {
                item.sChSecond = wordrules::GetFirstMeaning(found[1].sChinese);
                item.uses[1] = useOfMeaningText(found[1].sChinese);
            }
            wordList_->AddWordToList(spelling, found[0].sChinese);
            // Only the whole-page pass joins the second meaning text into sChinese with ';' and
            // lists it as well.
            if (pass == Pass::All && found.size() > 1) {
                item.sChinese += u';' + found[1].sChinese;
                wordList_->AddWordToList(spelling, found[1].sChinese);
            }
            const bool second = !item.sChSecond.isEmpty() && item.secondFits(tagAt(j));
            // The first occurrence always writes the brackets, even when the short meaning is
            // empty.
            add(t);
            newText += u'(';
            add(second ? item.sChSecond : item.sCh);
            newText += u')';
            if (pass == Pass::AsText)
                progress.outline += pageparts::outlineEntry(k, spelling, second ? found[1].sChinese : item.sChinese);
        } else {
            // Unknown words go into the list with "-" and are left as they are. They are cached
            // below with empty meanings, so they are not looked up again.
            wordList_->AddWordToList(spelling, QStringLiteral("-"));
            add(t);
            if (pass == Pass::AsText) progress.outline += pageparts::escapeHtml(spelling);
        }
        colWordCache.insert(key, item);
        spellingCache_.insert(spelling, metAgain(spelling, item));
    }
    progress.step = 112;
    // A node whose text came out unchanged, such as one holding only unknown words, is not touched
    // and keeps its markup.
    if (QStringView(newText) != text) page.setInnerText(node, newText);
}

bool clsTamsynTransLate::saveList(QString& error) {
    // The first save of a request claims a file name from sXMLPath, after creating its folder, and
    // may change that name. Later saves in the same request write to the claimed file.
    if (!xmlPathClaimed_) {
        QDir().mkpath(QFileInfo(sXMLPath).absolutePath());
        const QString claimed = WordList::claimName(sXMLPath, error);
        // claimName leaves its reason in error for the caller.
        if (claimed.isEmpty()) return false;
        sXMLPath = claimed;
        xmlPathClaimed_ = true;
    }
    return wordList_->save(sXMLPath, error);
}

bool clsTamsynTransLate::saveWordList() {
    QString error;
    if (saveList(error)) return true;
    ErrorStr_ = QStringLiteral("在保存动态数据时出错，你将不能使用查询功能:") + error;
    return false;
}

// The link (whole-page pass only), the search form when the word list could be saved, the
// banner, the old body, and the outline of the combined pass.
bool clsTamsynTransLate::finishPage(HtmlPage& page, Pass pass, bool saved, const QString& outline) {
    // The word list link is added only for the whole-page pass. The search form is added only when
    // the list was saved.
    QString before = pass == Pass::All ? pageparts::wordListLink(sXMLPath) : QString();
    if (saved) before += QStringLiteral("<br>") + pageparts::searchForm(sXMLPath) + QStringLiteral("<br>");
    before += pageparts::banner();
    QString after = QStringLiteral("<br><br><br>");
    if (pass == Pass::AsText) after += pageparts::outlinePart(outline);
    page.wrapBody(before, after);
    // The trace copy is taken after wrapping, so it holds what the page finally shows.
    if (keepsTraces) PageCollector::WriteTraceFile(page.bodyMarkup(), PageCollector::TraceFile::Page);
    // Returning the save result makes a save failure fail the request on the normal path.
    return saved;
}

bool clsTamsynTransLate::outputAll(HtmlPage& page, const std::vector<HtmlPage::Node>& list) {
    Progress progress;
    // Elements are output in collection order. Status is shown every tenth element, so 25 elements
    // report at 10 and 20. Only the last element also reports per token.
    return outputPass(page, Pass::All, progress, [&] {
        progress.step = 0;
        const int count = int(list.size());
        progress.step = 1;
        startOutput(page);
        for (int i = 0; i < count; ++i) {
            progress.element = i + 1;
            if ((i + 1) % 10 == 0)
                page.setStatus(QStringLiteral("翻译第三步==>输出译文 ") +
                               QString::number(PageCollector::percent(i + 1, count)) + u'%');
            TranslateElement(page, list[i], Pass::All, progress, i + 1 == count);
        }
    });
}

bool clsTamsynTransLate::combinedPass(HtmlPage& page) {
    Progress progress;
    return outputPass(page, Pass::AsText, progress, [&] {
        progress.step = 1;
        startOutput(page);
        PageCollector collector(page, Pass::AsText, keepsTraces);
        // The collector calls back with each node and its position in the walk. Status is shown
        // when the position is a multiple of ten.
        collector.CollectFromBody([&](HtmlPage::Node node, int position, int length) {
            ++progress.element;
            if (position % 10 == 0)
                page.setStatus(QStringLiteral("翻译第三步==>输出译文 ") +
                               QString::number(PageCollector::percent(position, length)) + u'%');
            TranslateElement(page, node, Pass::AsText, progress, false);
        });
    });
}

// An error that `translate` does not absorb still leaves a finished page and a saved word list;
// the request then reports true with the error in ErrorStr.
bool clsTamsynTransLate::outputPass(HtmlPage& page, Pass pass, Progress& progress,
                                    const std::function<void()>& translate) {
    try {
        translate();
        return finishPage(page, pass, saveWordList(), progress.outline);
    } catch (const std::exception& e) {
        QString error;
        // saved is false without a message when the error struck before startOutput made the word
        // list.
        const bool saved = wordList_ && saveList(error);
        if (wordList_ && !saved)
            common::showMessage(QStringLiteral("在保存动态数据时出错，你将不能使用查询功能:") + error,
                                common::MsgIcon::Information);
        finishPage(page, pass, saved, progress.outline);
        // For step 6, element 3 and token 12, the text reads "Step 6-3--12---" followed by the
        // exception's message.
        ErrorStr_ = QStringLiteral("在数据输出时出错：Step ") + QString::number(progress.step) + u'-' +
                    QString::number(progress.element) + QStringLiteral("--") + QString::number(progress.token) +
                    QStringLiteral("---") + QString::fromLocal8Bit(e.what());
        return true;
    }
}

bool clsTamsynTransLate::Search(const QString& spWord, const QString& spXMLPath, bool /*bFlag*/) {
    // A new document replaces the one a previous search opened, even when this search fails its
    // checks.
    oXMLDoc = std::make_unique<XmlDocument>();
    const QFileInfo file(spXMLPath);
    QString error;
    if (!file.isFile()) {
        ErrorStr_ = QStringLiteral("指定的词汇数据有错误,不能查询.");
    } else if (file.size() == 0) {
        ErrorStr_ = QStringLiteral("没有找到网页中的词汇数据,请刷新后重新生成再查.");
    } else if (!oXMLDoc->load(spXMLPath, error)) {
        ErrorStr_ = QStringLiteral("在读词汇数据时出错.") + error;
    } else {
        QString refused;
        // ErrorStr_ changes only when the selection fails with a reason. A failure without a
        // reason leaves the previous text.
        if (!oXMLDoc->selectFirst(spWord, refused) && !refused.isEmpty()) ErrorStr_ = refused;
    }
    common::showMessage(QStringLiteral("Exit"));
    return false;
}

// The result of startDetached is discarded, so a missing speaker goes unreported.
void clsTamsynTransLate::Speak(const QString& spString) {
    // A leading space keeps a text that starts with "-" from being read as an option.
    QProcess::startDetached(QStringLiteral("espeak-ng"), {u' ' + spString});
}
