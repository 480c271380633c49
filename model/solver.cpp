// solver.cpp: two searches taking turns. One over pair removals: forced moves, proofs of loss by a loose
// clearing, splits of four into pairs ruled out as the search goes, restarts, a table of lost positions. One
// over partners: a pairing per kind, judged by the loose clearing, jumping back past choices a failure does
// not depend on and learning which partners cannot go together.
#include "model/solver.h"

#include <algorithm>
#include <array>
#include <memory>

#include "model/rules.h"

namespace qv {

namespace {

constexpr int N = TILE_COUNT;
constexpr int CLASSES = 45;
constexpr int16_t NONE = -1;

constexpr int NO_TILE_BIT = 191;   // beyond the 144 tiles, always clear

// Which tiles lie on the board: bit t for layout entry t.
struct TileSet {
    std::array<uint64_t, 3> w{};
    bool has(int t) const { return (w[t >> 6] >> (t & 63)) & 1; }
    void add(int t) { w[t >> 6] |= uint64_t{1} << (t & 63); }
    void drop(int t) { w[t >> 6] &= ~(uint64_t{1} << (t & 63)); }
    bool empty() const { return (w[0] | w[1] | w[2]) == 0; }
    bool operator==(const TileSet&) const = default;
};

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

int16_t tile_of(const Geometry& g, int col, int row, int layer)
{
    if (col < 0 || col >= COLS || row < 0 || row >= ROWS || layer < 0 || layer >= LAYERS) return NONE;
    return g.tile_at[cell_index(col, row, layer)];
}

void side_neighbours(const Geometry& g, const TilePos& p, int16_t& l, int16_t& r)
{
    auto both = [&](int16_t t) { l = r = t; };
    if (p.layer == 4 || p.col == 0 || p.col == 14) return both(NONE);
    if (p.col == 13) return both(tile_of(g, 14, 3, 0));
    if ((p.col == 6 || p.col == 7) && (p.row == 3 || p.row == 4) && p.layer == 3) return both(tile_of(g, 6, 3, 4));
    if (p.col == 1 && (p.row == 3 || p.row == 4)) return both(tile_of(g, 0, 3, 0));
    if (p.col == 12 && (p.row == 3 || p.row == 4)) return both(tile_of(g, 13, 3, 0));
    l = tile_of(g, p.col - 1, p.row, p.layer);
    r = tile_of(g, p.col + 1, p.row, p.layer);
}

Geometry build_geometry()
{
    Geometry g{};
    g.tile_at.fill(NONE);
    for (int t = 0; t < N; ++t) {
        const TilePos& p = layout_table[t];
        g.tile_at[cell_index(p.col, p.row, p.layer)] = static_cast<int16_t>(t);
    }
    for (int t = 0; t < N; ++t) {
        const TilePos& p = layout_table[t];
        g.up[t] = p.layer == 4 ? NONE : tile_of(g, p.col, p.row, p.layer + 1);
        side_neighbours(g, p, g.left[t], g.right[t]);
        for (int16_t n : {g.up[t], g.left[t], g.right[t]}) {
            if (n == NONE) continue;
            auto& list = g.dependants[n];
            auto end = list.begin() + g.dependant_count[n];
            if (std::find(list.begin(), end, t) == end) list[g.dependant_count[n]++] = static_cast<int16_t>(t);
            g.dependant_set[n].add(t);
        }
    }
    for (int t = 0; t < N; ++t) {
        auto bit = [](int16_t n) { return static_cast<uint8_t>(n == NONE ? NO_TILE_BIT : n); };
        g.up_bit[t] = bit(g.up[t]);
        g.left_bit[t] = bit(g.left[t]);
        g.right_bit[t] = bit(g.right[t]);
    }
    g.below_bit.fill(NO_TILE_BIT);
    for (int t = 0; t < N; ++t) {
        if (const int16_t u = g.up[t]; u != NONE) {
            g.below_bit[u] = static_cast<uint8_t>(t);
            int k = 0;
            while (k < g.up_shift_count && g.up_shifts[k].d != u - t) ++k;
            if (k == g.up_shift_count) g.up_shifts[g.up_shift_count++].d = static_cast<int16_t>(u - t);
            g.up_shifts[k].mask.add(t);
        }
        const int16_t l = g.left[t], r = g.right[t];
        if (l == NONE || r == NONE) continue;   // a side always open
        if (l == t - 1 && r == t + 1) {
            g.both_sides.add(t);
        } else if (l == r) {
            int k = 0;
            while (k < g.lone_side_count && !(g.lone_sides[k].by == l && g.lone_sides[k].word == t >> 6)) ++k;
            if (k == g.lone_side_count) g.lone_sides[g.lone_side_count++] = {static_cast<uint8_t>(l), static_cast<uint8_t>(t >> 6), 0};
            g.lone_sides[k].bits |= uint64_t{1} << (t & 63);
            g.lone_by.add(l);
        } else {
            g.odd_sides[g.odd_side_count++] = {static_cast<int16_t>(t), l, r};
        }
    }
    return g;
}

const Geometry& geometry()
{
    static const Geometry g = build_geometry();
    return g;
}

// Each code's kind of match: the lowest code it matches, by the game's own rule.
std::array<int8_t, CLASSES> build_classes()
{
    std::array<int8_t, CLASSES> c{};
    for (int code = 0; code < CLASSES; ++code) {
        int first = 0;
        while (!tiles_match(static_cast<TileCode>(first), static_cast<TileCode>(code))) ++first;
        c[code] = static_cast<int8_t>(first);
    }
    return c;
}

int class_of(TileCode code)
{
    static const std::array<int8_t, CLASSES> classes = build_classes();
    return classes[code];
}

constexpr int MOST_OF_A_KIND = 8;   // a deal holds eight seasons and eight flowers, and no more of a kind

// Positions already shown to be lost, by the exact set of tiles on the board.
class LostTable {
public:
    bool holds(const TileSet& s) const
    {
        if (slots_.empty()) return false;
        for (size_t i = hash(s) & mask_;; i = (i + 1) & mask_) {
            if (!used_[i]) return false;
            if (slots_[i] == s) return true;
        }
    }
    void add(const TileSet& s)
    {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t i = hash(s) & mask_;
        while (used_[i]) {
            if (slots_[i] == s) return;
            i = (i + 1) & mask_;
        }
        used_[i] = 1;
        slots_[i] = s;
        ++count_;
    }

private:
    static size_t hash(const TileSet& s)
    {
        uint64_t h = 0x243F6A8885A308D3ull;
        for (uint64_t v : s.w) h = (h ^ v) * 0x9E3779B97F4A7C15ull, h ^= h >> 31;
        return static_cast<size_t>(h);
    }
    void grow()
    {
        std::vector<TileSet> old_slots = std::move(slots_);
        std::vector<uint8_t> old_used = std::move(used_);
        size_t size = old_slots.empty() ? 1024 : old_slots.size() * 2;
        slots_.assign(size, TileSet{});
        used_.assign(size, 0);
        mask_ = size - 1;
        count_ = 0;
        for (size_t i = 0; i < old_slots.size(); ++i)
            if (old_used[i]) add(old_slots[i]);
    }
    std::vector<TileSet> slots_;
    std::vector<uint8_t> used_;
    size_t mask_ = 0, count_ = 0;
};

// Lines of partners already refuted, by two hashes of their partners, each with a word about why.
class RefutedTable {
public:
    bool find(uint64_t a, uint64_t b, uint64_t& value) const
    {
        if (slots_.empty()) return false;
        for (size_t i = slot_of(a, b);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) return false;
            if (s.a == a && s.b == b) {
                value = s.value;
                return true;
            }
        }
    }
    void add(uint64_t a, uint64_t b, uint64_t value)
    {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t i = slot_of(a, b);
        while (slots_[i].used) {
            if (slots_[i].a == a && slots_[i].b == b) {
                slots_[i].value = value;
                return;
            }
            i = (i + 1) & mask_;
        }
        slots_[i] = {a, b, value, true};
        ++count_;
    }

private:
    struct Slot {
        uint64_t a = 0, b = 0, value = 0;
        bool used = false;
    };
    size_t slot_of(uint64_t a, uint64_t b) const { return static_cast<size_t>((a ^ (b >> 7)) * 0x9E3779B97F4A7C15ull >> 20) & mask_; }
    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) add(s.a, s.b, s.value);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0, count_ = 0;
};

