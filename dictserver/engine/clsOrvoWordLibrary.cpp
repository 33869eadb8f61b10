/*
 * Joins a clsHeadList block store and its two tree indexes, one ordered by text and one by FixID,
 * into a word library. The constructor takes both indexes from the list and sets their callback
 * owners: this object for the text index, fixAnswers_ for the FixID index. Building a library goes
 * CreateDB, AddNew, Save("-"), and loading goes LoadData. An optional background task builds the
 * exact-search table, and members that search or change the library first wait for it through
 * searchReady.
 */
#include "clsOrvoWordLibrary.h"

#include "common/BusyTick.h"
#include "common/MessageBox.h"
#include "common/TextRules.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using common::busyTick;

clsOrvoWordLibrary::clsOrvoWordLibrary() {
    list_.setEvents(this);
    LoadTreeIndex(list_.stringIndex());
    LoadFixIDTreeIndex(list_.fixIndex());
}

// Waiting here keeps the background task from touching strings_ and list_ after they are
// destroyed.
clsOrvoWordLibrary::~clsOrvoWordLibrary() { searchReady(); }

namespace {
// The exact-search table of the library whose content hashes to `library`, in a cache folder.
QString exactTableFile(const QString& cacheFolder, uint64_t library) {
    // The name is the checksum written as 16 lower-case hex digits padded with zeros, plus
    // ".exact"; checksum 0x1F gives "000000000000001f.exact".
    return QDir(cacheFolder).filePath(QStringLiteral("%1.exact").arg(library, 16, 16, QLatin1Char('0')));
}
}  // namespace

void clsOrvoWordLibrary::PrepareSearch(const QString& cacheFolder) {
    // An earlier preparation is finished first, so at most one task runs at a time and preparing_
    // is never replaced while it is still valid.
    searchReady();
    // With no folder or an empty image, the table is built without any cache file, since the file
    // name comes from the image checksum.
    const bool cached = !cacheFolder.isEmpty() && list_.image().size() > 0;
    // The task captures this, so the object must outlive it; the destructor's searchReady waits
    // for it.
    preparing_ = std::async(std::launch::async, [this, cached, cacheFolder] {
        if (!cached) return strings_->prepareExactSearch();
        const uint64_t library = list_.image().checksum();
        strings_->prepareExactSearch(exactTableFile(cacheFolder, library), library);
    });
}

void clsOrvoWordLibrary::searchReady() {
    if (preparing_.valid()) preparing_.get();
}

void clsOrvoWordLibrary::LoadTreeIndex(clsTreeIndex& objTreeindex) {
    strings_ = &objTreeindex;
    strings_->setOwner(this);
}

void clsOrvoWordLibrary::LoadFixIDTreeIndex(clsFixIDTreeIndex& objTreeindex) {
    fixids_ = &objTreeindex;
    fixids_->setOwner(&fixAnswers_);
}

// ---- answers to the indexes ----

void clsOrvoWordLibrary::AddNewValue(const QString& sValue, int32_t lFixId, int32_t& lRtn, int32_t& lIndex) {
    lIndex = list_.AddNew(sValue, lFixId);
    // Only a positive node number from the list counts as enAddOK; zero or a negative index
    // reports enActionFaile.
    lRtn = lIndex > 0 ? enAddOK : enActionFaile;
}

QString clsOrvoWordLibrary::GetValue(int32_t lGuid) { return list_.Value(lGuid); }

SlotKey clsOrvoWordLibrary::SearchGetValue(bool, int32_t lGuid, std::string& scratch) {
    return list_.slotKey(lGuid, scratch);
}

void clsOrvoWordLibrary::Small(const FoldedText& varValue, int32_t lGuid, bool& bRtn) {
    std::string scratch;
    const SlotKey b = list_.slotKey(lGuid, scratch);
    // On an empty probe or a missing key a message is shown and bRtn keeps whatever the caller
    // set.
    if (varValue.empty() || b.bytes.empty()) {
        common::showMessage(QStringLiteral("Small Error:") + QStringView(varValue.units()).toString());
        return;
    }
    // bRtn is true when the stored key at lGuid sorts after the probe, that is, when the probe is
    // the smaller.
    bRtn = keyfold::compare(b.bytes, varValue) > 0;
}

