// loose_clearing.cpp: the loose clearing in its two forms: one tile at a time with the order kept, and in rounds for the outcome only.
#include <array>
#include <cstdint>

#include "model/solver/puzzle.h"

namespace qv::solver {

namespace {

// The tiles of s that one tile of s blocks alone: the one above, or a lone side tile.
inline TileSet blocked_alone(const Geometry& g, const TileSet& s)
{
    const std::array<uint64_t, 10> p{0, 0, 0, s.w[0], s.w[1], s.w[2], 0, 0, 0, 0};
    TileSet out;
    for (int i = 0; i < g.up_shift_count; ++i) {
        const Geometry::UpShift& u = g.up_shifts[i];
        const int q = 3 + (u.d >> 6), r = u.d & 63;
        for (int k = 0; k < 3; ++k) out.w[k] |= (p[q + k] >> r | (p[q + k + 1] << 1) << (63 - r)) & u.mask.w[k];
    }
    for (int i = 0; i < g.lone_side_count; ++i) {
        const Geometry::LoneSide& ls = g.lone_sides[i];
        if (s.has(ls.by)) out.w[ls.word] |= ls.bits;
    }
    return out;
}
inline void lift_lone(const Geometry& g, TileSet& under, int x)
{
    for (int i = 0; i < g.lone_side_count; ++i)
        if (g.lone_sides[i].by == x) under.w[g.lone_sides[i].word] &= ~g.lone_sides[i].bits;
}
// The tiles that both their side neighbours block, given that the tiles of s lie.
inline TileSet blocked_both_sides(const Geometry& g, const TileSet& s)
{
    TileSet out;
    const uint64_t w0 = s.w[0], w1 = s.w[1], w2 = s.w[2];
    out.w[0] = (w0 << 1) & (w0 >> 1 | w1 << 63) & g.both_sides.w[0];
    out.w[1] = (w1 << 1 | w0 >> 63) & (w1 >> 1 | w2 << 63) & g.both_sides.w[1];
    out.w[2] = (w2 << 1 | w1 >> 63) & (w2 >> 1) & g.both_sides.w[2];
    for (int i = 0; i < g.odd_side_count; ++i) {
        const Geometry::OddSide& os = g.odd_sides[i];
        if (s.has(os.l) && s.has(os.r)) out.add(os.t);
    }
    return out;
}

}  // namespace

// The clearing one tile at a time, so that `steps` holds a real order of play: callers read from it which
// tiles were free together. The order is that of looking, lowest first, at the tiles a removal may have
// changed, and taking each that may go; kept as the set of tiles that may go, the next one taken is the
// lowest of those looked at again, and the looks at tiles that may not go are skipped.
bool Puzzle::clears_in_order(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair,
                             std::array<int16_t, N>& steps, const TileSet& start, TileSet* stuck) const
{
    TileSet left = start, dirty = left;   // tiles to look at again
    TileSet free, may_go{};
    {
        const TileSet under = blocked_alone(g, left), side = blocked_both_sides(g, left);
        for (int k = 0; k < 3; ++k) free.w[k] = left.w[k] & ~(under.w[k] | side.w[k]);
    }
    std::array<uint8_t, KINDS> ready, waiting{};   // by place in each kind: tiles free or gone; free open tiles that may not go
    ready.fill(0xFF);
    for (int k = 0; k < 3; ++k)
        for (uint64_t bits = left.w[k] & ~free.w[k]; bits; bits &= bits - 1) {
            const int x = k * 64 + __builtin_ctzll(bits);
            ready[kind_of[x]] &= static_cast<uint8_t>(~(1u << place_in_kind[x]));
        }
    auto judge = [&](int t) {   // t is free: whether it may go now; without branches, as they are hard to guess
        const int c = kind_of[t];
        const int m = partner[t];
        const uint64_t open = m < 0;
        const int mb = open ? NO_TILE_BIT : m;   // a bit no tile set holds
        const uint64_t goes = open ? (may_pair[t] & ready[c]) != 0 : (free.w[mb >> 6] >> (mb & 63)) & 1;
        may_go.w[t >> 6] |= goes << (t & 63);
        may_go.w[mb >> 6] |= (goes & ~open) << (mb & 63);
        waiting[c] |= static_cast<uint8_t>((open & ~goes) << place_in_kind[t]);
    };
    for (int k = 0; k < 3; ++k)
        for (uint64_t bits = free.w[k]; bits; bits &= bits - 1) judge(k * 64 + __builtin_ctzll(bits));
    auto went_free = [&](int d) {
        free.add(d);
        const int c = kind_of[d];
        ready[c] |= static_cast<uint8_t>(1u << place_in_kind[d]);
        for (unsigned w = waiting[c]; w; w &= w - 1) {
            const int j = __builtin_ctz(w);
            if (may_pair[members[c][j]] & ready[c]) {
                may_go.add(members[c][j]);
                waiting[c] &= static_cast<uint8_t>(~(1u << j));
            }
        }
        judge(d);
    };
    int16_t step = 0;
    auto drop = [&](int16_t t) {
        const uint64_t bit = uint64_t{1} << (t & 63);
        left.w[t >> 6] &= ~bit;
        free.w[t >> 6] &= ~bit;
        may_go.w[t >> 6] &= ~bit;
        steps[t] = step;
        // Looks again at what the removal may have changed; looks at tiles gone cost nothing, as only
        // tiles that may go are taken.
        for (int k = 0; k < 3; ++k) dirty.w[k] |= g.dependant_set[t].w[k];
        if (partner[t] == NONE)   // a gone tile lets the others of its kind go alone
            for (int k = 0; k < 3; ++k) dirty.w[k] |= kind_tiles[kind_of[t]].w[k];
        for (int k = 0; k < g.dependant_count[t]; ++k) {
            const int16_t d = g.dependants[t][k];
            if (left.has(d) && !free.has(d) && free_in(left, d)) went_free(d);
        }
    };
    for (;;) {
        TileSet next;
        for (int k = 0; k < 3; ++k) next.w[k] = dirty.w[k] & may_go.w[k];
        const int w = next.w[0] ? 0 : next.w[1] ? 1 : next.w[2] ? 2 : -1;
        if (w < 0) break;
        const int b = __builtin_ctzll(next.w[w]);
        for (int k = 0; k < w; ++k) dirty.w[k] = 0;   // looked at, and may not go
        dirty.w[w] &= ~uint64_t{1} << b;
        const int16_t t = static_cast<int16_t>(w * 64 + b);
        if (partner[t] != NONE) drop(partner[t]);
        drop(t);
        ++step;
    }
    if (stuck) *stuck = left;
    return left.empty();
}

// The same clearing when only its outcome counts (the tiles it can take are the same in any order), in rounds:
// each round finds the free tiles of the whole board at once, and looks only at those that went free.
bool Puzzle::clears_at_all(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair,
                           const TileSet& start, TileSet* stuck) const
{
    TileSet left = start, was_free{};
    TileSet under = blocked_alone(g, left);   // by the tile above or a lone side tile, kept up to date as tiles go
    std::array<uint8_t, KINDS> ready, waiting{};   // by place in each kind: tiles free or gone; free open tiles not yet gone
    ready.fill(0xFF);
    for (bool first = true;; first = false) {
        const TileSet side = blocked_both_sides(g, left);
        TileSet free, blocked, going{};
        for (int k = 0; k < 3; ++k) {
            free.w[k] = left.w[k] & ~(under.w[k] | side.w[k]);
            blocked.w[k] = left.w[k] & ~free.w[k];
        }
        if (first)
            for (int k = 0; k < 3; ++k)
                for (uint64_t bits = blocked.w[k]; bits; bits &= bits - 1) {
                    const int x = k * 64 + __builtin_ctzll(bits);
                    ready[kind_of[x]] &= static_cast<uint8_t>(~(1u << place_in_kind[x]));
                }
        // Only a tile gone free lets a tile go: itself, its partner, or an open tile of its kind.
        auto take = [&](int t, uint64_t yes) {   // yes: 0 or 1
            going.w[t >> 6] |= yes << (t & 63);
            const int b = g.below_bit[t];
            under.w[b >> 6] &= ~(yes << (b & 63));
            if (g.lone_by.has(t) && yes) lift_lone(g, under, t);
        };
        // One loop over the three words: its end is the branch hardest to guess, and this has one, not three.
        uint64_t b0 = free.w[0] & ~was_free.w[0], b1 = free.w[1] & ~was_free.w[1], b2 = free.w[2] & ~was_free.w[2];
        while (b0 | b1 | b2) {
            const bool in0 = b0 != 0, in1 = !in0 && b1 != 0;
            const uint64_t bits = in0 ? b0 : in1 ? b1 : b2;
            const int x = (in0 ? 0 : in1 ? 64 : 128) + __builtin_ctzll(bits);
            const uint64_t rest = bits & (bits - 1);
            b0 = in0 ? rest : b0;
            b1 = in1 ? rest : b1;
            b2 = in0 || in1 ? b2 : rest;
            const int c = kind_of[x];
            const auto place = static_cast<uint8_t>(1u << place_in_kind[x]);
            ready[c] |= place;
            for (unsigned w = waiting[c]; w; w &= w - 1) {
                const int j = __builtin_ctz(w);
                if (may_pair[members[c][j]] & ready[c]) {
                    take(members[c][j], 1);
                    waiting[c] &= static_cast<uint8_t>(~(1u << j));
                }
            }
            const int m = partner[x];
            const uint64_t open = m < 0;
            const int mb = open ? NO_TILE_BIT : m;
            const uint64_t goes = open ? (may_pair[x] & ready[c]) != 0 : !blocked.has(mb);
            take(x, goes);
            take(mb, goes & ~open);
            waiting[c] |= static_cast<uint8_t>(place & (0u - (open & ~goes)));
        }
        if (going.empty()) break;
        was_free = free;
        for (int k = 0; k < 3; ++k) left.w[k] &= ~going.w[k];
    }
    if (stuck) *stuck = left;
    return left.empty();
}

}  // namespace qv::solver
