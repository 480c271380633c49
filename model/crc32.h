// crc32.h: the CRC-32 of zlib and PNG (reflected, polynomial 0xEDB88320), a byte at a time from a table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

inline constexpr std::array<uint32_t, 256> CRC32_TABLE = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        t[i] = crc;
    }
    return t;
}();

// The CRC-32 of n bytes.
constexpr uint32_t crc32(const uint8_t* p, std::size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) crc = (crc >> 8) ^ CRC32_TABLE[(crc ^ p[i]) & 0xFFu];
    return ~crc;
}

}  // namespace qv
