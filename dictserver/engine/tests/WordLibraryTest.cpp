// The library object: building, loading, searching, base forms.
#include "LibraryFixture.h"

#include "common/MessageBox.h"

namespace {

using WordLibrary = LibraryFixture;

TEST_F(WordLibrary, AddNewRefusesRepeatsAndBadFixIDs) {
    clsOrvoWordLibrary lib;
    QStringList errors;
    lib.Error = [&](const QString& e) { errors << e; };
    // "apple" with FixID 7 is the first entry, so it goes in; every following call is measured
    // against it.
    EXPECT_EQ(lib.AddNew(QStringLiteral("apple"), 7), enInsertOK);
    // The repeat check ignores case, so "Apple" counts as the stored "apple" and FixID 8 stays
    // unused, as the later lookup of 8 confirms.
    EXPECT_EQ(lib.AddNew(QStringLiteral("Apple"), 8), enInsertExist);
    // A FixID already held by another value is refused as a repeat too, even though the text is
    // new.
    EXPECT_EQ(lib.AddNew(QStringLiteral("pear"), 7), enInsertExist);
    // A zero FixID is the one refusal that reports through the Error callback and answers
    // enInsertError rather than enInsertExist.
    EXPECT_EQ(lib.AddNew(QStringLiteral("pear"), 0), enInsertError);
    EXPECT_EQ(lib.AddNew(QStringLiteral("   "), 9), enInsertExist);  // blank: nothing to order by
    // Only the zero FixID produced a message; repeats and blanks are refused silently.
    EXPECT_EQ(errors, QStringList({"FixID is small zero.Error,Please ReAdd."}));
    EXPECT_EQ(lib.Count(), 1);
    EXPECT_EQ(lib.getValueByFixid(8), QString());
    // Both "pear" and FixID 8 are still free after the refusals, so none of them left a partial
    // entry behind.
    EXPECT_EQ(lib.AddNew(QStringLiteral("pear"), 8), enInsertOK);
}

TEST_F(WordLibrary, LoadedLibraryAnswersEveryKindOfLookup) {
    const QString file = build({{u"book", 11}, {u"books", 12}, {u"bookcase", 13}, {u"New York", 14}, {u"look", 15}});
    clsOrvoWordLibrary lib;
    QString err;
    // LoadData answers 1 for a library it loaded.
    ASSERT_EQ(lib.LoadData(file, err), 1);
    EXPECT_EQ(lib.Count(), 5);
    EXPECT_EQ(lib.LibraryType(), enumEnglish);
    // Full match trims surrounding spaces and ignores case: "  Book " finds 11.
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("  Book "), false), 11);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("new york"), false), 0);  // phrases are not words
    // The phrase is stored and reachable by its FixID even though full match passes it over.
    EXPECT_EQ(lib.getValueByFixid(14), QStringLiteral("New York"));
    // An unknown FixID answers an empty string, not an error.
    EXPECT_EQ(lib.getValueByFixid(99), QString());

    struct Case {
        int search;
        const char* text;
        // Sorted so the check does not depend on the order Find returns.
        std::vector<int32_t> fixIds;  // sorted
    };
    // Equal ignores case; left include is a prefix ("book" gives book, books, bookcase); right
    // include a suffix ("ook" gives book and look, not books); include a substring. Search kind 7
    // is no known kind and answers an empty list that still has a value.
    const Case cases[] = {
        {enumEqu, "BOOK", {11}},
        {enumEqu, "boo", {}},
        {enumLeftInclude, "book", {11, 12, 13}},
        {enumRightInclude, "ook", {11, 15}},
        {enumInclude, "oo", {11, 12, 13, 15}},
        {7, "book", {}},
    };
    for (const Case& c : cases) {
        // The answer must be the same whichever way the last flag is set.
        for (bool byGuid : {false, true}) {
            auto found = lib.Find(QString::fromUtf8(c.text), c.search, enumFullMatch, byGuid);
            ASSERT_TRUE(found.has_value());
            std::sort(found->begin(), found->end());
            EXPECT_EQ(*found, c.fixIds) << c.search << " " << c.text << " " << byGuid;
        }
    }
    // Match mode 2 yields no value at all, which is distinct from an empty list.
    EXPECT_FALSE(lib.Find(QStringLiteral("book"), enumEqu, 2, false).has_value());
    // 1 and 2 become 11 and 12, while 99 matches nothing and is dropped, so the result can be
    // shorter than the input.
    EXPECT_EQ(lib.ChangeToFixID({1, 2, 99}, false), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(lib.getFixID(3), 13);
}

