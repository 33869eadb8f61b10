/*
 * An open-addressing hash table of (tag, node, guid) slots in zeroed pages, plus a cache file that
 * stores it. add grows the table to keep it at most 7/8 full, then places the slot by linear
 * probing; node 0 marks an empty slot. save writes a head and the raw slots through QSaveFile.
 * load calls read, which checks the head, file size, checksum and slot count, then take, which
 * checks the result against the library's node count.
 */
#include "ExactMatchTable.h"

#include "ContentHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <utility>

// A power of two at least 16, with count at most 7/8 of it. For example, 14 needs 16 and 15 needs
// 32.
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
        // The old pages stay alive in `old` while every used slot is re-placed. allocate reset
        // used_, and each place counts it back up.
        const ZeroedPages old = std::exchange(pages_, ZeroedPages());
        const std::size_t oldCapacity = capacity_;
        allocate(capacityFor(used_ + 1));
        const Slot* s = static_cast<const Slot*>(old.data());
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (s[i].node) place(s[i]);
    }
    // A slot with node 0 would read as empty.
    place(Slot{mix(hash), uint32_t(node), uint32_t(guid)});
}

void ExactMatchTable::place(Slot slot) {
    Slot* s = table();
    const std::size_t mask = capacity_ - 1;
    // The mask works because capacity is a power of two. The probe always ends, because the 7/8
    // limit keeps at least one slot empty.
    std::size_t i = slot.tag & mask;
    while (s[i].node) i = (i + 1) & mask;
    s[i] = slot;
    ++used_;
}

namespace {

// The cache file: this head, then the slots as they lie in memory (little-endian, as every
// machine that runs the server). The checksum covers the head's other fields and the slots.
struct CacheHead {
    char magic[8] = {'Q', 'V', 'E', 'X', 'A', 'C', 'T', '1'};
    uint64_t library = 0;
    uint64_t count = 0;
    uint64_t capacity = 0;
    uint64_t used = 0;
    uint64_t checksum = 0;
};

uint64_t checksumOf(const CacheHead& head, const void* body, std::size_t bytes) {
    // The head with its checksum zeroed seeds the hash of the slots, so a change in either one
    // changes the result.
    CacheHead fields = head;
    fields.checksum = 0;
    return contentHash(body, bytes, contentHash(&fields, sizeof fields));
}

}  // namespace

bool ExactMatchTable::save(const QString& path, uint64_t library, int32_t count) const {
    // Nothing has been allocated, so there is nothing to save.
    if (!capacity_) return false;
    CacheHead head;
    head.library = library;
    head.count = uint64_t(count);
    head.capacity = capacity_;
    head.used = used_;
    const std::size_t bytes = capacity_ * sizeof(Slot);
    head.checksum = checksumOf(head, table(), bytes);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier cache
    // file as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(&head), sizeof head) == qint64(sizeof head) &&
           file.write(static_cast<const char*>(pages_.data()), qint64(bytes)) == qint64(bytes) && file.commit();
}

bool ExactMatchTable::load(const QString& path, uint64_t library, int32_t count) {
    std::optional<Stored> stored = read(path, library);
    return stored && take(std::move(*stored), count);
}

std::optional<ExactMatchTable::Stored> ExactMatchTable::read(const QString& path, uint64_t library) {
    QFile file(path);
    CacheHead head;
    if (!file.open(QIODevice::ReadOnly) || file.read(reinterpret_cast<char*>(&head), sizeof head) != qint64(sizeof head))
        return std::nullopt;
    const std::size_t capacity = std::size_t(head.capacity);
    // The capacity must be exactly what capacityFor gives for the stored count, and the file
    // exactly the head plus the slots.
    if (std::memcmp(head.magic, CacheHead().magic, sizeof head.magic) != 0 || head.library != library ||
        head.count == 0 || capacity != capacityFor(std::size_t(head.count)) || head.used > capacity ||
        file.size() != qint64(sizeof head + capacity * sizeof(Slot)))
        return std::nullopt;
    Stored stored{ZeroedPages(capacity * sizeof(Slot)), capacity, 0, head.count, 0};
    const qint64 bytes = qint64(stored.pages.size());
    if (file.read(static_cast<char*>(stored.pages.data()), bytes) != bytes ||
        checksumOf(head, stored.pages.data(), stored.pages.size()) != head.checksum)
        return std::nullopt;
    const Slot* s = static_cast<const Slot*>(stored.pages.data());
    // used is recounted from the slots, and highestNode found, rather than trusting the head.
    for (std::size_t i = 0; i < capacity; ++i) {
        stored.highestNode = std::max(stored.highestNode, s[i].node);
        stored.used += s[i].node != 0;
    }
    // A completely full table is refused, since probing in it need never find an empty slot.
    if (stored.used != head.used || stored.used == capacity) return std::nullopt;
    return stored;
}

bool ExactMatchTable::take(Stored&& stored, int32_t count) {
    // Whole and for this library; still, no slot may name a node the library lacks.
    if (count <= 0 || stored.count != uint64_t(count) || stored.highestNode > uint32_t(count)) return false;
    pages_ = std::move(stored.pages);
    capacity_ = stored.capacity;
    used_ = stored.used;
    return true;
}
