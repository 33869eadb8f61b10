/*
 * Owns an anonymous private memory mapping, which the kernel hands over zero-filled, and unmaps it
 * on destruction. A move passes the mapping on and leaves the source empty.
 */
#include "ZeroedPages.h"

#include <new>
#include <utility>

#include <sys/mman.h>

ZeroedPages::ZeroedPages(std::size_t bytes) {
    // Zero bytes maps nothing and leaves the object empty.
    if (bytes == 0) return;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping throws like a failed new.
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Only a wish: without transparent huge pages the mapping works in small ones.
    ::madvise(p, bytes, MADV_HUGEPAGE);
    data_ = p;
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
