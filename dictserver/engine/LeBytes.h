#pragma once
// Little-endian fields at any alignment, as the word library file stores them.
#include <cstdint>
#include <cstring>

namespace le {

inline int32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return int32_t(v);  // the machines we build for are little-endian
}
inline int16_t get16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return int16_t(v);
}
inline void put32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
inline void put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

}  // namespace le

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "word library fields are read in place");
