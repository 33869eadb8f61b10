#include "clsTreeIndex.h"

#include "common/BusyTick.h"
#include "common/TextRules.h"

#include <algorithm>
#include <tuple>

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
    if (r == 1) {
        if (exact_.built()) exact_.add(Count(), NodeGuID(Count()), probe.hash());
        forgetOrder();
    }
    return r;
}

ExactMatchTable::Hit clsTreeIndex::exactWord(const FoldedText& text) {
    if (lRootID() <= 0) return {};
    prepareExactSearch();
    std::string scratch;
    bool word = false;
    const ExactMatchTable::Hit hit = exact_.find(text.hash(), [&](int32_t guid) {
        const SlotKey k = owner_->SearchGetValue(true, guid, scratch);
        word = k.isWord;
        return keyfold::equals(k.bytes, text);
    });
    // A phrase with this text is passed over, as the walk down the tree would pass it.
    return word ? hit : ExactMatchTable::Hit{};
}

int32_t clsTreeIndex::Search(const QString& vFindValue, bool pbGetFixID) {
    SearchLevel = 0;
    if (lRootID() <= 0) return 0;
    const ExactMatchTable::Hit hit = exactWord(FoldedText(vFindValue));
    if (hit.node == 0) return -1;
    return pbGetFixID ? hit.guid : hit.node;
}

void clsTreeIndex::prepareExactSearch(const QString& cacheFile, uint64_t library) {
    if (lRootID() <= 0 || exact_.built()) return;
    if (!cacheFile.isEmpty() && exact_.load(cacheFile, library, Count())) return;
    std::string scratch, other;
    exact_.build(
        Count(), [&](int32_t n) { return keyfold::hash(key(n, scratch).bytes); }, [&](int32_t n) { return NodeGuID(n); },
        [&](int32_t a, int32_t b) { return key(a, scratch).bytes == key(b, other).bytes; });
    if (!cacheFile.isEmpty()) exact_.save(cacheFile, library, Count());  // a cache that cannot be written is only missed
}

bool clsTreeIndex::takeExactSearch(ExactMatchTable::Stored&& stored) {
    return lRootID() > 0 && !exact_.built() && exact_.take(std::move(stored), Count());
}

int32_t clsTreeIndex::Find(const QString& vFindValue, bool) { return Search(vFindValue, false); }

void clsTreeIndex::forgetOrder() {
    order_ = Order::Unknown;
    sorted_ = {};
    depth_ = {};
    word_ = {};
    fences_ = {};
    fenceEnds_ = {};
}

bool clsTreeIndex::prepareOrder() {
    if (order_ != Order::Unknown) return order_ == Order::Sound;
    order_ = Order::Damaged;
    const int32_t root = lRootID();
    if (root <= 0) return false;
    // Left subtree, node, right subtree: value order when the tree is sound. A node met twice
    // means the links are not a tree; one deeper than a depth byte holds is no balanced tree,
    // and the prefix search walks it instead.
    std::vector<bool> seen(std::size_t(Count()) + 1);
    std::vector<int32_t> sorted;
    std::vector<uint8_t> depth;
    std::vector<std::pair<int32_t, int32_t>> stack;  // node, its depth
    sorted.reserve(std::size_t(Count()));
    depth.reserve(std::size_t(Count()));
    for (int32_t n = root, d = 0; n > 0 || !stack.empty();) {
        for (; n > 0; n = left(n), ++d) {
            if (seen[std::size_t(n)] || d > UINT8_MAX) return false;
            seen[std::size_t(n)] = true;
            stack.emplace_back(n, d);
        }
        std::tie(n, d) = stack.back();
        stack.pop_back();
        sorted.push_back(n);
        depth.push_back(uint8_t(d));
        n = right(n);
        ++d;
    }
    std::vector<bool> word(sorted.size());
    std::u16string fences;
    std::vector<uint32_t> fenceEnds;
    std::string a, b;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const SlotKey k = key(sorted[i], b);
        if (i > 0 && keyfold::compare(key(sorted[i - 1], a).bytes, k.bytes) > 0) return false;
        word[i] = k.isWord;
        if (i % kFenceStep == 0) {
            keyfold::appendFolded(k.bytes, fences);
            fenceEnds.push_back(uint32_t(fences.size()));
        }
    }
    fences.shrink_to_fit();
    sorted_ = std::move(sorted);
    fences_ = std::move(fences);
    fenceEnds_ = std::move(fenceEnds);
    depth_ = std::move(depth);
    word_ = std::move(word);
    order_ = Order::Sound;
    return true;
}

