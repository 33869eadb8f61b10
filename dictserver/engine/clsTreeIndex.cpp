#include "clsTreeIndex.h"

#include "common/BusyTick.h"
#include "common/TextRules.h"

SlotKey clsTreeIndex::key(int32_t node, std::string& scratch) {
    return owner_->SearchGetValue(true, NodeGuID(node), scratch);
}

int clsTreeIndex::AVL_Insert(const QString& lNewValue, int32_t lFixId, int32_t) {
    const QString value = common::trimSpaces(lNewValue);
    // A blank value cannot be ordered against the others; placing it would spoil the
    // balance marks of the path.
    if (value.isEmpty()) return 0;
    const FoldedText probe(value);
    std::string scratch;
    int r = insert(
        [&](int32_t guid) { return -keyfold::compare(owner_->SearchGetValue(true, guid, scratch).bytes, probe); },
        [&](int32_t guid) {
            bool smaller = false;
            owner_->Small(probe, guid, smaller);
            return smaller;
        },
        [&]() -> int32_t {
            int32_t rtn = enActionFaile, guid = 0;
            owner_->AddNewValue(value, lFixId, rtn, guid);
            return rtn == enAddOK ? guid : 0;
        });
    if (r == 1 && exact_.built()) exact_.add(Count(), probe.hash());
    return r;
}

int32_t clsTreeIndex::Search(const QString& vFindValue, bool pbGetFixID) {
    SearchLevel = 0;
    if (lRootID() <= 0) return 0;
    prepareExactSearch();
    std::string scratch;
    const FoldedText probe(vFindValue);
    int32_t n = exact_.find(probe.hash(), [&](int32_t n) { return keyfold::compare(key(n, scratch).bytes, probe) == 0; });
    // A phrase with this text is passed over, as the walk down the tree would pass it.
    if (n == 0 || !key(n, scratch).isWord) return -1;
    return pbGetFixID ? NodeGuID(n) : n;
}

void clsTreeIndex::prepareExactSearch() {
    if (lRootID() <= 0 || exact_.built()) return;
    std::string scratch, other;
    exact_.build(Count(), [&](int32_t n) { return keyfold::hash(key(n, scratch).bytes); },
                 [&](int32_t a, int32_t b) { return key(a, scratch).bytes == key(b, other).bytes; });
}

int32_t clsTreeIndex::Find(const QString& vFindValue, bool) { return Search(vFindValue, false); }

std::vector<int32_t> clsTreeIndex::FindLeftInclude(const QString& vFindValue, bool pbGetFixID) {
    SearchLevel = 0;
    std::vector<int32_t> out;
    if (lRootID() <= 0) return out;
    common::busyTick(1);
    const FoldedText text(vFindValue);
    if (text.empty()) return out;
    // Node, then its left subtree, then its right: the matches come in this order. Subtrees
    // that cannot hold a match are skipped, so the cost follows the matches, not the library.
    std::string scratch;
    std::vector<int32_t> stack{lRootID()};
    for (int32_t visits = 0; !stack.empty() && visits <= walkLimit(); ++visits) {
        const int32_t n = stack.back();
        stack.pop_back();
        const SlotKey k = key(n, scratch);
        int32_t l = left(n), r = right(n);
        if (keyfold::startsWith(k.bytes, text)) {
            if (k.isWord) out.push_back(pbGetFixID ? NodeGuID(n) : n);
        } else if (keyfold::compare(k.bytes, text) < 0) {
            l = -1;
        } else {
            r = -1;
        }
        if (r > 0) stack.push_back(r);
        if (l > 0) stack.push_back(l);
    }
    return out;
}

std::vector<int32_t> clsTreeIndex::scanAll(const QString& text, bool pbGetFixID,
                                           bool (*match)(std::string_view, const FoldedText&)) {
    SearchLevel = 0;
    std::vector<int32_t> out;
    if (lRootID() <= 0) return out;
    common::busyTick(1);
    const FoldedText folded(text);
    std::string scratch;
    for (int32_t n = 1; n <= Count(); ++n) {
        const SlotKey k = key(n, scratch);
        if (k.isWord && match(k.bytes, folded)) out.push_back(pbGetFixID ? NodeGuID(n) : n);
    }
    return out;
}

std::vector<int32_t> clsTreeIndex::FindRightInclude(const QString& vFindValue, bool pbGetFixID) {
    return scanAll(vFindValue, pbGetFixID, keyfold::endsWith);
}

std::vector<int32_t> clsTreeIndex::FindInclude(const QString& vFindValue, bool pbGetFixID) {
    return scanAll(vFindValue, pbGetFixID, keyfold::contains);
}

QString clsTreeIndex::Value(int32_t lIndex) {
    if (lIndex < 1 || lIndex > Count()) return {};
    return owner_->GetValue(NodeGuID(lIndex));
}

int clsTreeIndex::LoadData(const LibraryImage& image, int32_t lcount, int64_t lFileStart) {
    exact_.clear();
    return BalancedTree::LoadData(image, lcount, lFileStart);
}