using KindTiles = std::array<int16_t, MOST_OF_A_KIND>;

// The three ways to split four tiles into two pairs, as indices into the kind's tiles.
constexpr int8_t PAIRINGS[3][2][2] = {{{0, 1}, {2, 3}}, {{0, 2}, {1, 3}}, {{0, 3}, {1, 2}}};

struct Move {
    int16_t a, b;
    int score;
};

struct Search {
    static constexpr size_t TEST_SPLITS_EVERY = 2;          // pairs taken between full tests of every split
    // The first round follows the greedy line, which mostly wins outright: fewer tests there.
    static constexpr size_t FIRST_ROUND_TESTS_SPLITS_EVERY = 8;
    static constexpr uint64_t CLEARINGS_PER_POSITION = 1;   // in the budget: most of the time goes there
    // Restarts shake the order of a line's first pairs only: below, each round goes the same way and finds
    // what the last one proved lost, so the proof of a lost deal is not begun again each round.
    static constexpr size_t SHAKEN_PAIRS = 16;

    const Geometry& g = geometry();
    TileSet present;
    std::array<int8_t, N> kind_of{};
    std::array<int8_t, N> place_in_kind{};      // index into members
    std::array<KindTiles, CLASSES> members{};   // each kind's tiles at the start
    std::array<int8_t, CLASSES> member_count{};
    std::array<TileSet, CLASSES> kind_tiles{};   // the same as sets
    std::vector<int> kinds;                     // the kinds on the board
    std::array<TileSet, N> before{};            // tiles that must go before this one can be free
    std::vector<std::pair<int16_t, int16_t>> path;
    LostTable lost;
    uint64_t positions = 0, budget = 0;
    mutable uint64_t clearings = 0;             // loose clearings run
    bool out_of_budget = false;
    size_t test_splits_every = TEST_SPLITS_EVERY;
    uint64_t noise_state = 1, shake = 0;        // move order shaken at random after the first round

    uint64_t work() const { return positions + clearings / CLEARINGS_PER_POSITION; }
    uint64_t noise()
    {
        noise_state = noise_state * 6364136223846793005ull + 1442695040888963407ull;
        return noise_state >> 33;
    }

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

    void take(int16_t a, int16_t b)
    {
        present.drop(a);
        present.drop(b);
        path.emplace_back(a, b);
    }
    void put_back()
    {
        present.add(path.back().first);
        present.add(path.back().second);
        path.pop_back();
    }

    // A proof of loss that needs no search: tiles go as loosely as any real game could take them. A tile with a
    // settled partner goes with it when both are free; any other goes alone when free and some tile of its kind it
    // could pair with is free or already gone. Any real game's pairs pass this, so tiles left mean no game.
    // `mate`: a settled partner, or NONE; `may_pair`: for an open tile, the tiles of its kind it may still meet.
    // `steps`, when given, gets the moment each tile went (tiles missing from the start: -1).
    // `from`, when given, is where a clearing by the same rules already got to.
    // `stuck`, when given, gets the tiles left on a failure.
    bool loosely_clears(const std::array<int16_t, N>& mate, const std::array<uint8_t, N>& may_pair,
                        std::array<int16_t, N>* steps = nullptr, const TileSet* from = nullptr,
                        TileSet* stuck = nullptr) const
    {
        ++clearings;
        const TileSet& start = from ? *from : present;
        return steps ? clears_in_order(mate, may_pair, *steps, start, stuck) : clears_at_all(mate, may_pair, start, stuck);
    }

    // The clearing one tile at a time, so that `steps` holds a real order of play: callers read from it which
    // tiles were free together. The order is that of looking, lowest first, at the tiles a removal may have
    // changed, and taking each that may go; kept as the set of tiles that may go, the next one taken is the
    // lowest of those looked at again, and the looks at tiles that may not go are skipped.
    bool clears_in_order(const std::array<int16_t, N>& mate, const std::array<uint8_t, N>& may_pair,
                         std::array<int16_t, N>& steps, const TileSet& start, TileSet* stuck) const
    {
        TileSet left = start, dirty = left;   // tiles to look at again
        TileSet free, may_go{};
        {
            const TileSet under = blocked_alone(left), side = blocked_both_sides(left);
            for (int k = 0; k < 3; ++k) free.w[k] = left.w[k] & ~(under.w[k] | side.w[k]);
        }
        std::array<uint8_t, CLASSES> ready, waiting{};   // by place in each kind: tiles free or gone; free open tiles that may not go
        ready.fill(0xFF);
        for (int k = 0; k < 3; ++k)
            for (uint64_t bits = left.w[k] & ~free.w[k]; bits; bits &= bits - 1) {
                const int x = k * 64 + __builtin_ctzll(bits);
                ready[kind_of[x]] &= static_cast<uint8_t>(~(1u << place_in_kind[x]));
            }
        auto judge = [&](int t) {   // t is free: whether it may go now; without branches, as they are hard to guess
            const int c = kind_of[t];
            const int m = mate[t];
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
            if (mate[t] == NONE)   // a gone tile lets the others of its kind go alone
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
            if (mate[t] != NONE) drop(mate[t]);
            drop(t);
            ++step;
        }
        if (stuck) *stuck = left;
        return left.empty();
    }