void clsOrvoWordLibrary::FixIDAnswers::Small(int32_t varValue, int32_t lGuid, bool& bRtn) {
    // varValue is a guid here, like lGuid; the FixIDs stored at both are compared. A non-positive
    // FixID on either side leaves bRtn unchanged.
    const int32_t a = list_.fixid(varValue), b = list_.fixid(lGuid);
    if (a <= 0 || b <= 0) {
        common::showMessage(QStringLiteral("Small Error:") + QString::number(varValue));
        return;
    }
    bRtn = a < b;
}

// ---- members ----

int32_t clsOrvoWordLibrary::Count() const { return strings_->Count(); }

QString clsOrvoWordLibrary::Value(int32_t linnerIndex) {
    busyTick(1);
    return strings_->Value(linnerIndex);
}

QString clsOrvoWordLibrary::Version() const { return list_.getVersion().toXMl(); }

int clsOrvoWordLibrary::AddNew(const QString& sValue, int32_t lFixId) {
    // Waits for any background table build, because inserting changes the tree that build is
    // reading.
    searchReady();
    busyTick(1);
    if (lFixId <= 0) {
        if (Error) Error(QStringLiteral("FixID is small zero.Error,Please ReAdd."));
        return enInsertError;
    }
    // A FixID already in the FixID index is refused before the text is inserted, which keeps each
    // FixID filed once.
    if (fixids_->Find(lFixId) > 0) return enInsertExist;
    const int r = strings_->AVL_Insert(sValue, lFixId);
    // Any result other than 1 from the text index is passed back unchanged, and the FixID index is
    // not touched.
    if (r != 1) return r;
    // The new node is the last one, numbered Count(), so its guid is taken from there and filed
    // under the FixID.
    fixids_->AVL_Insert(lFixId, strings_->NodeGuID(strings_->Count()));
    return enInsertOK;
}

int clsOrvoWordLibrary::CreateDB(const QString& spFileName, const clsVersion& oVersion, int LibraryType,
                                 QString& spError) {
    searchReady();
    busyTick(1);
    if (LibraryType == 0) {
        common::showMessage(QStringLiteral("must Set LibraryType for Create DB."));
        return -1;
    }
    clsVersion header = oVersion;
    header.setUseState(uint8_t(LibraryType));
    if (common::trimSpaces(spFileName).isEmpty()) return -1;
    // The file is replaced only when the library is saved, so a build that fails half way
    // leaves the previous library as it was. Check now that it can be written at all.
    QSaveFile probe(spFileName);
    if (!probe.open(QIODevice::WriteOnly)) {
        spError = probe.errorString();
        return -1;
    }
    // The probe is discarded, so the existing file stays untouched until Save commits.
    probe.cancelWriting();
    list_.Clear(header);
    fileName_ = spFileName;
    // Only a created library is writable; load clears writable_, so Save refuses a library opened
    // by LoadData.
    writable_ = true;
    return 1;
}

int clsOrvoWordLibrary::loadable(const QString& spFileName, QString& spError) {
    searchReady();
    busyTick(1);
    if (common::trimSpaces(spFileName).isEmpty()) return -1;
    if (!QFileInfo::exists(spFileName)) {
        spError = spFileName + QStringLiteral(" 文件不存在。");
        return -1;
    }
    // A name lacking either "language" or ".lib" gives 0, and LoadData returns that 0 without
    // reading the file.
    if (!spFileName.contains(QLatin1String("language")) || !spFileName.contains(QLatin1String(".lib"))) return 0;
    busyTick(1);
    return 1;
}

int clsOrvoWordLibrary::LoadData(const QString& spFileName, QString& spError) {
    if (const int r = loadable(spFileName, spError); r != 1) return r;
    LibraryImage image;
    if (!image.read(spFileName, spError)) return -1;
    return load(spFileName, image);
}

clsOrvoWordLibrary::File clsOrvoWordLibrary::readFile(const QString& spFileName, const QString& cacheFolder) {
    File file;
    file.read = file.image.read(spFileName, file.error);
    if (file.read && !cacheFolder.isEmpty() && file.image.size() > 0)
        file.exact = ExactMatchTable::read(exactTableFile(cacheFolder, file.image.checksum()), file.image.checksum());
    return file;
}

int clsOrvoWordLibrary::LoadData(const QString& spFileName, File&& file, QString& spError) {
    if (const int r = loadable(spFileName, spError); r != 1) return r;
    if (!file.read) {
        spError = file.error;
        return -1;
    }
    const int r = load(spFileName, file.image);
    // The cached table is handed over only after a successful load, so the index already holds the
    // loaded nodes when it takes the table.
    if (r == 1 && file.exact) strings_->takeExactSearch(std::move(*file.exact));
    return r;
}