std::vector<int32_t> clsTreeIndex::FindLeftInclude(const QString& vFindValue, bool pbGetFixID) {
    return FindLeftInclude(vFindValue, [pbGetFixID](int32_t node, int32_t guid) { return pbGetFixID ? guid : node; });
}

std::vector<int32_t> clsTreeIndex::FindLeftInclude(const QString& vFindValue,
                                                   const std::function<int32_t(int32_t, int32_t)>& answer) {
    SearchLevel = 0;
    if (lRootID() <= 0) return {};
    common::busyTick(1);
    const FoldedText text(vFindValue);
    if (text.empty()) return {};
    if (!prepareOrder()) return walkLeftInclude(text, answer);
    // The values that begin with the text are one run of the value order: a bisection finds its
    // start, and its end is sought outward from there, as most prefixes have few matches.
    // The first place whose value does not sort before the text lies after the last fence that
    // does and no later than the next fence.
    const auto fence = [&](std::size_t f) {
        const std::size_t start = f ? fenceEnds_[f - 1] : 0;
        return std::u16string_view(fences_).substr(start, fenceEnds_[f] - start);
    };
    const std::size_t fenceCount = fenceEnds_.size();
    std::size_t f = 0;  // the first fence that does not sort before the text
    for (std::size_t count = fenceCount; count > 0;) {
        const std::size_t half = count / 2;
        if (fence(f + half) < text.units()) {
            f += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    const auto lo = sorted_.begin() + std::ptrdiff_t(f ? (f - 1) * kFenceStep + 1 : 0);
    const auto hi = f < fenceCount ? sorted_.begin() + std::ptrdiff_t(f * kFenceStep) : sorted_.end();
    std::string scratch;
    const auto from =
        std::partition_point(lo, hi, [&](int32_t n) { return keyfold::compare(key(n, scratch).bytes, text) < 0; });
    const auto begins = [&](int32_t n) { return keyfold::startsWith(key(n, scratch).bytes, text); };
    std::ptrdiff_t reach = 1;  // from[reach / 2] begins with the text, from[reach] not (or lies past the end)
    if (from == sorted_.end() || !begins(*from)) return {};
    while (reach < sorted_.end() - from && begins(from[reach])) reach *= 2;
    const auto to = std::partition_point(from + reach / 2 + 1, from + std::min(reach, sorted_.end() - from), begins);
    const int32_t first = int32_t(from - sorted_.begin()), last = int32_t(to - sorted_.begin());
    std::vector<int32_t> out;
    out.reserve(std::size_t(last - first));
    // The walk would meet them node, left subtree, right subtree. Within a run of the value order
    // the shallowest node is the one the walk meets first, and the rest of the run on either side
    // lies in its two subtrees: the depths alone rebuild that part of the tree (one pass with a
    // stack of ever deeper nodes), and its walk gives the order without a visit from the root.
    const std::size_t runLength = std::size_t(last - first);
    std::vector<int32_t> below(2 * runLength, -1);  // below[2i], below[2i + 1]: i's children in the run
    std::vector<int32_t> stack;
    for (int32_t i = 0; i < int32_t(runLength); ++i) {
        int32_t shallower = -1;
        while (!stack.empty() && depth_[std::size_t(first + stack.back())] > depth_[std::size_t(first + i)]) {
            shallower = stack.back();
            stack.pop_back();
        }
        below[2 * std::size_t(i)] = shallower;
        if (!stack.empty()) below[2 * std::size_t(stack.back()) + 1] = i;
        stack.push_back(i);
    }
    stack.resize(1);  // the run's top
    while (!stack.empty()) {
        const int32_t i = stack.back();
        stack.pop_back();
        const std::size_t at = std::size_t(first + i);
        if (word_[at]) out.push_back(answer(sorted_[at], NodeGuID(sorted_[at])));
        for (const int32_t child : {below[2 * std::size_t(i) + 1], below[2 * std::size_t(i)]})
            if (child >= 0) stack.push_back(child);
    }
    return out;
}

std::vector<int32_t> clsTreeIndex::walkLeftInclude(const FoldedText& text,
                                                   const std::function<int32_t(int32_t, int32_t)>& answer) {
    std::vector<int32_t> out;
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
            if (k.isWord) out.push_back(answer(n, NodeGuID(n)));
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
    forgetOrder();
    return BalancedTree::LoadData(image, lcount, lFileStart);
}
