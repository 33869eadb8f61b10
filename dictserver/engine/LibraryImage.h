#pragma once
// The bytes of a word library file, read whole into memory once. Blocks and index nodes are
// used where they lie (no copy per block), so the image lives as long as anything points into it.
// A copy, not a mapping: a file cut or rewritten in place under a running server must not
// take it down.
#include "common/ZeroedPages.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

class LibraryImage {
public:
    // Reads the whole file; false with `error` set when it cannot be read or is not a regular
    // file (a pipe or a device would block or never end).
    bool read(const QString& path, QString& error);

    // The `len` bytes at 1-based file position `pos`, or nullptr when they lie outside the file.
    uint8_t* at(int64_t pos, int64_t len) const;
    int64_t size() const { return size_; }
    // A checksum of the bytes: what the file holds, whatever its name or time. Taken by read(),
    // on the thread that reads, so that a start reading on threads does not wait for it later.
    uint64_t checksum() const { return checksum_; }

private:
    std::shared_ptr<const ZeroedPages> pages_;
    uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    uint64_t checksum_ = 0;
};
