#pragma once
// The string index of a word library: a balanced tree of GUIDs ordered by their values,
// lower-cased. It holds no texts; its owner answers for them.
#include "BalancedTree.h"
#include "ExactMatchTable.h"
#include "KeyFold.h"
#include "orvoWord.h"

#include <functional>
#include <string>
#include <vector>

class clsTreeIndexEvents {
public:
    virtual ~clsTreeIndexEvents() = default;
    // Store a new value: lIndex := its GUID, lRtn := enAddOK, or enActionFaile.
    virtual void AddNewValue(const QString& sValue, int32_t lFixId, int32_t& lRtn, int32_t& lIndex) = 0;
    virtual QString GetValue(int32_t lGuid) = 0;
    // The value of a GUID for comparing; `scratch` may hold the bytes the answer points to.
    virtual SlotKey SearchGetValue(bool bFullMatch, int32_t lGuid, std::string& scratch) = 0;
    // varValue < value of lGuid; leaves bRtn alone when either side is blank.
    virtual void Small(const FoldedText& varValue, int32_t lGuid, bool& bRtn) = 0;
};

class clsTreeIndex : public BalancedTree {
public:
    explicit clsTreeIndex(clsTreeIndexEvents* owner = nullptr) : owner_(owner) {}
    void setOwner(clsTreeIndexEvents* owner) { owner_ = owner; }

    int AVL_Insert(const QString& lNewValue, int32_t lFixId, int32_t lpIndex = 0);
    // 0 = empty tree, -1 = not found, else the node number (its GUID when pbGetFixID).
    int32_t Search(const QString& vFindValue, bool pbGetFixID);
    int32_t Find(const QString& vFindValue, bool pbGetFixID);  // always the node number
    // The word whose value equals the text (already trimmed; folded here): node and GUID, or
    // node 0. The library's own exact search, without making a text or a collection.
    ExactMatchTable::Hit exactWord(const FoldedText& text);
    std::vector<int32_t> FindLeftInclude(const QString& vFindValue, bool pbGetFixID);
    // The same matches in the same order, each given as answer(node, GUID). The answers are asked
    // in value order, which for a library built from sorted words is the order in memory.
    std::vector<int32_t> FindLeftInclude(const QString& vFindValue, const std::function<int32_t(int32_t, int32_t)>& answer);
    std::vector<int32_t> FindRightInclude(const QString& vFindValue, bool pbGetFixID);
    std::vector<int32_t> FindInclude(const QString& vFindValue, bool pbGetFixID);
    QString Value(int32_t lIndex);
    // Builds the table of exact search now instead of at the first search. Only reads the
    // index, so it may run on another thread while nothing changes the index. With a cache
    // file, for the library whose content hashes to `library`, the table is read from it when
    // it is sound, and otherwise built and written there.
    void prepareExactSearch(const QString& cacheFile = {}, uint64_t library = 0);
    // Takes a table read ahead from a cache file; false when it was not made for this index.
    bool takeExactSearch(ExactMatchTable::Stored&& stored);
    int LoadData(const LibraryImage& image, int32_t lcount, int64_t lFileStart) override;

private:
    SlotKey key(int32_t node, std::string& scratch);
    // The values in order, each one's depth in the tree and whether it is a word, taken
    // from the tree itself. False when the links do not form one tree in value order (a
    // damaged file): the prefix search then walks the tree.
    bool prepareOrder();
    void forgetOrder();
    std::vector<int32_t> walkLeftInclude(const FoldedText& text, const std::function<int32_t(int32_t, int32_t)>& answer);
    std::vector<int32_t> scanAll(const QString& text, bool pbGetFixID, bool (*match)(std::string_view, const FoldedText&));

    clsTreeIndexEvents* owner_;
    ExactMatchTable exact_;
    enum class Order { Unknown, Sound, Damaged } order_ = Order::Unknown;
    std::vector<int32_t> sorted_;  // node numbers in value order
    std::vector<uint8_t> depth_;   // depth_[place]: the depth in the tree of the node there
    std::vector<bool> word_;       // word_[place]: a word, not a phrase
    // The folded values of every kFenceStep-th place, side by side: a prefix search bisects
    // these few, close together, before it fetches the values of the places between two.
    static constexpr std::size_t kFenceStep = 16;
    std::u16string fences_;
    std::vector<uint32_t> fenceEnds_;  // fenceEnds_[f]: where fence f ends in fences_
};
