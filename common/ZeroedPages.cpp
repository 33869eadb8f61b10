#include "common/ZeroedPages.h"

#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

ZeroedPages::ZeroedPages(std::size_t bytes) {
    if (bytes == 0) return;
    // A huge page needs an aligned range: a large block is taken with room to spare, and the
    // spare ends are given back.
    const std::size_t spare = bytes >= kHugePage ? kHugePage : 0;
    void* p = ::mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<char*>(p);
    if (spare) {
        const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
        if (head) ::munmap(start, head);
        if (spare - head) ::munmap(start + head + bytes, spare - head);
        start += head;
    }
    // Only a wish: without transparent huge pages the mapping works in small ones.
    ::madvise(start, bytes, MADV_HUGEPAGE);
    data_ = start;
    size_ = bytes;
}

ZeroedPages::~ZeroedPages() {
    if (data_) ::munmap(data_, size_);
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}
