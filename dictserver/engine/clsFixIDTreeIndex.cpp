/*
 * Orders the balanced tree by FixID while its nodes store GUIDs. Every comparison asks the owner
 * for a GUID's FixID, so an owner must be set before inserting or searching.
 */
#include "clsFixIDTreeIndex.h"

int clsFixIDTreeIndex::AVL_Insert(int32_t lNewValue, int32_t lGuid, int32_t) {
    return insert(
        [&](int32_t guid) {
            int32_t key = owner_->GetValue(guid);
            return lNewValue < key ? -1 : lNewValue > key ? 1 : 0;
        },
        [&](int32_t guid) {
            // Starts false because Small leaves the flag alone when either GUID is not positive,
            // which then counts as not smaller.
            bool smaller = false;
            owner_->Small(lGuid, guid, smaller);
            return smaller;
        },
        [&] { return lGuid; });
}

int32_t clsFixIDTreeIndex::Find(int32_t vFindValue) {
    SearchLevel = 0;
    int32_t n = lRootID();
    if (n <= 0) return 0;
    // The walk gives up after walkLimit() + 1 levels; on a match SearchLevel is the match's depth.
    for (int32_t steps = 0; steps <= walkLimit(); ++steps) {
        int32_t key = owner_->SearchGetValue(true, NodeGuID(n));
        if (key == vFindValue) return NodeGuID(n);
        n = vFindValue < key ? left(n) : right(n);
        if (n <= 0) return -1;
        ++SearchLevel;
    }
    return -1;
}

std::optional<int32_t> clsFixIDTreeIndex::Value(int32_t lIndex) {
    if (lIndex < 1 || lIndex > Count()) return std::nullopt;
    return owner_->GetValue(NodeGuID(lIndex));
}

int32_t clsFixIDTreeIndex::LeftIndex(int32_t lIndex) const {
    return (lIndex >= 1 && lIndex < Count()) ? LeftChieldID(lIndex) : 0;
}

int32_t clsFixIDTreeIndex::RightIndex(int32_t lIndex) const {
    return (lIndex >= 1 && lIndex < Count()) ? RightChieldID(lIndex) : 0;
}
