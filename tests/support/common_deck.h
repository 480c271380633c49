// common_deck.h: the common 144-tile deck as the solver sees it, and fully random deals of it from a generator of their own.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "model/board.h"
#include "model/solver.h"

namespace qvtest {

// Codes 0..33 are 34 kinds of four tiles; 34..37 the four flowers and 38..41 the four seasons, one tile each,
// a flower matching any flower and a season any season.
constexpr qv::TileCode COMMON_FLOWERS = 34, COMMON_SEASONS = 38, COMMON_CODES = 42;

inline const qv::SolveDeck& common_deck()
{
    static const qv::SolveDeck d = [] {
        qv::SolveDeck k{};
        k.kind_of_code.fill(-1);
        for (int code = 0; code < COMMON_CODES; ++code)
            k.kind_of_code[code] = static_cast<int8_t>(code < COMMON_FLOWERS   ? code
                                                       : code < COMMON_SEASONS ? COMMON_FLOWERS
                                                                               : COMMON_SEASONS);
        return k;
    }();
    return d;
}

inline std::array<qv::TileCode, qv::TILE_COUNT> common_tiles()
{
    std::array<qv::TileCode, qv::TILE_COUNT> tiles{};
    int n = 0;
    for (int code = 0; code < COMMON_FLOWERS; ++code)
        for (int k = 0; k < 4; ++k) tiles[n++] = static_cast<qv::TileCode>(code);
    for (int code = COMMON_FLOWERS; code < COMMON_CODES; ++code) tiles[n++] = static_cast<qv::TileCode>(code);
    return tiles;
}

// splitmix64: small, fast and well mixed; the deals are the same on every machine.
struct DealRandom {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = state += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n), by rejecting the draws that would favour the low values.
    uint32_t below(uint32_t n)
    {
        const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        uint64_t x;
        do x = next();
        while (x >= limit);
        return static_cast<uint32_t>(x % n);
    }
};

// The whole deck shuffled uniformly (Fisher-Yates) onto the layout's 144 places.
inline qv::Board common_deal(DealRandom& rng)
{
    std::array<qv::TileCode, qv::TILE_COUNT> tiles = common_tiles();
    for (int i = qv::TILE_COUNT - 1; i > 0; --i) std::swap(tiles[i], tiles[rng.below(static_cast<uint32_t>(i + 1))]);
    qv::Board b{};
    b.cells.fill(qv::NO_TILE);
    for (int t = 0; t < qv::TILE_COUNT; ++t) b.at(qv::layout_table[t]) = tiles[t];
    return b;
}

}  // namespace qvtest
