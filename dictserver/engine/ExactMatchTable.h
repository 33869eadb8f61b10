#pragma once
// A hash table from folded value to index node, so that an exact search costs one probe
// instead of a walk down the tree with a value fetch at every level. A slot keeps the node's
// GUID too, so a hit needs no visit to the node array.
#include "common/ZeroedPages.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

class ExactMatchTable {
public:
    struct Hit {
        int32_t node = 0;  // 0 = none
        int32_t guid = 0;
    };

    bool built() const { return capacity_ != 0; }
    void clear() {
        pages_ = {};
        capacity_ = used_ = 0;
    }
    // Takes nodes 1..count, each with the hash of its value and its GUID. `sameValue(a, b)`
    // tells whether two nodes hold the very same value: a damaged library may repeat values
    // many times, and only the first node of each goes in (a search answers the first anyway),
    // so that the repeats cannot make one long run of equal hashes that every later placement walks.
    template <typename HashOf, typename GuidOf, typename SameValue>
    void build(int32_t count, HashOf&& hashOf, GuidOf&& guidOf, SameValue&& sameValue) {
        allocate(capacityFor(count > 0 ? std::size_t(count) : 0));
        Slot* s = table();
        const std::size_t mask = capacity_ - 1;
        // A batch of nodes hashed first and their slots fetched ahead, so that placing them
        // waits on memory once a batch instead of once a node; they still go in in node order.
        constexpr int32_t kBatch = 16;
        Slot batch[kBatch];
        for (int32_t first = 1; first <= count; first += kBatch) {
            const int32_t size = std::min(kBatch, count - first + 1);
            for (int32_t k = 0; k < size; ++k) {
                const int32_t n = first + k;
                batch[k] = Slot{mix(hashOf(n)), uint32_t(n), uint32_t(guidOf(n))};
                __builtin_prefetch(&s[batch[k].tag & mask], 1);
            }
            for (int32_t k = 0; k < size; ++k) {
                const Slot& slot = batch[k];
                std::size_t i = slot.tag & mask;
                bool repeat = false;
                for (; s[i].node && !repeat; i = (i + 1) & mask)
                    repeat = s[i].tag == slot.tag && sameValue(int32_t(s[i].node), int32_t(slot.node));
                if (repeat) continue;
                s[i] = slot;
                ++used_;
            }
        }
    }
    void add(int32_t node, int32_t guid, uint64_t hash);

    // The table kept in a file for the library whose content hashes to `library`, so that the
    // next start reads it instead of building it. load() takes only a file that is whole, made
    // for this very library and its `count` nodes; otherwise it answers false and changes nothing.
    bool save(const QString& path, uint64_t library, int32_t count) const;
    bool load(const QString& path, uint64_t library, int32_t count);

    // A cache file read whole and found sound for the library whose content hashes to `library`,
    // not yet checked against the library's nodes: load() in two steps, so that a start can
    // read the file on the thread that reads the library, before the library is parsed.
    struct Stored {
        ZeroedPages pages;
        std::size_t capacity = 0, used = 0;
        uint64_t count = 0;
        uint32_t highestNode = 0;
    };
    static std::optional<Stored> read(const QString& path, uint64_t library);
    // Takes a stored table made for `count` nodes; otherwise answers false and changes nothing.
    bool take(Stored&& stored, int32_t count);

    // The first node with this hash whose value `isMatch(guid)` confirms.
    template <typename IsMatch>
    Hit find(uint64_t hash, IsMatch&& isMatch) const {
        if (!capacity_) return {};
        const Slot* s = table();
        const uint32_t tag = mix(hash);
        const std::size_t mask = capacity_ - 1;
        for (std::size_t i = tag & mask; s[i].node; i = (i + 1) & mask)
            if (s[i].tag == tag && isMatch(int32_t(s[i].guid))) return {int32_t(s[i].node), int32_t(s[i].guid)};
        return {};
    }

private:
    struct Slot {
        uint32_t tag;   // the mixed hash: places the node and skips most mismatches without a fetch
        uint32_t node;  // 0 = empty
        uint32_t guid;
    };
    static uint32_t mix(uint64_t hash) { return uint32_t((hash * 0x9E3779B97F4A7C15ull) >> 32); }
    // At most seven slots in eight in use: a library just past three quarters of a power of two
    // would otherwise take twice the memory, and a probe skips mismatches by tag alone.
    static std::size_t capacityFor(std::size_t count);
    // Empty slots straight from the kernel: no pass that clears them.
    void allocate(std::size_t capacity);
    Slot* table() const { return static_cast<Slot*>(pages_.data()); }
    void place(Slot slot);

    ZeroedPages pages_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};