// The server prepares exact search on another thread right after loading; whatever comes
// first afterwards (a search, a new word, a reload) sees the finished table.
TEST_F(WordLibrary, SearchPreparedInTheBackgroundAnswersAsUsual) {
    const QString file = build({{u"book", 11}, {u"look", 15}, {u"cook", 16}});
    QString err;
    clsOrvoWordLibrary lib;
    ASSERT_EQ(lib.LoadData(file, err), 1);
    // The lookup right after must see the finished table, not a half-built one.
    lib.PrepareSearch();
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("Look"), false), 15);
    lib.PrepareSearch();
    // A value added while preparation may still run must land in the finished table, as the next
    // lookup shows.
    EXPECT_EQ(lib.AddNew(QStringLiteral("hook"), 17), enInsertOK);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("hook"), false), 17);
    lib.PrepareSearch();
    // Reloading during preparation replaces the data, so the earlier "hook" is gone afterwards.
    ASSERT_EQ(lib.LoadData(file, err), 1);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("hook"), false), 0);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("cook"), false), 16);
    // The library is destroyed with this preparation possibly pending, and the test must still end
    // cleanly.
    lib.PrepareSearch();  // and one left running when the library goes
}

TEST_F(WordLibrary, UnknownLibraryTypeCannotBeSearched) {
    // Messages shown while this presenter lives are collected for the check below.
    common::RecordingPresenter messages;
    clsOrvoWordLibrary lib;
    lib.AddNew(QStringLiteral("book"), 1);
    // Nothing is loaded and no type is set, so Find refuses with no value rather than an empty
    // list.
    EXPECT_FALSE(lib.Find(QStringLiteral("book"), enumEqu, enumFullMatch, false).has_value());
    EXPECT_EQ(messages.texts(), QStringList({"Need Add Process Library Code."}));
}

TEST_F(WordLibrary, ChineseLibraryMarksNoPhrases) {
    const QString file = build({{u"放弃", 1}, {u"纽约 市", 2}, {u"e.g. 例如", 3}}, enumChinese,
                               QStringLiteral("language2.lib"));
    clsOrvoWordLibrary lib;
    QString err;
    ASSERT_EQ(lib.LoadData(file, err), 1);
    // In a Chinese library a value with a space is found by full match, unlike the English phrase
    // earlier.
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("纽约 市"), false), 2);
    // Latin letters inside still compare without case.
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("E.G. 例如"), false), 3);
    auto found = lib.Find(QStringLiteral("放"), enumLeftInclude, 5, false);  // any match mode for Chinese
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, std::vector<int32_t>{1});
}

