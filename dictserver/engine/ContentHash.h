#pragma once
// A fast 64-bit checksum of a block of bytes, to tell a file's content apart from any other and
// to find damage; not proof against someone forging it.
#include <cstddef>
#include <cstdint>

uint64_t contentHash(const void* data, std::size_t size, uint64_t seed = 0);