int clsOrvoWordLibrary::load(const QString& spFileName, const LibraryImage& image) {
    list_.Clear(clsVersion());
    fileName_ = spFileName;
    writable_ = false;
    // A header that fails to load gives 0 with the list left cleared, and node data is read only
    // when the header reports buffers.
    if (list_.getVersion().LoadData(image, 1) != 1) return 0;
    if (list_.getVersion().lBuffCount() > 0) list_.LoadData(image);
    return 1;
}

int clsOrvoWordLibrary::Save(const QString& spFileName) {
    // Only the literal "-" means the current file; any other name, or no current file, writes
    // nothing. Every path returns 0, so failures are reported only through messages.
    if (spFileName != QLatin1String("-") || fileName_.isEmpty()) return 0;
    busyTick(1);
    if (!writable_) {
        common::showMessage(fileName_ + QStringLiteral(": the library was opened for reading and cannot be written."));
        return 0;
    }
    QByteArray bytes;
    list_.Save(bytes);
    QSaveFile file(fileName_);
    // QSaveFile writes to a temporary file and replaces fileName_ only on commit, so a short write
    // or a failed commit leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        common::showMessage(fileName_ + QStringLiteral(": ") + file.errorString());
    return 0;
}

std::vector<int32_t> clsOrvoWordLibrary::ChangeToFixID(const std::vector<int32_t>& ocoll, bool pbGetFixID) {
    busyTick(1);
    std::vector<int32_t> out;
    out.reserve(ocoll.size());
    for (int32_t item : ocoll) {
        // With pbGetFixID the items are already guids; otherwise they are node numbers that are
        // mapped to guids first. Entries without a positive FixID are dropped, so the result can
        // be shorter than the input.
        const int32_t f = list_.fixid(pbGetFixID ? item : strings_->NodeGuID(item));
        if (f > 0) out.push_back(f);
    }
    return out;
}

bool clsOrvoWordLibrary::searchable(int eSearchMatch) {
    searchReady();
    busyTick(1);
    // Chinese libraries answer every match mode, and English ones answer only full-match and
    // whole-word searches. Any other type shows a message and refuses: Find returns nullopt and
    // FindForFullMatch returns 0.
    switch (LibraryType()) {
    case enumChinese:
        return true;
    case enumEnglish:
        return eSearchMatch == enumFullMatch || eSearchMatch == enumOnlyWord;
    default:
        common::showMessage(QStringLiteral("Need Add Process Library Code."));
        return false;
    }
}

ExactMatchTable::Hit clsOrvoWordLibrary::exactWord(const QString& sValue) {
    // Leading and trailing spaces are cut before folding, so "  apple " is looked up as "apple".
    QStringView text(sValue);
    while (!text.isEmpty() && text.front() == u' ') text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    return strings_->exactWord(FoldedText(text));
}

std::optional<std::vector<int32_t>> clsOrvoWordLibrary::Find(const QString& sValue, int tSearch, int eSearchMatch,
                                                            bool pbGetFixID) {
    if (!searchable(eSearchMatch)) return std::nullopt;
    if (tSearch == enumEqu) {
        const ExactMatchTable::Hit hit = exactWord(sValue);
        // An exact search gives at most one FixID, and a miss gives an empty vector rather than
        // nullopt.
        return hit.node ? std::vector<int32_t>{list_.fixid(hit.guid)} : std::vector<int32_t>{};
    }
    // The other search kinds use the trimmed, lower-cased text.
    const QString text = common::lowerCase(common::trimSpaces(sValue));
    switch (tSearch) {
    case enumLeftInclude: {
        // The FixIDs are read while the matches are met in value order, not afterwards in the
        // walk's order, which jumps about the library.
        std::vector<int32_t> ids =
            strings_->FindLeftInclude(text, [this](int32_t, int32_t guid) { return list_.fixid(guid); });
        busyTick(1);  // as ChangeToFixID
        // pbGetFixID is not consulted in this branch, because the callback always yields FixIDs;
        // entries without a positive FixID are dropped.
        std::erase_if(ids, [](int32_t f) { return f <= 0; });
        return ids;
    }
    case enumRightInclude:
        return ChangeToFixID(strings_->FindRightInclude(text, pbGetFixID), pbGetFixID);
    case enumInclude:
        return ChangeToFixID(strings_->FindInclude(text, pbGetFixID), pbGetFixID);
    // An unknown search kind gives an empty collection, not nullopt.
    default:
        return std::vector<int32_t>{};
    }
}

