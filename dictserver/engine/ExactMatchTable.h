#pragma once
// A hash table from folded value to index node, so that an exact search costs one probe
// instead of a walk down the tree with a value fetch at every level.
#include <cstdint>
#include <functional>
#include <vector>

class ExactMatchTable {
public:
    bool built() const { return !slots_.empty(); }
    void clear() { slots_.clear(); used_ = 0; }
    // Takes nodes 1..count, each with the hash of its value. `sameValue(a, b)` tells whether two
    // nodes hold the very same value: a damaged library may repeat values many times, and only
    // the first node of each goes in (a search answers the first anyway), so that the repeats
    // cannot make one long run of equal hashes that every later placement walks.
    void build(int32_t count, const std::function<uint64_t(int32_t)>& hashOf,
               const std::function<bool(int32_t, int32_t)>& sameValue);
    void add(int32_t node, uint64_t hash);
    // The first node with this hash whose value `isMatch` confirms, or 0.
    int32_t find(uint64_t hash, const std::function<bool(int32_t)>& isMatch) const;

private:
    struct Slot {
        uint32_t node = 0;  // 0 = empty
        uint32_t tag = 0;   // the mixed hash: places the node and skips most mismatches without a fetch
    };
    static uint32_t mix(uint64_t hash) { return uint32_t((hash * 0x9E3779B97F4A7C15ull) >> 32); }
    void place(Slot slot, const std::function<bool(int32_t, int32_t)>* sameValue = nullptr);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
