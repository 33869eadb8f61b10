#pragma once
// The translator object: checks the trainer's word files, collects a page's text, writes each
// known word's short meaning after it, and leaves a word list and a search form.
#include "ClsINI.h"
#include "DomObject.h"
#include "HtmlPage.h"
#include "PageCollector.h"
#include "SpellingCache.h"
#include "TrainerSettings.h"
#include "WordFileCache.h"
#include "WordList.h"
#include "XmlDocument.h"
#include "cUser.h"
#include "cWordSearch.h"
#include "clsItem.h"
#include "wordclass/Tagger.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class clsTamsynTransLate {
public:
    clsTamsynTransLate();

    QString Verison() const { return QStringLiteral("1.0.2"); }
    QString ErrorStr() const { return ErrorStr_; }
    // Opens a saved word list and keeps the first node the XPath selects; always false.
    bool Search(const QString& spWord, const QString& spXMLPath, bool bFlag);
    bool TranslationAsTxt(DomObject* obj);
    bool TranslationAll(DomObject* obj);
    // Speaks through espeak-ng when it is installed; otherwise nothing happens.
    void Speak(const QString& spString);

    // Where the last request saved its word list, and the list the last search opened.
    QString wordListPath() const { return sXMLPath; }
    // The style sheet that word lists name.
    QString styleSheetPath() const { return sXSLPath; }
    const XmlDocument* searchedList() const { return oXMLDoc.get(); }
    // The time that names the word list file.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // The word files that come with the suite, which a system root without settings is set up
    // for on first use; empty: none.
    QString installedWordFolder = trainersettings::installedWordFolder();
    // Whether requests leave their diagnostic copies, novel.txt and novel.html of the trace
    // folder; a command that writes the translated page itself has no use for them.
    bool keepsTraces = true;
    // Lookup through the stem cascade in the word files as the last output pass checked them;
    // empty when no stem is known.
    std::vector<cAWord> lookUp(const QString& token) const;

private:
    using Pass = PageCollector::Pass;
    struct Progress;
    using Spelling = SpellingCache::Spelling;
    static Spelling metAgain(const QString& spelling, const clsItem& item);

    bool request(DomObject* obj, Pass pass);
    bool CheckWordLibrary(HtmlPage& page);
    bool outputAll(HtmlPage& page, const std::vector<HtmlPage::Node>& list);
    bool combinedPass(HtmlPage& page);
    bool outputPass(HtmlPage& page, Pass pass, Progress& progress, const std::function<void()>& translate);
    void startOutput(HtmlPage& page);
    void TranslateElement(HtmlPage& page, HtmlPage::Node node, Pass pass, Progress& progress, bool reportTokens);
    bool saveWordList();
    // Saves under sXMLPath, a name this request made its own on its first save.
    bool saveList(QString& error);
    bool finishPage(HtmlPage& page, Pass pass, bool saved, const QString& outline);

    std::unique_ptr<WordList> wordList_;  // grows over the requests of this object
    std::unique_ptr<XmlDocument> oXMLDoc;
    QHash<QString, clsItem> colWordCache;
    SpellingCache spellingCache_;
    QString sIniFile, sSystemLibrary, sSystemRoot, sXMLPath, sXSLPath;
    bool xmlPathClaimed_ = false;
    cUser oUser;
    std::unique_ptr<cWordSearch> oWordSearch;
    ClsINI oIni;
    QString ErrorStr_;
    // The word files' paths from the system library, read once per request.
    QString mainIndex_, meaningIndex_, wordIndex_, meaningFile_, wordFile_;
    WordRecords taggerBytes_;  // the word class file, which tagger_ reads in place
    std::optional<wordclass::Tagger> tagger_;
    wordclass::Tagger::Entries taggerEntries_;  // kept from one element of the page to the next
    bool taggerRead_ = false;
};