int32_t clsOrvoWordLibrary::FindForFullMatch(const QString& sValue, bool) {
    busyTick(1);
    if (!searchable(enumFullMatch)) return 0;
    const ExactMatchTable::Hit hit = exactWord(sValue);
    return hit.node ? list_.fixid(hit.guid) : 0;
}

int32_t clsOrvoWordLibrary::getFixID(int32_t iIndex) { return list_.fixid(strings_->NodeGuID(iIndex)); }

void clsOrvoWordLibrary::SetLibraryType(int tType) {
    // The type can change only while the library is empty; once it has entries the call does
    // nothing.
    if (Count() == 0) list_.getVersion().setUseState(uint8_t(tType));
}

int32_t clsOrvoWordLibrary::LibraryType() const { return list_.getVersion().UseState(); }

int32_t clsOrvoWordLibrary::RootID() const { return strings_->lRootID(); }

int32_t clsOrvoWordLibrary::LeftChieldID(int32_t lIndex) {
    busyTick(1);
    return strings_->LeftChieldID(lIndex);
}

int32_t clsOrvoWordLibrary::RightChieldID(int32_t lIndex) {
    busyTick(1);
    return strings_->RightChieldID(lIndex);
}

QString clsOrvoWordLibrary::TreeNodeValue(int32_t linnerIndex) { return Value(linnerIndex); }

QString clsOrvoWordLibrary::getValueByFixid(int32_t lpFixIndex) {
    busyTick(1);
    const int32_t guid = fixids_->Find(lpFixIndex);
    // fixids_->Find gives a guid, and a non-positive one means the FixID is absent, which yields
    // an empty string.
    return guid > 0 ? list_.Value(guid) : QString();
}

// Looks for a base form by stripping suffixes in a fixed order and returns the FixID of the first
// form in the library, or 0. For "studies", the 's' rule tries "studie", the 'es' rule tries
// "studi", and the 'ies' rule tries "studi" and then "study".
int32_t clsOrvoWordLibrary::FindWordExpand(const QString& sTxtEng) {
    const QString& w = sTxtEng;
    const qsizetype L = w.size();
    auto ends = [&](const char* suffix) { return w.endsWith(QLatin1String(suffix), Qt::CaseInsensitive); };
    auto cut = [&](qsizetype n) { return w.left(L - n); };
    int32_t found = 0;
    // Tries the forms in order; true once one of them is in the library.
    auto tryForms = [&](std::initializer_list<QString> forms) {
        for (const QString& f : forms)
            if ((found = FindForFullMatch(common::lowerCase(f), false)) != 0) return true;
        return false;
    };

    if (L > 2 && ends("s") && tryForms({cut(1)})) return found;
    // The text before the first apostrophe at index 1 or later is tried, so "John's" is looked up
    // as "john".
    if (const qsizetype apostrophe = w.indexOf(QLatin1Char('\''), 1); apostrophe >= 1 && tryForms({w.left(apostrophe)}))
        return found;
    if (L > 3 && ends("es") && tryForms({cut(2)})) return found;
    if (L > 3 && ends("ly") && tryForms({cut(2)})) return found;
    if (L > 5 && ends("ment") && tryForms({cut(4)})) return found;
    if (L > 5 && ends("ily") && tryForms({cut(3), cut(3) + u'y'})) return found;
    if (L > 5 && ends("ies") && tryForms({cut(3), cut(3) + u'y'})) return found;
    if (L > 5 && ends("ing") && tryForms({cut(3), cut(3) + u'e'})) return found;
    if (L > 3 && ends("ed")) {
        const QString base = cut(2);
        if (tryForms({base, base + u'e'})) return found;
        const bool doubled = base.size() >= 2 && common::lowerUnit(base.back().unicode()) ==
                                                     common::lowerUnit(base[base.size() - 2].unicode());
        // Undoes a doubled last letter once the plain and "e" forms fail. For "stopped", "stopp"
        // and "stoppe" miss and then "stop" is tried.
        if (L > 5 && doubled && tryForms({base.chopped(1)})) return found;
    }
    // Runs only when every earlier rule missed; for "carried" the 'ed' rule tries "carri" and
    // "carrie", and then this rule tries "carry".
    if (L > 5 && ends("ied") && tryForms({cut(3) + u'y'})) return found;
    return 0;
}