TEST_F(WordLibrary, LoadDataRefusals) {
    common::RecordingPresenter messages;
    clsOrvoWordLibrary lib;
    QString err;
    // An empty file name answers -1.
    EXPECT_EQ(lib.LoadData(QString(), err), -1);
    EXPECT_EQ(lib.LoadData(path(QStringLiteral("language9.lib")), err), -1);
    // The error text starts with the path that was asked for.
    EXPECT_EQ(err, path(QStringLiteral("language9.lib")) + QStringLiteral(" 文件不存在。"));
    const QString good = build({{u"book", 1}});
    QFile::copy(good, path(QStringLiteral("words.lib")));
    // The file's content is sound, yet the name alone makes LoadData answer 0.
    EXPECT_EQ(lib.LoadData(path(QStringLiteral("words.lib")), err), 0);
    // A refused load keeps no entries.
    EXPECT_EQ(lib.Count(), 0);
    // 600 bytes of 'x' are too short to hold a header, so the load answers 0 rather than -1.
    writeBytes(path(QStringLiteral("language3.lib")), QByteArray(600, 'x'));  // shorter than a header
    EXPECT_EQ(lib.LoadData(path(QStringLiteral("language3.lib")), err), 0);
    // None of these refusals shows a message; they report only through the return value and err.
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The server reads its library files on other threads and loads them afterwards: the same
// answers as a load that reads, the same refusals by name first, and a failed read refused
// with its reason.
TEST_F(WordLibrary, FileReadAheadLoadsAsLoadDataWould) {
    common::RecordingPresenter messages;
    const QString good = build({{u"book", 1}, {u"desk", 2}});
    clsOrvoWordLibrary lib;
    QString err;
    // readFile does the file reading up front; this LoadData overload takes its result instead of
    // reading itself.
    ASSERT_EQ(lib.LoadData(good, clsOrvoWordLibrary::readFile(good), err), 1);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("DESK"), false), 2);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("chair"), false), 0);

    QFile::copy(good, path(QStringLiteral("words.lib")));
    // A file already read is still refused by its name, answering 0 as the reading load does.
    EXPECT_EQ(lib.LoadData(path(QStringLiteral("words.lib")), clsOrvoWordLibrary::readFile(path(QStringLiteral("words.lib"))), err), 0);

    const QString folder = path(QStringLiteral("language4.lib"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Reading a folder fails, so the File carries read false and a reason.
    clsOrvoWordLibrary::File unread = clsOrvoWordLibrary::readFile(folder);
    EXPECT_FALSE(unread.read);
    const QString why = unread.error;
    // Cleared so that the equality below proves this call filled err.
    err.clear();
    // A failed read makes LoadData answer -1 and hands the read's reason on through err.
    EXPECT_EQ(lib.LoadData(folder, std::move(unread), err), -1);
    EXPECT_EQ(err, why);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A server keeps each library's exact-search table in its cache folder and reads it at the next
// start, with the library or after it. Whatever the folder holds, the answers are those of a
// table built afresh: a damaged cache is passed over and written again whole.
TEST_F(WordLibrary, CachedExactSearchAnswersAsABuiltOne) {
    common::RecordingPresenter messages;
    const QString file = build({{u"book", 1}, {u"Desk", 2}, {u"chair", 3}, {u"a lamp", 4}, {u"书", 5}});
    const QString cache = path(QStringLiteral("cache"));
    const std::vector<std::pair<QString, int32_t>> asked = {
        {QStringLiteral("book"), 1}, {QStringLiteral("DESK"), 2}, {QStringLiteral(" chair "), 3},
        {QStringLiteral("书"), 5}, {QStringLiteral("table"), 0}, {QStringLiteral("boo"), 0}};
    // Each pass loads the library both ways, prepares search with the cache folder and checks
    // every answer in asked, blanks and misses included.
    const auto answersAsBuilt = [&](const char* when) {
        for (const bool readAhead : {true, false}) {  // read ahead first: it meets the damage
            clsOrvoWordLibrary lib;
            QString err;
            if (readAhead) ASSERT_EQ(lib.LoadData(file, clsOrvoWordLibrary::readFile(file, cache), err), 1) << when;
            else ASSERT_EQ(lib.LoadData(file, err), 1) << when;
            lib.PrepareSearch(cache);
            for (const auto& [text, fixid] : asked)
                EXPECT_EQ(lib.FindForFullMatch(text, false), fixid)
                    << when << (readAhead ? " (read ahead) " : " ") << text.toStdString();
        }
    };
    const auto cacheFiles = [&] {
        return QDir(cache).entryList({QStringLiteral("*.exact")}, QDir::Files);
    };
    // The first pass finds no cache and must write exactly one .exact file.
    answersAsBuilt("no cache yet");
    ASSERT_EQ(cacheFiles().size(), 1);
    const QString cached = QDir(cache).filePath(cacheFiles().front());
    // The sound cache bytes are kept to compare with what is written after each damage.
    const QByteArray sound = bytesOf(cached);
    // This pass reads the table back from the cache.
    answersAsBuilt("from the cache");

    QByteArray damaged = sound;
    for (qsizetype i = 48; i < damaged.size(); ++i) damaged[i] = 0;  // every slot empty
    writeBytes(cached, damaged);
    answersAsBuilt("from an emptied cache");
    // Answers stay right, and the cache is rewritten to the very same bytes.
    EXPECT_EQ(bytesOf(cached), sound) << "the damaged cache is written again";
    // A cache cut to half its length is handled like the emptied one.
    writeBytes(cached, sound.left(sound.size() / 2));
    answersAsBuilt("from a cut cache");
    EXPECT_EQ(bytesOf(cached), sound);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(WordLibrary, CreateDBAndSave) {
    common::RecordingPresenter messages;
    clsOrvoWordLibrary lib;
    QString err;
    // Type 0 is refused with -1 and a message.
    EXPECT_EQ(lib.CreateDB(path(), clsVersion(), 0, err), -1);
    EXPECT_EQ(messages.texts(), QStringList({"must Set LibraryType for Create DB."}));
    // A blank file name is refused.
    EXPECT_EQ(lib.CreateDB(QStringLiteral("  "), clsVersion(), enumEnglish, err), -1);
    // A folder that does not exist is refused with a reason in err.
    EXPECT_EQ(lib.CreateDB(dir_.filePath(QStringLiteral("no/such/dir/language1.lib")), clsVersion(), enumEnglish, err), -1);
    EXPECT_FALSE(err.isEmpty());

    // Rebuilding over a library leaves the old one whole until the new one is saved.
    const QByteArray old = bytesOf(build({{u"book", 1}}));
    // CreateDB over an existing library answers 1 but leaves that file untouched.
    ASSERT_EQ(lib.CreateDB(path(), clsVersion(), enumEnglish, err), 1);
    lib.AddNew(QStringLiteral("desk"), 2);
    EXPECT_EQ(bytesOf(path()), old);
    // Any name but "-" answers 0 and writes nothing.
    EXPECT_EQ(lib.Save(QStringLiteral("other.lib")), 0);  // only "-" saves
    EXPECT_EQ(bytesOf(path()), old);
    // "-" writes to the path given to CreateDB.
    lib.Save(QStringLiteral("-"));
    clsOrvoWordLibrary reread;
    ASSERT_EQ(reread.LoadData(path(), err), 1);
    EXPECT_EQ(reread.FindForFullMatch(QStringLiteral("desk"), false), 2);
    // The saved file replaces the old library whole, so "book" is gone.
    EXPECT_EQ(reread.FindForFullMatch(QStringLiteral("book"), false), 0);

    // A loaded library is read-only: saving it reports and changes nothing.
    messages.clear();
    const QByteArray current = bytesOf(path());
    // One message, and the file's bytes are unchanged.
    reread.Save(QStringLiteral("-"));
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(bytesOf(path()), current);
}

TEST_F(WordLibrary, ValuesAddedToALoadedLibraryAreFound) {
    clsOrvoWordLibrary lib;
    QString err;
    ASSERT_EQ(lib.LoadData(build({{u"book", 1}, {u"desk", 2}}), err), 1);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("book"), false), 1);  // builds the exact-match table
    // Added after the table was built, the value must still reach it.
    EXPECT_EQ(lib.AddNew(QStringLiteral("Lamp"), 3), enInsertOK);
    // Found without regard to case, while its stored text keeps the case it was added with.
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("lamp"), false), 3);
    EXPECT_EQ(lib.getValueByFixid(3), QStringLiteral("Lamp"));
}

