#include "ExactMatchTable.h"

#include <utility>

std::size_t ExactMatchTable::capacityFor(std::size_t count) {
    std::size_t cap = 16;
    while (cap * 7 < count * 8) cap *= 2;
    return cap;
}

void ExactMatchTable::allocate(std::size_t capacity) {
    pages_ = ZeroedPages(capacity * sizeof(Slot));
    capacity_ = capacity;
    used_ = 0;
}

void ExactMatchTable::add(int32_t node, int32_t guid, uint64_t hash) {
    if (capacityFor(used_ + 1) > capacity_) {
        const ZeroedPages old = std::exchange(pages_, ZeroedPages());
        const std::size_t oldCapacity = capacity_;
        allocate(capacityFor(used_ + 1));
        const Slot* s = static_cast<const Slot*>(old.data());
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (s[i].node) place(s[i]);
    }
    place(Slot{mix(hash), uint32_t(node), uint32_t(guid)});
}

void ExactMatchTable::place(Slot slot) {
    Slot* s = table();
    const std::size_t mask = capacity_ - 1;
    std::size_t i = slot.tag & mask;
    while (s[i].node) i = (i + 1) & mask;
    s[i] = slot;
    ++used_;
}
