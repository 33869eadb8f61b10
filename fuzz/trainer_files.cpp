// The trainer's system library file and its five word files, as the translator reads them. The
// input holds the six files in the order of kFiles, each ended by kSeparator (a missing one is
// empty); each of a few words is then looked up in every match mode.
#include "FuzzSupport.h"
#include "cUser.h"
#include "cWordSearch.h"

#include <array>

namespace {

constexpr QByteArrayView kSeparator = "\n--next trainer file--\n";
constexpr std::array kFiles = {"System.mdb",  "wordEnglish.orvo", "wordChinese.orvo",
                               "mIndex.orvo", "eIndex.orvo",      "cIndex.orvo"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArrayView rest(data, qsizetype(size));
    std::array<QString, kFiles.size()> paths;
    for (size_t i = 0; i < kFiles.size(); ++i) {
        const qsizetype end = rest.indexOf(kSeparator);
        paths[i] = fuzz::writeFile(QLatin1String(kFiles[i]), end < 0 ? rest : rest.first(end));
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + kSeparator.size());
    }
    cUser user(fuzz::folder().path());
    if (user.LoadUserDefine(paths[0])) {
        // The paths it names are only read as text: following them could open any file.
        (void)user.sDBEnglish();
        (void)user.users();
    }
    cWordSearch search;
    for (MatchMode mode : {MatchMode::Exact, MatchMode::Prefix, MatchMode::Contains, MatchMode::Suffix}) {
        search.epEnum = mode;
        for (const char* word : {"the", "cats", "b", "happiest"})
            (void)search.FindWordByOnlyAEnglish(QLatin1String(word), QString(), paths[3], paths[5], paths[4], paths[2],
                                                paths[1]);
    }
    return 0;
}