TEST_F(WordLibrary, FindWordExpandFindsTheBaseForm) {
    // Only the base forms are in the library; an English library answers whole-word lookups.
    clsOrvoWordLibrary lib;
    // Nothing is loaded, so the type is set directly; without one the library cannot be searched.
    lib.SetLibraryType(enumEnglish);
    const char* words[] = {"book", "box", "tom", "quick", "happy", "study", "make", "like", "stop", "agree", "state"};
    int32_t id = 0;
    // Each word gets the next id, 1 through 11.
    for (const char* w : words) ASSERT_EQ(lib.AddNew(QString::fromUtf8(w), ++id), enInsertOK) << w;
    auto idOf = [&](const char* w) { return lib.FindForFullMatch(QString::fromUtf8(w), false); };
    // Checking the base forms first means any failure below lies in FindWordExpand itself.
    for (const char* w : words) ASSERT_NE(idOf(w), 0) << w;
    struct Case {
        const char* inflected;
        const char* base;  // nullptr: nothing found
    };
    // The cases cover plural s and es, possessive 's, ly and ily, ies and ied to y, ing with a
    // dropped e, d after e, a doubled consonant, ed after ee and ment; the last row holds words
    // that reduce to nothing stored and bare endings.
    const Case cases[] = {
        {"books", "book"},   {"Boxes", "box"},      {"Tom's", "tom"},    {"quickly", "quick"},
        {"happily", "happy"}, {"studies", "study"}, {"making", "make"},   {"liked", "like"},
        {"stopped", "stop"}, {"studied", "study"},  {"agreed", "agree"},  {"statement", "state"},
        {"is", nullptr},     {"xyzzy", nullptr},    {"ed", nullptr},      {"'s", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lib.FindWordExpand(QString::fromUtf8(c.inflected)), c.base ? idOf(c.base) : 0) << c.inflected;
}

}  // namespace
