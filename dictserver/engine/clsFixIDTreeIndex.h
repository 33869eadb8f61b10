#pragma once
// The FixID index of a word library: the same balanced tree, keyed by the FixID stored in
// each GUID's slot. Its owner answers for the FixIDs.
#include "BalancedTree.h"

#include <optional>

class clsFixIDTreeIndexEvents {
public:
    virtual ~clsFixIDTreeIndexEvents() = default;
    virtual int32_t GetValue(int32_t lGuid) = 0;          // the FixID of a GUID
    virtual int32_t SearchGetValue(bool bFullMatch, int32_t lGuid) = 0;
    // FixID of varValue < FixID of lGuid (both GUIDs); leaves bRtn alone when one is not > 0.
    virtual void Small(int32_t varValue, int32_t lGuid, bool& bRtn) = 0;
};

class clsFixIDTreeIndex : public BalancedTree {
public:
    explicit clsFixIDTreeIndex(clsFixIDTreeIndexEvents* owner = nullptr) : owner_(owner) {}
    void setOwner(clsFixIDTreeIndexEvents* owner) { owner_ = owner; }

    // lNewValue is the FixID, lGuid the GUID already stored for it. 1 added, 0 present.
    int AVL_Insert(int32_t lNewValue, int32_t lGuid, int32_t lpIndex = 0);
    // 0 = empty tree, -1 = not found, else the GUID that carries the FixID.
    int32_t Find(int32_t vFindValue);
    int32_t Search(int32_t vFindValue) { return Find(vFindValue); }
    // The FixID of node lIndex, or nothing outside 1..N.
    std::optional<int32_t> Value(int32_t lIndex);
    int32_t LeftIndex(int32_t lIndex) const;
    int32_t RightIndex(int32_t lIndex) const;
    int CopyToNewTree(clsFixIDTreeIndex&) { return 0; }

private:
    clsFixIDTreeIndexEvents* owner_;
};
