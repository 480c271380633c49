// puzzle.h: what both searches share: the board's tiles by kind, which must go before which, the loose clearing, the work done.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/solver/geometry.h"

namespace qv::solver {

constexpr int KINDS = TILE_KINDS;   // a kind is numbered by the lowest code in it
constexpr int MOST_OF_A_KIND = 8;   // a deal holds eight seasons and eight flowers, and no more of a kind

using KindTiles = std::array<int16_t, MOST_OF_A_KIND>;

struct Puzzle {
    static constexpr uint64_t CLEARINGS_PER_POSITION = 1;   // in the budget: most of the time goes there

    const Geometry& g = geometry();
    TileSet present;
    std::array<int8_t, N> kind_of{};
    std::array<int8_t, N> place_in_kind{};    // index into members
    std::array<KindTiles, KINDS> members{};   // each kind's tiles at the start
    std::array<int8_t, KINDS> member_count{};
    std::array<TileSet, KINDS> kind_tiles{};   // the same as sets
    std::vector<int> kinds;                    // the kinds on the board
    std::array<TileSet, N> before{};           // tiles that must go before this one can be free
    uint64_t positions = 0, budget = 0;
    mutable uint64_t clearings = 0;            // loose clearings run
    bool out_of_budget = false;

    uint64_t work() const { return positions + clearings / CLEARINGS_PER_POSITION; }

    bool can_pair(int16_t x, int16_t y) const { return !before[x].has(y) && !before[y].has(x); }

    // A tile waits for the one above it and for a lone side tile, and for whatever those wait for;
    // a tile missing from the start breaks the chain.
    void find_waits()
    {
        for (bool changed = true; changed;) {
            changed = false;
            for (int t = 0; t < N; ++t)
                for (int16_t n : {g.up[t], g.left[t] == g.right[t] ? g.left[t] : NONE}) {
                    if (n == NONE || !present.has(n)) continue;
                    TileSet grown = before[t];
                    grown.add(n);
                    for (int k = 0; k < 3; ++k) grown.w[k] |= before[n].w[k];
                    changed |= !(grown == before[t]);
                    before[t] = grown;
                }
        }
    }
    bool free_in(const TileSet& s, int t) const
    {
        return !s.has(g.up_bit[t]) && !(s.has(g.left_bit[t]) && s.has(g.right_bit[t]));
    }
    bool is_free(int t) const { return free_in(present, t); }

    int lying(int c, KindTiles& out) const
    {
        int n = 0;
        for (int k = 0; k < member_count[c]; ++k)
            if (present.has(members[c][k])) out[n++] = members[c][k];
        return n;
    }

    // Whether tiles t[0..n), less those marked in `used`, can all be paired.
    bool pairable(const KindTiles& t, int n, unsigned used) const
    {
        int x = 0;
        while (x < n && (used >> x & 1)) ++x;
        if (x == n) return true;
        for (int y = x + 1; y < n; ++y)
            if (!(used >> y & 1) && can_pair(t[x], t[y]) && pairable(t, n, used | 1u << x | 1u << y)) return true;
        return false;
    }

    // A proof of loss that needs no search: tiles go as loosely as any real game could take them. A tile with a
    // partner goes with it when both are free; any other goes alone when free and some tile of its kind it
    // could pair with is free or already gone. Any real game's pairs pass this, so tiles left mean no game.
    // `partner`: each tile's partner, or NONE; `may_pair`: for an open tile, the tiles of its kind it may still meet.
    // `steps`, when given, gets the moment each tile went (tiles missing from the start: -1).
    // `from`, when given, is where a clearing by the same rules already got to.
    // `stuck`, when given, gets the tiles left on a failure.
    bool loosely_clears(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair,
                        std::array<int16_t, N>* steps = nullptr, const TileSet* from = nullptr,
                        TileSet* stuck = nullptr) const
    {
        ++clearings;
        const TileSet& start = from ? *from : present;
        return steps ? clears_in_order(partner, may_pair, *steps, start, stuck) : clears_at_all(partner, may_pair, start, stuck);
    }
    // The two forms of the clearing, in loose_clearing.cpp.
    bool clears_in_order(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair,
                         std::array<int16_t, N>& steps, const TileSet& start, TileSet* stuck) const;
    bool clears_at_all(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair,
                       const TileSet& start, TileSet* stuck) const;

    // The tiles that lay when the clearing that went in `steps` got to step k.
    TileSet tiles_from(const std::array<int16_t, N>& steps, int16_t k) const
    {
        TileSet from = present;
        for (int w = 0; w < 3; ++w)
            for (uint64_t bits = present.w[w]; bits; bits &= bits - 1) {   // no branch on the step: hard to guess
                const int x = w * 64 + __builtin_ctzll(bits);
                from.w[w] &= ~(static_cast<uint64_t>(steps[x] < k) << (x & 63));
            }
        return from;
    }

    // Whether y was free when the clearing that went in `steps` got to step k.
    bool free_at(const std::array<int16_t, N>& steps, int16_t y, int16_t k) const
    {
        auto gone = [&](int16_t x) { return x == NONE || steps[x] < k; };
        return gone(g.up[y]) && (gone(g.left[y]) || gone(g.right[y]));
    }
    // Whether x and y were both free when the first of them went.
    bool taken_together(const std::array<int16_t, N>& steps, int16_t x, int16_t y) const
    {
        return steps[x] <= steps[y] ? free_at(steps, y, steps[x]) : free_at(steps, x, steps[y]);
    }
    // Whether open tile z, when it went, had a tile it may pair with gone before it or free.
    bool went_loose(const std::array<int16_t, N>& steps, const std::array<uint8_t, N>& may_pair, int16_t z) const
    {
        const int c = kind_of[z];
        for (unsigned bits = may_pair[z]; bits; bits &= bits - 1) {
            const int16_t u = members[c][__builtin_ctz(bits)];
            if (steps[u] < steps[z] || free_at(steps, u, steps[z])) return true;
        }
        return false;
    }
};

}  // namespace qv::solver
