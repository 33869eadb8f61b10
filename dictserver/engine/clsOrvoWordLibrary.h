#pragma once
// A word library as the rest of the system uses it: build one (CreateDB, AddNew, Save("-")),
// or load one (LoadData) and look values up by text, node number or FixID.
#include "clsHeadList.h"
#include "dictserver/engine/ServerEnums.h"

#include <QString>
#include <functional>
#include <future>
#include <optional>
#include <vector>

class clsOrvoWordLibrary : private clsHeadListEvents, private clsTreeIndexEvents {
public:
    clsOrvoWordLibrary();
    ~clsOrvoWordLibrary() override;

    int32_t Count() const;
    QString Value(int32_t linnerIndex);
    QString Version() const;
    int AddNew(const QString& sValue, int32_t lFixId);
    int CreateDB(const QString& spFileName, const clsVersion& oVersion, int LibraryType, QString& spError);
    int LoadData(const QString& spFileName, QString& spError);
    // A library file's bytes, read on any thread: a server reads its libraries side by side.
    // With a cache folder, the library's exact-search table is read from there too when it is
    // sound (see PrepareSearch).
    struct File {
        LibraryImage image;
        bool read = false;
        QString error;
        std::optional<ExactMatchTable::Stored> exact;
    };
    static File readFile(const QString& spFileName, const QString& cacheFolder = {});
    // LoadData with the file already read by readFile.
    int LoadData(const QString& spFileName, File&& file, QString& spError);
    int Save(const QString& spFileName);
    std::vector<int32_t> ChangeToFixID(const std::vector<int32_t>& ocoll, bool pbGetFixID);
    // Nothing (no collection at all) when the library cannot answer this kind of search.
    std::optional<std::vector<int32_t>> Find(const QString& sValue, int tSearch, int eSearchMatch, bool pbGetFixID);
    int32_t FindForFullMatch(const QString& sValue, bool bRetGuid);
    int32_t getFixID(int32_t iIndex);
    void SetLibraryType(int tType);
    int32_t LibraryType() const;
    int32_t RootID() const;
    int32_t LeftChieldID(int32_t lIndex);
    int32_t RightChieldID(int32_t lIndex);
    QString TreeNodeValue(int32_t linnerIndex);
    QString getValueByFixid(int32_t lpFixIndex);
    int32_t FindWordExpand(const QString& sTxtEng);
    // Builds the exact-search table on another thread, ahead of the first search. Members that
    // search or change the library wait for it; reading values goes on meanwhile. With a cache
    // folder, a loaded library's table is kept there in a file named after the library's content
    // and read from it at the next start when it is sound.
    void PrepareSearch(const QString& cacheFolder = {});

    // Raised by AddNew when it refuses a FixID.
    std::function<void(const QString& sErrMsg)> Error;

    // The file that Save writes: the one last created or loaded; "" before either.
    const QString& fileName() const { return fileName_; }

    // For tools that inspect a library.
    clsHeadList& blockList() { return list_; }

private:
    void LoadTreeIndex(clsTreeIndex& objTreeindex) override;
    void LoadFixIDTreeIndex(clsFixIDTreeIndex& objTreeindex) override;

    void AddNewValue(const QString& sValue, int32_t lFixId, int32_t& lRtn, int32_t& lIndex) override;
    QString GetValue(int32_t lGuid) override;
    SlotKey SearchGetValue(bool bFullMatch, int32_t lGuid, std::string& scratch) override;
    void Small(const FoldedText& varValue, int32_t lGuid, bool& bRtn) override;

    // The FixID index asks for FixIDs where the string index asks for texts.
    class FixIDAnswers : public clsFixIDTreeIndexEvents {
    public:
        explicit FixIDAnswers(clsHeadList& list) : list_(list) {}
        int32_t GetValue(int32_t lGuid) override { return list_.fixid(lGuid); }
        int32_t SearchGetValue(bool, int32_t lGuid) override { return list_.fixid(lGuid); }
        void Small(int32_t varValue, int32_t lGuid, bool& bRtn) override;
    private:
        clsHeadList& list_;
    };

    // Find's first step: the busy tick, and whether this library answers the match mode.
    bool searchable(int eSearchMatch);
    // The word equal to the text, trimmed and folded here.
    ExactMatchTable::Hit exactWord(const QString& sValue);

    // 1 when the name may be loaded; else LoadData's answer.
    int loadable(const QString& spFileName, QString& spError);
    int load(const QString& spFileName, const LibraryImage& image);

    clsHeadList list_;
    FixIDAnswers fixAnswers_{list_};
    clsTreeIndex* strings_ = nullptr;
    clsFixIDTreeIndex* fixids_ = nullptr;
    QString fileName_;
    bool writable_ = false;
    std::future<void> preparing_;
    void searchReady();
};
