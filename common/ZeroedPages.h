#pragma once
// Memory straight from the kernel: already zero, so a large table needs no pass that clears it,
// and asked for in huge pages, so filling it takes few faults and random reads few TLB misses.
#include <cstddef>

class ZeroedPages {
public:
    ZeroedPages() = default;
    explicit ZeroedPages(std::size_t bytes);  // throws std::bad_alloc when the kernel refuses
    ~ZeroedPages();
    ZeroedPages(ZeroedPages&& other) noexcept;
    ZeroedPages& operator=(ZeroedPages&& other) noexcept;
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};
