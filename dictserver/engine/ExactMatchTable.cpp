#include "ExactMatchTable.h"

std::size_t ExactMatchTable::capacityFor(std::size_t count) {
    std::size_t cap = 16;
    while (cap * 3 < count * 4) cap *= 2;
    return cap;
}

void ExactMatchTable::build(int32_t count, const std::function<uint64_t(int32_t)>& hashOf,
                            const std::function<int32_t(int32_t)>& guidOf,
                            const std::function<bool(int32_t, int32_t)>& sameValue) {
    slots_.assign(capacityFor(std::size_t(count)), Slot{});
    used_ = 0;
    for (int32_t n = 1; n <= count; ++n) place(Slot{mix(hashOf(n)), uint32_t(n), uint32_t(guidOf(n))}, &sameValue);
}

void ExactMatchTable::add(int32_t node, int32_t guid, uint64_t hash) {
    if (capacityFor(used_ + 1) > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(capacityFor(used_ + 1), Slot{});
        used_ = 0;
        for (const Slot& s : old)
            if (s.node) place(s);
    }
    place(Slot{mix(hash), uint32_t(node), uint32_t(guid)});
}

void ExactMatchTable::place(Slot slot, const std::function<bool(int32_t, int32_t)>* sameValue) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.tag & mask;
    for (; slots_[i].node; i = (i + 1) & mask)
        if (sameValue && slots_[i].tag == slot.tag && (*sameValue)(int32_t(slots_[i].node), int32_t(slot.node))) return;
    slots_[i] = slot;
    ++used_;
}
