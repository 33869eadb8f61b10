#include "ExactMatchTable.h"

void ExactMatchTable::build(int32_t count, const std::function<uint64_t(int32_t)>& hashOf,
                            const std::function<bool(int32_t, int32_t)>& sameValue) {
    std::size_t cap = 16;
    while (cap < std::size_t(count) * 2) cap *= 2;
    slots_.assign(cap, Slot{});
    used_ = 0;
    for (int32_t n = 1; n <= count; ++n) place(Slot{uint32_t(n), mix(hashOf(n))}, &sameValue);
}

void ExactMatchTable::add(int32_t node, uint64_t hash) {
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        used_ = 0;
        for (const Slot& s : old)
            if (s.node) place(s);
    }
    place(Slot{uint32_t(node), mix(hash)});
}

void ExactMatchTable::place(Slot slot, const std::function<bool(int32_t, int32_t)>* sameValue) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = slot.tag & mask;
    for (; slots_[i].node; i = (i + 1) & mask)
        if (sameValue && slots_[i].tag == slot.tag && (*sameValue)(int32_t(slots_[i].node), int32_t(slot.node))) return;
    slots_[i] = slot;
    ++used_;
}

int32_t ExactMatchTable::find(uint64_t hash, const std::function<bool(int32_t)>& isMatch) const {
    if (slots_.empty()) return 0;
    const uint32_t tag = mix(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = tag & mask; slots_[i].node; i = (i + 1) & mask)
        if (slots_[i].tag == tag && isMatch(int32_t(slots_[i].node))) return int32_t(slots_[i].node);
    return 0;
}