    // The same clearing when only its outcome counts (the tiles it can take are the same in any order), in rounds:
    // each round finds the free tiles of the whole board at once, and looks only at those that went free.
    bool clears_at_all(const std::array<int16_t, N>& mate, const std::array<uint8_t, N>& may_pair,
                       const TileSet& start, TileSet* stuck) const
    {
        TileSet left = start, was_free{};
        TileSet under = blocked_alone(left);   // by the tile above or a lone side tile, kept up to date as tiles go
        std::array<uint8_t, CLASSES> ready, waiting{};   // by place in each kind: tiles free or gone; free open tiles not yet gone
        ready.fill(0xFF);
        for (bool first = true;; first = false) {
            const TileSet side = blocked_both_sides(left);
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
                if (g.lone_by.has(t) && yes) lift_lone(under, t);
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
                const int m = mate[x];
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

    // The tiles of s that one tile of s blocks alone: the one above, or a lone side tile.
    TileSet blocked_alone(const TileSet& s) const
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
    void lift_lone(TileSet& under, int x) const
    {
        for (int i = 0; i < g.lone_side_count; ++i)
            if (g.lone_sides[i].by == x) under.w[g.lone_sides[i].word] &= ~g.lone_sides[i].bits;
    }
    // The tiles that both their side neighbours block, given that the tiles of s lie.
    TileSet blocked_both_sides(const TileSet& s) const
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

    static int size_of(const TileSet& s)
    {
        return __builtin_popcountll(s.w[0]) + __builtin_popcountll(s.w[1]) + __builtin_popcountll(s.w[2]);
    }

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

    static void settle_split(std::array<int16_t, N>& mate, const KindTiles& t, int p)
    {
        for (const auto& pr : PAIRINGS[p]) {
            mate[t[pr[0]]] = t[pr[1]];
            mate[t[pr[1]]] = t[pr[0]];
        }
    }
    static void open_split(std::array<int16_t, N>& mate, const KindTiles& t)
    {
        for (int k = 0; k < 4; ++k) mate[t[k]] = NONE;
    }

    // Tiles that are blocked now and free once a and b are gone; one that then has a free tile of its kind
    // to go with counts twice, as it opens a move.
    int freed_by(int16_t a, int16_t b)
    {
        std::array<int16_t, 12> blocked;
        int count = 0;
        for (int16_t x : {a, b})
            for (int k = 0; k < g.dependant_count[x]; ++k) {
                int16_t d = g.dependants[x][k];
                if (d != a && d != b && present.has(d) && !is_free(d) &&
                    std::find(blocked.begin(), blocked.begin() + count, d) == blocked.begin() + count)
                    blocked[count++] = d;
            }
        present.drop(a);
        present.drop(b);
        int n = 0;
        for (int k = 0; k < count; ++k) {
            const int16_t d = blocked[k];
            if (!is_free(d)) continue;
            ++n;
            const int c = kind_of[d];
            for (int i = 0; i < member_count[c]; ++i) {
                const int16_t u = members[c][i];
                if (u != d && present.has(u) && is_free(u) && can_pair(u, d)) {
                    ++n;
                    break;
                }
            }
        }
        present.add(a);
        present.add(b);
        return n;
    }

    // Whether the clearing that went in `steps` still holds once each pair of split p of t goes in one step:
    // a pair whose later tile was already free when the earlier went goes then; otherwise the earlier waits
    // for the later, and it and every tile it could block must still be free when they go.
    bool split_fits(const KindTiles& t, int p, const std::array<int16_t, N>& steps) const
    {
        std::array<int16_t, 2> moved, moved_to, waited;
        int nw = 0;
        auto step_of = [&](int16_t x) { return x == moved[0] ? moved_to[0] : x == moved[1] ? moved_to[1] : steps[x]; };
        auto free_then = [&](int16_t y) {   // by the new steps
            const int16_t k = step_of(y);
            auto gone = [&](int16_t x) { return x == NONE || step_of(x) < k; };
            return gone(g.up[y]) && (gone(g.left[y]) || gone(g.right[y]));
        };
        for (int q = 0; q < 2; ++q) {
            int16_t a = t[PAIRINGS[p][q][0]], b = t[PAIRINGS[p][q][1]];
            if (steps[a] > steps[b]) std::swap(a, b);
            if (free_at(steps, b, steps[a])) {
                moved[q] = b, moved_to[q] = steps[a];
            } else {
                moved[q] = a, moved_to[q] = steps[b];
                waited[nw++] = a;
            }
        }
        for (int w = 0; w < nw; ++w) {
            const int16_t d = waited[w];
            for (int k = 0; k < g.dependant_count[d]; ++k) {
                const int16_t z = g.dependants[d][k];
                if (present.has(z) && !free_then(z)) return false;
            }
        }
        return free_then(moved[0]) && free_then(moved[1]);
    }

    // What this line of play has shown cannot be part of any game from here: for a kind with four tiles
    // left, splits into pairs; for a kind with more, pairs (bit 8 × i + j by place in the kind).
    struct Bans {
        std::array<uint8_t, CLASSES> split{};
        std::array<uint64_t, CLASSES> pair{};
    };

    bool pair_banned(const Bans& bans, int c, int16_t x, int16_t y) const
    {
        return bans.pair[c] >> (8 * place_in_kind[x] + place_in_kind[y]) & 1;
    }
    void ban_pair(Bans& bans, int c, int16_t x, int16_t y) const
    {
        bans.pair[c] |= uint64_t{1} << (8 * place_in_kind[x] + place_in_kind[y]);
        bans.pair[c] |= uint64_t{1} << (8 * place_in_kind[y] + place_in_kind[x]);
    }

    // Taking a free pair never hurts a game whose partners are these: so when taking it now loses,
    // no game from here pairs them so (for four tiles left, splits them so).
    bool search(Bans bans)
    {
        if (present.empty()) return true;
        ++positions;
        if (work() > budget) {
            out_of_budget = true;
            return false;
        }
        if (lost.holds(present)) return false;
        auto lose = [&] {
            lost.add(present);
            return false;
        };
        auto play_only = [&](int16_t a, int16_t b) {
            take(a, b);
            if (search(bans)) return true;
            put_back();
            return out_of_budget ? false : lose();
        };

        // A kind whose tiles are all free goes at once: free tiles never wait for each other.
        for (int c : kinds) {
            KindTiles t;
            int n = lying(c, t);
            if (n == 0) continue;
            bool all_free = true;
            for (int k = 0; k < n && all_free; ++k) all_free = is_free(t[k]);
            if (!all_free) continue;
            for (int k = 0; k < n; k += 2) take(t[k], t[k + 1]);
            if (search(bans)) return true;
            for (int k = 0; k < n; k += 2) put_back();
            return out_of_budget ? false : lose();
        }

        // Partners that are settled: the last two of a kind, and the one split of four still allowed.
        std::array<int16_t, N> mate;
        mate.fill(NONE);
        std::array<KindTiles, CLASSES> tiles;
        std::array<int8_t, CLASSES> count{};
        for (int c : kinds) {
            KindTiles& t = tiles[c];
            int n = count[c] = static_cast<int8_t>(lying(c, t));
            if (n == 0) continue;
            if (!pairable(t, n, 0)) return lose();
            if (n == 2) {
                mate[t[0]] = t[1];
                mate[t[1]] = t[0];
            } else if (n == 4) {
                for (int p = 0; p < 3; ++p)
                    if (!split_possible(t, p) || pair_banned(bans, c, t[PAIRINGS[p][0][0]], t[PAIRINGS[p][0][1]]) ||
                        pair_banned(bans, c, t[PAIRINGS[p][1][0]], t[PAIRINGS[p][1][1]]))
                        bans.split[c] |= 1 << p;
                if (bans.split[c] == 7) return lose();
                if (__builtin_popcount(bans.split[c]) == 2) settle_split(mate, t, __builtin_ctz(~bans.split[c] & 7));
            } else {
                bans.split[c] = 0;
            }
        }
        std::array<uint8_t, N> may_pair{};
        for (int c : kinds) open_partners(may_pair, tiles[c], count[c], bans, c);
        std::array<int16_t, N> steps;
        steps.fill(-1);
        if (!loosely_clears(mate, may_pair, &steps)) return lose();

        // Each split still allowed must survive the loose clearing on its own. Where the loose clearing
        // already took each pair of the split while both were free, it passes without another run.
        for (bool changed = path.size() % test_splits_every == 0, first = true; changed; first = false) {
            changed = false;
            if (!first) {
                steps.fill(-1);
                if (!loosely_clears(mate, may_pair, &steps)) return lose();
            }
            int16_t changed_since = N;   // the first step of a tile whose partners this pass has narrowed
            for (int c : kinds) {
                if (count[c] != 4 || __builtin_popcount(bans.split[c]) >= 2) continue;
                const uint8_t banned_before = bans.split[c];
                TileSet from;
                bool have_from = false;
                for (int p = 0; p < 3; ++p) {
                    if (bans.split[c] >> p & 1) continue;
                    const KindTiles& t = tiles[c];
                    if (taken_together(steps, t[PAIRINGS[p][0][0]], t[PAIRINGS[p][0][1]]) &&
                        taken_together(steps, t[PAIRINGS[p][1][0]], t[PAIRINGS[p][1][1]]))
                        continue;
                    if (split_fits(t, p, steps)) continue;   // a test skipped only prunes less
                    if (!have_from) {   // the clearing up to then never looked at these partners
                        from = tiles_from(steps, std::min({changed_since, steps[t[0]], steps[t[1]], steps[t[2]], steps[t[3]]}));
                        have_from = true;
                    }
                    settle_split(mate, tiles[c], p);
                    bool ok = loosely_clears(mate, may_pair, nullptr, &from);
                    open_split(mate, tiles[c]);
                    if (!ok) bans.split[c] |= 1 << p, changed = true;
                }
                if (bans.split[c] == 7) return lose();
                if (__builtin_popcount(bans.split[c]) == 2)
                    settle_split(mate, tiles[c], __builtin_ctz(~bans.split[c] & 7));
                open_partners(may_pair, tiles[c], 4, bans, c);
                if (bans.split[c] != banned_before)
                    for (int k = 0; k < 4; ++k) changed_since = std::min(changed_since, steps[tiles[c][k]]);
            }
        }

        // A settled pair that is free goes at once.
        for (int c : kinds) {
            if (count[c] != 4 || __builtin_popcount(bans.split[c]) != 2) continue;
            for (const auto& pr : PAIRINGS[__builtin_ctz(~bans.split[c] & 7)]) {
                int16_t x = tiles[c][pr[0]], y = tiles[c][pr[1]];
                if (is_free(x) && is_free(y)) return play_only(x, y);
            }
        }

        std::array<Move, 512> moves;
        int move_count = 0;
        for (int c : kinds) {
            const KindTiles& t = tiles[c];
            int n = count[c];
            for (int i = 0; i < n; ++i) {
                if (!is_free(t[i])) continue;
                for (int j = i + 1; j < n; ++j) {
                    if (!is_free(t[j])) continue;
                    if (n == 4 ? (bans.split[c] >> split_of(i, j) & 1) != 0
                               : pair_banned(bans, c, t[i], t[j]) || !pairable(t, n, 1u << i | 1u << j))
                        continue;
                    const int shaken = static_cast<int>(noise() & (path.size() < SHAKEN_PAIRS ? shake : 0));
                    moves[move_count++] = {t[i], t[j], freed_by(t[i], t[j]) * 16 + shaken};
                }
            }
        }
        std::stable_sort(moves.begin(), moves.begin() + move_count,
                         [](const Move& x, const Move& y) { return x.score > y.score; });
        for (int m = 0; m < move_count; ++m) {
            const int16_t a = moves[m].a, b = moves[m].b;
            const int c = kind_of[a];
            int i = 0, j = 0;
            if (count[c] == 4) {
                while (tiles[c][i] != a) ++i;
                while (tiles[c][j] != b) ++j;
                if (bans.split[c] >> split_of(std::min(i, j), std::max(i, j)) & 1) continue;   // an earlier move showed it
            } else if (pair_banned(bans, c, a, b)) {
                continue;
            }
            take(a, b);
            if (search(bans)) return true;
            put_back();
            if (out_of_budget) return false;
            if (count[c] == 2) return lose();   // the last two of a kind, free: nothing else could come of them
            if (count[c] == 4) {
                bans.split[c] |= 1 << split_of(std::min(i, j), std::max(i, j));
                if (bans.split[c] == 7) return lose();
                open_partners(may_pair, tiles[c], 4, bans, c);
                if (__builtin_popcount(bans.split[c]) == 2) {
                    settle_split(mate, tiles[c], __builtin_ctz(~bans.split[c] & 7));
                    if (!loosely_clears(mate, may_pair)) return lose();
                    for (const auto& pr : PAIRINGS[__builtin_ctz(~bans.split[c] & 7)]) {
                        int16_t x = tiles[c][pr[0]], y = tiles[c][pr[1]];
                        if (is_free(x) && is_free(y)) return play_only(x, y);
                    }
                }
            } else {
                ban_pair(bans, c, a, b);
                open_partners(may_pair, tiles[c], count[c], bans, c);
            }
        }
        return lose();
    }

    // For each of the n tiles t of kind c, the others (by place in the kind) it may still be paired with.
    void open_partners(std::array<uint8_t, N>& may_pair, const KindTiles& t, int n, const Bans& bans, int c) const
    {
        for (int i = 0; i < n; ++i) may_pair[t[i]] = 0;
        if (n == 4) {
            for (int p = 0; p < 3; ++p) {
                if (bans.split[c] >> p & 1) continue;
                for (const auto& pr : PAIRINGS[p]) {
                    may_pair[t[pr[0]]] |= static_cast<uint8_t>(1u << place_in_kind[t[pr[1]]]);
                    may_pair[t[pr[1]]] |= static_cast<uint8_t>(1u << place_in_kind[t[pr[0]]]);
                }
            }
            return;
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j && can_pair(t[i], t[j]) && !pair_banned(bans, c, t[i], t[j]))
                    may_pair[t[i]] |= static_cast<uint8_t>(1u << place_in_kind[t[j]]);
    }

    // The second search: over partners rather than moves. Once every tile has a settled partner the loose
    // clearing is exact (a free settled pair never hurts to take), so a board is won exactly when some
    // pairing of each kind clears; moves that do not touch each other are never tried in both orders.
    // Partners a kind cannot have under the pairing so far are struck out first, a kind left with one
    // choice takes it, and the kind with the fewest choices is tried.
    void open_mates(const std::array<int16_t, N>& mate, std::array<uint8_t, N>& may_pair, int c) const
    {
        for (int i = 0; i < member_count[c]; ++i) {
            int16_t x = members[c][i];
            if (!present.has(x) || mate[x] != NONE) continue;
            may_pair[x] = 0;
            for (int j = 0; j < member_count[c]; ++j) {
                int16_t y = members[c][j];
                if (j != i && present.has(y) && mate[y] == NONE && can_pair(x, y))
                    may_pair[x] |= static_cast<uint8_t>(1u << j);
            }
        }
    }
    // Kind c's open tiles; the first is the one to settle next.
    int open_tiles(const std::array<int16_t, N>& mate, int c, KindTiles& out) const
    {
        int n = 0;
        for (int k = 0; k < member_count[c]; ++k)
            if (present.has(members[c][k]) && mate[members[c][k]] == NONE) out[n++] = members[c][k];
        return n;
    }
    // Settles x with y; with four open, the other two as well. False when the other two cannot pair.
    bool settle(std::array<int16_t, N>& mate, std::array<uint8_t, N>& may_pair, const KindTiles& t, int n, int y) const
    {
        mate[t[0]] = t[y];
        mate[t[y]] = t[0];
        if (n == 4) {
            int r[2], k = 0;
            for (int i = 1; i < 4; ++i)
                if (i != y) r[k++] = i;
            if (!can_pair(t[r[0]], t[r[1]])) return false;
            mate[t[r[0]]] = t[r[1]];
            mate[t[r[1]]] = t[r[0]];
        }
        open_mates(mate, may_pair, kind_of[t[0]]);
        return true;
    }

    // Whether the loose clearing's order still holds once t[0] goes with t[y]: each other open tile of
    // the kind still had, when it went, a partner it may meet that was free or gone.
    bool still_loose(const KindTiles& t, int n, int y, const std::array<uint8_t, N>& may_pair,
                     const std::array<int16_t, N>& steps) const
    {
        for (int k = 1; k < n; ++k)
            if (k != y && !went_loose(steps, may_pair, t[k])) return false;
        return true;
    }

    // Why a pairing of partners clears nothing, as a set of kinds (bit c for kind c): no winning pairing
    // keeps all the partners it settles for those kinds.
    using Kinds = uint64_t;
    static constexpr Kinds kind_bit(int c) { return Kinds{1} << c; }

    // The tiles a failed loose clearing leaves are stuck among themselves: each is blocked by some of them,
    // or is free and waits for a settled partner among them, or for tiles it may pair with that all lie
    // among them, blocked. A clearing under a pairing that keeps the free ones' kinds' settled partners
    // never takes the first of them: it would be free among them, so it would wait as before. What the
    // blocked ones wait for does not matter.
    // Often only some of them hold the rest: the tiles one of them waits for (for a blocked one, the one
    // above, or else both sides; for a free one, its partner or the tiles it may pair with), what those
    // wait for, and so on, are stuck among themselves as well. Of all such sets, the smallest reason: the
    // waits form a graph, and its strong components are found in one walk, each after those it reaches.
    struct StuckWalk {
        const Search& s;
        const TileSet& left;
        const std::array<int16_t, N>& mate;
        const std::array<uint8_t, N>& may_pair;
        std::array<int16_t, N> index{}, low{}, stack{};
        std::array<Kinds, N> reach{};   // kinds of the free tiles it waits for, itself included
        TileSet on_stack{};
        int count = 0, depth = 0;
        Kinds best = 0;
        int best_size = CLASSES + 1;

        template <typename F>
        void waits(int16_t t, F f) const
        {
            const Geometry& g = s.g;
            if (!s.free_in(left, t)) {
                if (left.has(g.up_bit[t])) return f(g.up[t]);
                f(g.left[t]);
                if (g.right[t] != g.left[t]) f(g.right[t]);
            } else if (mate[t] != NONE) {
                f(mate[t]);
            } else {
                for (unsigned b = may_pair[t]; b; b &= b - 1) f(s.members[s.kind_of[t]][__builtin_ctz(b)]);
            }
        }
        void visit(int16_t t)
        {
            index[t] = low[t] = static_cast<int16_t>(count++);
            stack[depth++] = t;
            on_stack.add(t);
            reach[t] = s.free_in(left, t) ? kind_bit(s.kind_of[t]) : 0;
            waits(t, [&](int16_t u) {
                if (index[u] < 0) {
                    visit(u);
                    low[t] = std::min(low[t], low[u]);
                    reach[t] |= reach[u];
                } else if (on_stack.has(u)) {
                    low[t] = std::min(low[t], index[u]);
                } else {
                    reach[t] |= reach[u];
                }
            });
            if (low[t] != index[t]) return;
            Kinds k = 0;
            for (int i = depth - 1; stack[i] != t; --i) k |= reach[stack[i]];
            k |= reach[t];
            int16_t u;
            do {
                u = stack[--depth];
                on_stack.drop(u);
                reach[u] = k;
            } while (u != t);
            const int size = __builtin_popcountll(k);
            if (size < best_size) best = k, best_size = size;
        }
    };
    Kinds why_stuck(const TileSet& s, const std::array<int16_t, N>& mate, const std::array<uint8_t, N>& may_pair) const
    {
        StuckWalk walk{*this, s, mate, may_pair};
        walk.index.fill(-1);
        for (int w = 0; w < 3; ++w)
            for (uint64_t bits = s.w[w]; bits; bits &= bits - 1) {
                const int16_t t = static_cast<int16_t>(w * 64 + __builtin_ctzll(bits));
                if (walk.index[t] < 0) walk.visit(t);
            }
        if (walk.best_size <= CLASSES) return walk.best;
        Kinds all = 0;   // no tiles left: not a failure, but never a wrong reason
        for (int c : kinds) all |= kind_bit(c);
        return all;
    }

    // On a win, `order` and `settled` get the moment each tile went and its partner; otherwise, unless
    // the allowance ran out, `why` gets the reason.
    // Pairings already shown to clear nothing, by two hashes of the partners, with why: the search over
    // partners starts again from the top each turn and goes the same way. A pairing refuted while the
    // search jumped back over it is refuted all the same.
    RefutedTable refuted;
    // Where the search branched at a pairing it ran out of allowance under: the next turn goes the same
    // way there, so what the last one refuted below is found again in the table.
    static constexpr uint64_t NO_KIND = CLASSES;
    RefutedTable branched;

    // How often each kind was among the reasons of a failed clearing, the latest counting most: the kinds
    // most to blame are tried first, as where the search goes wrong is decided soonest there.
    std::array<double, CLASSES> blamed{};
    double blame_step = 1;
    Kinds blame(Kinds k)
    {
        for (Kinds b = k; b; b &= b - 1) blamed[__builtin_ctzll(b)] += blame_step;
        blame_step *= 1.01;
        if (blame_step > 1e100) {
            for (double& x : blamed) x *= 1e-100;
            blame_step *= 1e-100;
        }
        return k;
    }

    // What is known of each kind's choices for its first open tile from above.
    // Choices ruled out: settling more partners only makes a clearing harder, so a choice ruled out for
    // a pairing stays ruled out for every pairing that settles more. Where the tiles each one's clearing
    // left are kept: they stay stuck among themselves under a pairing that settles more, so they still
    // tell why. And for choices that cleared, the order the clearing took the tiles in, with the moment
    // of each kind's last settling on this line, to tell which kinds were settled since.
    struct Known {
        std::array<uint8_t, CLASSES> choices{};   // ruled out
        std::array<int32_t, CLASSES> at{};        // into `ruled_out_left`, when there are any
        std::array<std::array<int16_t, MOST_OF_A_KIND>, CLASSES> cleared{};   // into `clearing_orders`, plus one
        std::array<uint32_t, CLASSES> settled_at{};
    };
    std::vector<std::array<TileSet, MOST_OF_A_KIND>> ruled_out_left;
    struct ClearingOrder {
        std::array<int16_t, N> steps;
        uint32_t tick;   // settlings up to then
    };
    std::vector<ClearingOrder> clearing_orders;
    static constexpr size_t MOST_ORDERS = 30'000;   // found by an int16_t, plus one
    uint32_t ticks = 0;
    template <typename T>
    struct Trim {   // cuts v back to `size` when it goes
        std::vector<T>& v;
        size_t size;
        ~Trim() { v.resize(size); }
    };

    // How far a clearing's order for a looser pairing still holds under this one, which settles more of
    // the kinds in `changed`: up to the first step where a pair settled since went without its partner
    // free at that moment, or a tile of those kinds still open had no tile it may still pair with free
    // or gone (N when there is none). Up to then the clearing can take such a pair at the first one's
    // moment, as taking tiles sooner never holds any other back: so when it holds to the end, it clears
    // the board under this pairing as well, and otherwise a clearing may start from where it broke.
    int16_t order_breaks(const std::array<int16_t, N>& s, Kinds changed, const std::array<int16_t, N>& mate,
                         const std::array<uint8_t, N>& may_pair) const
    {
        int16_t breaks = N;
        for (; changed; changed &= changed - 1) {
            const int c = __builtin_ctzll(changed);
            for (int k = 0; k < member_count[c]; ++k) {
                const int16_t x = members[c][k];
                if (!present.has(x) || s[x] >= breaks) continue;
                const int16_t m = mate[x];
                if (m != NONE ? s[x] < s[m] && !free_at(s, m, s[x]) : !went_loose(s, may_pair, x)) breaks = s[x];
            }
        }
        return breaks;
    }

    // Nogoods: for each pairing refuted, its partners of the kinds in the reason, which no winning pairing
    // holds all of. Each is watched through one of its kinds, one whose partners in it are not all settled
    // on the line being searched: only settling that kind can make it hold. Every partner settled is first
    // a choice tried, and trying it looks at the nogoods watched through its kind, moving the watch to a
    // kind not held yet. A new one is watched through the kind settled last: going back up, it is the
    // first to come open, and every pairing on the way that still holds it all has jumped back already.
    struct Nogood {
        std::vector<std::pair<int8_t, uint64_t>> parts;   // a kind, and its pairs (bit 8 × i + j by place)
        int watched;                                        // into `parts`
    };
    std::vector<Nogood> nogoods;
    std::array<std::vector<int32_t>, CLASSES> watching{};
    static constexpr size_t MOST_NOGOODS = 50'000;   // some 15 MB at most

    uint64_t pairs_of(const std::array<int16_t, N>& mate, int c) const
    {
        uint64_t p = 0;
        for (int i = 0; i < member_count[c]; ++i) {
            const int16_t x = members[c][i];
            if (present.has(x) && mate[x] != NONE && place_in_kind[mate[x]] > i) p |= uint64_t{1} << (i * 8 + place_in_kind[mate[x]]);
        }
        return p;
    }
    // The kinds of a nogood held once kind c's pairs are `c_pairs` and the others' `pairs`, or none.
    Kinds nogood_held(int c, uint64_t c_pairs, const std::array<uint64_t, CLASSES>& pairs)
    {
        auto held = [&](const std::pair<int8_t, uint64_t>& part) {
            return ((part.first == c ? c_pairs : pairs[part.first]) & part.second) == part.second;
        };
        std::vector<int32_t>& list = watching[c];
        for (size_t i = 0; i < list.size();) {
            Nogood& ng = nogoods[list[i]];
            if (!held(ng.parts[ng.watched])) {
                ++i;
                continue;
            }
            int other = 0;
            while (other < static_cast<int>(ng.parts.size()) && held(ng.parts[other])) ++other;
            if (other == static_cast<int>(ng.parts.size())) {
                Kinds k = 0;
                for (const auto& part : ng.parts) k |= kind_bit(part.first);
                return k;
            }
            ng.watched = other;
            watching[ng.parts[other].first].push_back(list[i]);
            list[i] = list.back();
            list.pop_back();
        }
        return 0;
    }
    void learn(const std::array<int16_t, N>& mate, const Known& known, Kinds why)
    {
        if (nogoods.size() >= MOST_NOGOODS) return;
        Nogood ng;
        ng.watched = 0;
        for (; why; why &= why - 1) {
            const int c = __builtin_ctzll(why);
            if (const uint64_t p = pairs_of(mate, c)) {
                if (!ng.parts.empty() && known.settled_at[c] > known.settled_at[ng.parts[ng.watched].first])
                    ng.watched = static_cast<int>(ng.parts.size());
                ng.parts.emplace_back(static_cast<int8_t>(c), p);
            }
        }
        if (ng.parts.empty()) return;
        watching[ng.parts[ng.watched].first].push_back(static_cast<int32_t>(nogoods.size()));
        nogoods.push_back(std::move(ng));
    }

    bool pair_up(const std::array<int16_t, N>& mate, const std::array<uint8_t, N>& may_pair, const Known& known,
                 std::array<int16_t, N>& order, std::array<int16_t, N>& settled, Kinds& why)
    {
        uint64_t h0 = 0xcbf29ce484222325ull, h1 = 0x84222325cbf29ce4ull;
        for (int t = 0; t < N; ++t) {
            const uint64_t m = static_cast<uint16_t>(mate[t]);
            h0 = (h0 ^ m) * 0x100000001b3ull;
            h1 = (h1 ^ (m + static_cast<uint64_t>(t) * 977)) * 0x9E3779B97F4A7C15ull;
            h1 ^= h1 >> 29;
        }
        if (refuted.find(h0, h1, why)) return false;
        uint64_t kind = NO_KIND;
        branched.find(h0, h1, kind);
        if (settle_and_pair_up(mate, may_pair, known, order, settled, why, kind)) return true;
        if (out_of_budget && kind != NO_KIND) branched.add(h0, h1, kind);
        if (!out_of_budget) {
            refuted.add(h0, h1, why);
            learn(mate, known, why);
        }
        return false;
    }

    bool settle_and_pair_up(std::array<int16_t, N> mate, std::array<uint8_t, N> may_pair, Known known,
                            std::array<int16_t, N>& order, std::array<int16_t, N>& settled, Kinds& why,
                            uint64_t& branch_kind)
    {
        ++positions;
        if (work() > budget) {
            out_of_budget = true;
            return false;
        }
        // What this call adds to the kept stuck sets and orders goes with it.
        const Trim<std::array<TileSet, MOST_OF_A_KIND>> trim{ruled_out_left, ruled_out_left.size()};
        const Trim<ClearingOrder> trim_orders{clearing_orders, clearing_orders.size()};
        auto settled_since = [&](uint32_t tick) {
            Kinds k = 0;
            for (int c : kinds)
                if (known.settled_at[c] > tick) k |= kind_bit(c);
            return k;
        };
        // A reason about the pairing now, restated about the pairing this call began with: a kind settled
        // here stands for the reasons its other choices failed.
        std::array<Kinds, CLASSES> stands_for;
        for (int c : kinds) stands_for[c] = kind_bit(c);
        auto restate = [&](Kinds k) {
            Kinds r = 0;
            for (; k; k &= k - 1) r |= stands_for[__builtin_ctzll(k)];
            return r;
        };
        // Why t[0] of kind c pairs with none of the choices in `ruled_out`, given the tiles each one's clearing
        // left. A winning pairing that keeps the reasons pairs t[0] with a choice left; it must keep this
        // kind's partners settled so far too, when there are any. Pairs that cannot be need no reason.
        std::array<TileSet, MOST_OF_A_KIND> stuck;
        auto why_refuted = [&](int c, const KindTiles& t, int n, unsigned ruled_out, const std::array<TileSet, MOST_OF_A_KIND>& left) {
            Kinds r = n < member_count[c] ? kind_bit(c) : 0;
            for (; ruled_out; ruled_out &= ruled_out - 1) {
                const int y = __builtin_ctz(ruled_out);
                auto m = mate;
                auto mp = may_pair;
                settle(m, mp, t, n, y);
                r |= blame(why_stuck(left[y], m, mp)) & ~kind_bit(c);
            }
            return r;
        };
        auto left_of = [&](int c) -> const std::array<TileSet, MOST_OF_A_KIND>& {
            return known.choices[c] ? ruled_out_left[known.at[c]] : stuck;
        };
        std::array<uint64_t, CLASSES> pairs{};
        for (int c : kinds) pairs[c] = pairs_of(mate, c);
        std::array<int16_t, N> steps, run;
        std::array<TileSet, N + 1> lying;
        int best = -1, best_choices = 0, best_late = 0;
        uint8_t best_ok = 0, best_together = 0;   // choices, and those the loose clearing took together
        Kinds best_barred = 0;
        for (bool changed = true; changed;) {
            changed = false;
            steps.fill(-1);
            if (!loosely_clears(mate, may_pair, &steps, nullptr, &stuck[0])) {
                why = restate(blame(why_stuck(stuck[0], mate, may_pair)));
                return false;
            }
            // The tiles that lay at each step of this clearing, found once for every kind to start from.
            bool have_lying = false;
            auto lying_at = [&](int16_t k) {
                if (!have_lying) {
                    std::array<TileSet, N + 1> went{};   // went at each step
                    for (int w = 0; w < 3; ++w)
                        for (uint64_t bits = present.w[w]; bits; bits &= bits - 1) {
                            const int x = w * 64 + __builtin_ctzll(bits);
                            went[steps[x]].add(x);
                        }
                    lying[0] = present;
                    for (int i = 0; i < N; ++i)
                        for (int w = 0; w < 3; ++w) lying[i + 1].w[w] = lying[i].w[w] & ~went[i].w[w];
                    have_lying = true;
                }
                return lying[std::min<int16_t>(k, N)];
            };
            best = -1;
            bool kept = false;   // branching where the last turn did
            int16_t first_settled = N;   // the first step of a tile this pass has settled
            for (int c : kinds) {
                KindTiles t;
                const int n = open_tiles(mate, c, t);
                if (n == 0) continue;
                uint8_t ok = 0, tog = 0, ruled_out = 0;
                Kinds barred = 0;   // why the choices a nogood holds fail
                TileSet from;
                bool have_from = false;
                int16_t first_step = 0;
                for (int y = 1; y < n; ++y) {
                    if (!can_pair(t[0], t[y]) || (known.choices[c] >> y & 1)) continue;
                    if (taken_together(steps, t[0], t[y])) tog |= 1 << y;
                    auto m = mate;
                    auto mp = may_pair;
                    if (!settle(m, mp, t, n, y)) continue;
                    if (const Kinds held = nogood_held(c, pairs_of(m, c), pairs)) {
                        barred |= held & ~kind_bit(c);
                        continue;
                    }
                    if (n == 4 && taken_together(steps, t[0], t[y]) &&
                        taken_together(steps, m[t[y == 1 ? 2 : 1]], t[y == 1 ? 2 : 1])) {
                        ok |= 1 << y;
                        continue;
                    }
                    if (n > 4 && (tog >> y & 1) && still_loose(t, n, y, mp, steps)) {
                        ok |= 1 << y;
                        continue;
                    }
                    if (n == 2) {
                        ok |= 1 << y;
                        continue;
                    }
                    // Until a tile of this kind, or of one settled since, went, the loose clearing did
                    // not look at their pairings.
                    if (!have_from) {
                        first_step = first_settled;
                        for (int k = 0; k < n; ++k) first_step = std::min(first_step, steps[t[k]]);
                        from = lying_at(first_step);
                        have_from = true;
                    }
                    // Or start where an order this choice cleared in above breaks, when that is later.
                    const std::array<int16_t, N>* base = &steps;
                    const TileSet* start = &from;
                    int16_t start_step = first_step;
                    TileSet from_order;
                    if (const int16_t at = known.cleared[c][y]) {
                        const ClearingOrder& o = clearing_orders[at - 1];
                        const Kinds since = settled_since(o.tick);
                        const int16_t breaks = order_breaks(o.steps, since, m, mp);
                        if (breaks == N) {
                            ok |= 1 << y;
                            continue;
                        }
                        from_order = tiles_from(o.steps, breaks);
                        for (Kinds k = since; k; k &= k - 1)   // partners that went with one taken before
                            for (int i = 0; i < member_count[__builtin_ctzll(k)]; ++i) {
                                const int16_t x = members[__builtin_ctzll(k)][i];
                                if (present.has(x) && m[x] != NONE && o.steps[x] >= breaks && o.steps[m[x]] < breaks)
                                    from_order.drop(x);
                            }
                        if (size_of(from_order) < size_of(from))
                            base = &o.steps, start = &from_order, start_step = breaks;
                    }
                    if (!loosely_clears(m, mp, &run, start, &stuck[y])) {
                        ruled_out |= 1 << y;
                        continue;
                    }
                    ok |= 1 << y;
                    known.cleared[c][y] = 0;
                    if (clearing_orders.size() >= MOST_ORDERS) continue;
                    ClearingOrder o;
                    o.tick = ticks;
                    for (int x = 0; x < N; ++x)   // of partners taken apart before, the second at the first's moment
                        o.steps[x] = start->has(x) ? static_cast<int16_t>(start_step + run[x])
                                     : present.has(x) && m[x] != NONE ? std::min((*base)[x], (*base)[m[x]]) : (*base)[x];
                    clearing_orders.push_back(o);
                    known.cleared[c][y] = static_cast<int16_t>(clearing_orders.size());
                }
                if (ruled_out) {
                    std::array<TileSet, MOST_OF_A_KIND> left = left_of(c);
                    for (unsigned r = ruled_out; r; r &= r - 1) left[__builtin_ctz(r)] = stuck[__builtin_ctz(r)];
                    known.choices[c] |= ruled_out;
                    known.at[c] = static_cast<int32_t>(ruled_out_left.size());
                    ruled_out_left.push_back(left);
                }
                const int choices = __builtin_popcount(ok);
                if (choices == 0) {
                    why = restate(why_refuted(c, t, n, known.choices[c], left_of(c)) | barred);
                    return false;
                }
                if (choices == 1) {   // the clearings that ruled the others out saw a looser pairing: still sound
                    for (int k = 0; k < n; ++k) first_settled = std::min(first_settled, steps[t[k]]);
                    const Kinds reason = restate(why_refuted(c, t, n, known.choices[c], left_of(c)) | barred);
                    settle(mate, may_pair, t, n, __builtin_ctz(ok));
                    pairs[c] = pairs_of(mate, c);
                    known.choices[c] = 0;   // its first open tile is another now
                    known.cleared[c].fill(0);
                    known.settled_at[c] = ++ticks;
                    stands_for[c] = reason;
                    changed = true;
                    continue;
                }
                // The fewest choices for the most blame; of those alike, the kind the loose clearing gets to last.
                int late = 0;
                for (int k = 0; k < n; ++k) late = std::max<int>(late, steps[t[k]]);
                const double mine = choices * (1 + blamed[best < 0 ? c : best]);
                const double theirs = best_choices * (1 + blamed[c]);
                const bool again = c == static_cast<int>(branch_kind);
                if (!kept && (again || best < 0 || mine < theirs || (mine == theirs && late > best_late)))
                    best = c, best_choices = choices, best_late = late, best_ok = ok, best_together = ok & tog, best_barred = barred;
                kept |= again;
            }
        }
        branch_kind = static_cast<uint64_t>(best < 0 ? NO_KIND : best);
        if (best < 0) {   // every tile settled, and the clearing took them all
            order = steps;
            settled = mate;
            return true;
        }
        // The pairing differs from a child's only in kind `best`: a child's reason without it refutes this
        // pairing as well, and the other choices need no trying.
        KindTiles t;
        const int n = open_tiles(mate, best, t);
        Kinds failed = why_refuted(best, t, n, known.choices[best], left_of(best)) | best_barred;
        Known below = known;
        below.choices[best] = 0;
        below.cleared[best].fill(0);
        for (unsigned ok = best_together | (best_ok & ~best_together) << 8; ok; ok &= ok - 1) {   // those first
            below.settled_at[best] = ++ticks;
            auto m = mate;
            auto mp = may_pair;
            settle(m, mp, t, n, __builtin_ctz(ok) & 7);
            Kinds child = 0;
            if (pair_up(m, mp, below, order, settled, child)) return true;
            if (out_of_budget) return false;
            if (!(child & kind_bit(best))) {
                why = restate(child);
                return false;
            }
            failed |= child & ~kind_bit(best);
        }
        why = restate(failed);
        return false;
    }

    bool split_possible(const KindTiles& t, int p) const
    {
        return can_pair(t[PAIRINGS[p][0][0]], t[PAIRINGS[p][0][1]]) && can_pair(t[PAIRINGS[p][1][0]], t[PAIRINGS[p][1][1]]);
    }
    // The split of four tiles that pairs the i-th with the j-th.
    static int split_of(int i, int j)
    {
        int other = i == 0 ? j : i == 1 && j == 2 ? 3 : i == 1 ? 2 : 1;   // the partner of tile 0
        return other - 1;
    }
};

// The move search first, within `by_moves` of the allowance; what it leaves undecided goes to the search over partners.
SolveResult solve(const Board& b, uint64_t budget, uint64_t by_moves)
{
    const Geometry& g = geometry();
    auto s = std::make_unique<Search>();
    s->budget = budget;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        TileCode code = b.cells[cell];
        if (code == NO_TILE) continue;
        int16_t t = g.tile_at[cell];
        if (t == NONE || code < 0 || code >= CLASSES) return {SolveOutcome::not_a_board, {}, 0};
        int c = class_of(code);
        if (s->member_count[c] == MOST_OF_A_KIND) return {SolveOutcome::not_a_board, {}, 0};
        s->present.add(t);
        s->kind_of[t] = static_cast<int8_t>(c);
        s->place_in_kind[t] = s->member_count[c];
        s->members[c][s->member_count[c]++] = t;
        s->kind_tiles[c].add(t);
    }
    s->find_waits();
    for (int c = 0; c < CLASSES; ++c) {
        if (s->member_count[c] % 2 != 0) return {SolveOutcome::no_solution, {}, 0};
        if (s->member_count[c] > 0) s->kinds.push_back(c);
    }
    // Restarts with a growing allowance and a shaken order: a line of play gone wrong early costs only its
    // allowance, and what was found lost stays known.
    int round = 0;
    uint64_t allowance = 2000;
    auto by_moves_until = [&](uint64_t limit) {
        for (; s->work() < limit; ++round) {
            s->budget = std::min(limit, s->work() + allowance);
            s->out_of_budget = false;
            s->test_splits_every = round == 0 ? Search::FIRST_ROUND_TESTS_SPLITS_EVERY : Search::TEST_SPLITS_EVERY;
            s->shake = round == 0 ? 0 : 127;   // outweighs up to seven points of freeing: wins hide off the greedy line
            s->noise_state = static_cast<uint64_t>(round) * 0x9E3779B97F4A7C15ull;
            if (s->search(Search::Bans{})) return SolveOutcome::solved;
            if (!s->out_of_budget) return SolveOutcome::no_solution;
            allowance = allowance * 13 / 10;   // 30 % a round: many rounds, as a win mostly needs only a new start
        }
        return SolveOutcome::undecided;
    };
    std::array<int16_t, N> order, settled;
    auto by_partners_until = [&](uint64_t limit) {
        std::array<int16_t, N> mate;
        std::array<uint8_t, N> may_pair{};
        mate.fill(NONE);
        for (int c : s->kinds) s->open_mates(mate, may_pair, c);
        s->budget = limit;
        s->out_of_budget = false;
        Search::Kinds why = 0;
        if (s->pair_up(mate, may_pair, Search::Known{}, order, settled, why)) return SolveOutcome::solved;
        return s->out_of_budget ? SolveOutcome::undecided : SolveOutcome::no_solution;
    };
    // The move search finds most wins soonest, the search over partners most proofs: each in turn, with
    // a growing share.
    SolveOutcome outcome = SolveOutcome::undecided;
    bool moves_won = false;
    for (uint64_t share = by_moves; outcome == SolveOutcome::undecided && s->work() < budget; share *= 4) {
        if (share > 0) {
            outcome = by_moves_until(std::min(budget, s->work() + share));
            moves_won = outcome == SolveOutcome::solved;
            if (outcome != SolveOutcome::undecided) break;
        }
        while (!s->path.empty()) s->put_back();
        outcome = by_partners_until(share == 0 ? budget : std::min(budget, s->work() + 2 * share));
    }
    SolveResult r{outcome, {}, s->positions};
    if (outcome != SolveOutcome::solved) return r;
    if (moves_won) {
        for (auto [x, y] : s->path) r.pairs.push_back({layout_table[x], layout_table[y]});
        return r;
    }
    std::vector<std::pair<int16_t, int16_t>> by_step;   // the clearing took each settled pair in one step
    for (int t = 0; t < N; ++t)
        if (s->present.has(t) && settled[t] > t) by_step.emplace_back(order[t], static_cast<int16_t>(t));
    std::sort(by_step.begin(), by_step.end());
    for (auto [step, t] : by_step) r.pairs.push_back({layout_table[t], layout_table[settled[t]]});
    return r;
}

}  // namespace

SolveResult solve_board(const Board& b, uint64_t budget) { return solve(b, budget, SOLVE_BY_MOVES); }

SolveResult solve_board_by_partners(const Board& b, uint64_t budget) { return solve(b, budget, 0); }

SolveResult solve_board_by_moves(const Board& b, uint64_t budget) { return solve(b, budget, budget); }

}  // namespace qv
