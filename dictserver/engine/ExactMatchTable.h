#pragma once
// A hash table from folded value to index node, so that an exact search costs one probe
// instead of a walk down the tree with a value fetch at every level. A slot keeps the node's
// GUID too, so a hit needs no visit to the node array.
#include <cstdint>
#include <functional>
#include <vector>

class ExactMatchTable {
public:
    struct Hit {
        int32_t node = 0;  // 0 = none
        int32_t guid = 0;
    };

    bool built() const { return !slots_.empty(); }
    void clear() { slots_.clear(); used_ = 0; }
    // Takes nodes 1..count, each with the hash of its value and its GUID. `sameValue(a, b)`
    // tells whether two nodes hold the very same value: a damaged library may repeat values
    // many times, and only the first node of each goes in (a search answers the first anyway),
    // so that the repeats cannot make one long run of equal hashes that every later placement walks.
    void build(int32_t count, const std::function<uint64_t(int32_t)>& hashOf, const std::function<int32_t(int32_t)>& guidOf,
               const std::function<bool(int32_t, int32_t)>& sameValue);
    void add(int32_t node, int32_t guid, uint64_t hash);

    // The first node with this hash whose value `isMatch(guid)` confirms.
    template <typename IsMatch>
    Hit find(uint64_t hash, IsMatch&& isMatch) const {
        if (slots_.empty()) return {};
        const uint32_t tag = mix(hash);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = tag & mask; slots_[i].node; i = (i + 1) & mask)
            if (slots_[i].tag == tag && isMatch(int32_t(slots_[i].guid)))
                return {int32_t(slots_[i].node), int32_t(slots_[i].guid)};
        return {};
    }

private:
    struct Slot {
        uint32_t tag = 0;   // the mixed hash: places the node and skips most mismatches without a fetch
        uint32_t node = 0;  // 0 = empty
        uint32_t guid = 0;
    };
    static uint32_t mix(uint64_t hash) { return uint32_t((hash * 0x9E3779B97F4A7C15ull) >> 32); }
    // At most three slots in four in use.
    static std::size_t capacityFor(std::size_t count);
    void place(Slot slot, const std::function<bool(int32_t, int32_t)>* sameValue = nullptr);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
