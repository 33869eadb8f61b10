/*
 * Hashes a byte block in 32-byte strides over four 64-bit lanes, then takes leftover 8-byte words
 * into lane 0. The last 0 to 7 bytes are packed lowest-first into one word, which is mixed with
 * the size. Each finished lane is then folded in, and the result finished again. Words are copied
 * with memcpy, so any alignment works, but they are read in host byte order.
 */
#include "ContentHash.h"

#include <cstring>

namespace {

constexpr uint64_t kOdd1 = 0x9E3779B97F4A7C15ull, kOdd2 = 0xBF58476D1CE4E5B9ull;

// r must lie in 1..63 for both shifts to be defined; only 29 is used.
inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline uint64_t step(uint64_t lane, uint64_t word) { return rotl(lane ^ (word * kOdd1), 29) * kOdd2; }
inline uint64_t finish(uint64_t h) {
    h ^= h >> 31;
    h *= kOdd2;
    return h ^ (h >> 29);
}

}  // namespace

uint64_t contentHash(const void* data, std::size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Four independent lanes keep the multiplier busy; memory speed is the limit.
    uint64_t lanes[4] = {seed ^ kOdd1, seed ^ kOdd2, seed + kOdd1, seed - kOdd2};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lanes[k] = step(lanes[k], w);
        }
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        lanes[0] = step(lanes[0], w);
    }
    uint64_t tail = 0;
    // For example, tail bytes 01 02 03 give 0x030201.
    for (int shift = 0; i < size; ++i, shift += 8) tail |= uint64_t(p[i]) << shift;
    // Seeding with the size tells apart inputs whose tails pack alike, such as "ab" and "ab\0".
    uint64_t h = step(size, tail);
    for (uint64_t lane : lanes) h = step(h, finish(lane));
    return finish(h);
}
