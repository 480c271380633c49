// geometry.h: the solver's sets of tiles, and the free-tile rule as neighbours and bit masks over them.
#pragma once

#include <array>
#include <cstdint>

#include "model/board.h"

namespace qv::solver {

constexpr int N = TILE_COUNT;
constexpr int16_t NONE = -1;
constexpr int NO_TILE_BIT = 191;   // beyond the 144 tiles, always clear

// Tiles by their place in the layout: bit t for layout entry t.
struct TileSet {
    std::array<uint64_t, 3> w{};
    bool has(int t) const { return (w[t >> 6] >> (t & 63)) & 1; }
    void add(int t) { w[t >> 6] |= uint64_t{1} << (t & 63); }
    void drop(int t) { w[t >> 6] &= ~(uint64_t{1} << (t & 63)); }
    bool empty() const { return (w[0] | w[1] | w[2]) == 0; }
    bool operator==(const TileSet&) const = default;
};

inline int size_of(const TileSet& s)
{
    return __builtin_popcountll(s.w[0]) + __builtin_popcountll(s.w[1]) + __builtin_popcountll(s.w[2]);
}

// The free-tile rule as three neighbours per tile: blocked when `up` lies, or when both `left` and `right` lie.
// A rule that looks at one tile only names it on both sides.
struct Geometry {
    std::array<int16_t, CELL_COUNT> tile_at;
    std::array<int16_t, N> up, left, right;
    std::array<uint8_t, N> up_bit, left_bit, right_bit;   // the same, NONE as a bit no tile set holds
    std::array<std::array<int16_t, 6>, N> dependants;   // tiles whose freedom this one can change
    std::array<int8_t, N> dependant_count;

    // The same rule for a whole set at once, as the clearing wants it. Most rows run on in the layout's order,
    // so a tile's side neighbours are the bits next to it and its upper neighbour a few fixed distances on.
    struct UpShift {
        int16_t d;      // the tile above lies d places on
        TileSet mask;   // for these tiles
    };
    struct LoneSide {
        uint8_t by, word;   // the one side tile, and the word of the tiles it blocks
        uint64_t bits;
    };
    struct OddSide {
        int16_t t, l, r;   // side neighbours elsewhere than the next bits: none in the standard layout
    };
    TileSet both_sides;   // blocked when the bits either side lie
    std::array<UpShift, N> up_shifts;
    std::array<LoneSide, N> lone_sides;
    std::array<OddSide, N> odd_sides;
    int up_shift_count, lone_side_count, odd_side_count;
    std::array<uint8_t, NO_TILE_BIT + 1> below_bit;   // the tile this one lies on, NO_TILE_BIT for none
    TileSet lone_by;                    // tiles that are some tile's lone side tile
    std::array<TileSet, N> dependant_set;   // `dependants` as a set
};

// The standard layout's, read off the game's own rule once.
const Geometry& geometry();

}  // namespace qv::solver
