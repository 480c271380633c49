// solver.cpp: a depth-first search over pair removals: forced moves, proofs of loss by a loose clearing,
// splits of four into pairs ruled out as the search goes, restarts, and a table of lost positions.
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
        }
    }
    for (int t = 0; t < N; ++t) {
        auto bit = [](int16_t n) { return static_cast<uint8_t>(n == NONE ? NO_TILE_BIT : n); };
        g.up_bit[t] = bit(g.up[t]);
        g.left_bit[t] = bit(g.left[t]);
        g.right_bit[t] = bit(g.right[t]);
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
    bool loosely_clears(const std::array<int16_t, N>& mate, const std::array<uint8_t, N>& may_pair,
                        std::array<int16_t, N>* steps = nullptr, const TileSet* from = nullptr) const
    {
        ++clearings;
        TileSet left = from ? *from : present, dirty = left;   // tiles to look at again
        int16_t step = 0;
        int remaining = 0;
        for (uint64_t w : left.w) remaining += __builtin_popcountll(w);
        auto wake = [&](int16_t t) {
            if (t != NONE) dirty.w[t >> 6] |= left.w[t >> 6] & (uint64_t{1} << (t & 63));
        };
        auto drop = [&](int16_t t) {
            left.drop(t);
            --remaining;
            if (steps) (*steps)[t] = step;
            for (int k = 0; k < g.dependant_count[t]; ++k) wake(g.dependants[t][k]);
            if (mate[t] == NONE) {   // a gone tile lets the others of its kind go alone
                int c = kind_of[t];
                for (int k = 0; k < member_count[c]; ++k) wake(members[c][k]);
            }
        };
        for (;;) {
            int w = dirty.w[0] ? 0 : dirty.w[1] ? 1 : dirty.w[2] ? 2 : -1;
            if (w < 0) break;
            const int16_t t = static_cast<int16_t>(w * 64 + __builtin_ctzll(dirty.w[w]));
            dirty.w[w] &= dirty.w[w] - 1;
            if (!left.has(t) || !free_in(left, t)) continue;
            const int16_t m = mate[t];
            if (m != NONE) {
                if (!free_in(left, m)) continue;
                drop(m);
            } else {
                const int c = kind_of[t];
                bool goes = false;
                for (unsigned bits = may_pair[t]; bits && !goes; bits &= bits - 1) {
                    int16_t u = members[c][__builtin_ctz(bits)];
                    goes = !left.has(u) || free_in(left, u);
                }
                if (!goes) continue;
            }
            drop(t);
            ++step;
        }
        return remaining == 0;
    }

    // The tiles that lay when the clearing that went in `steps` got to step k.
    TileSet tiles_from(const std::array<int16_t, N>& steps, int16_t k) const
    {
        TileSet from = present;
        for (int w = 0; w < 3; ++w)
            for (uint64_t bits = present.w[w]; bits; bits &= bits - 1) {
                const int x = w * 64 + __builtin_ctzll(bits);
                if (steps[x] < k) from.drop(x);
            }
        return from;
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
            auto gone = [&](int16_t x) { return x == NONE || steps[x] < steps[a]; };
            if (gone(g.up[b]) && (gone(g.left[b]) || gone(g.right[b]))) {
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
            auto free_at = [&](int16_t y, int16_t k) {
                auto gone = [&](int16_t x) { return x == NONE || steps[x] < k; };
                return gone(g.up[y]) && (gone(g.left[y]) || gone(g.right[y]));
            };
            auto taken_together = [&](int16_t x, int16_t y) {
                return steps[x] <= steps[y] ? free_at(y, steps[x]) : free_at(x, steps[y]);
            };
            int16_t changed_since = N;   // the first step of a tile whose partners this pass has narrowed
            for (int c : kinds) {
                if (count[c] != 4 || __builtin_popcount(bans.split[c]) >= 2) continue;
                const uint8_t banned_before = bans.split[c];
                TileSet from;
                bool have_from = false;
                for (int p = 0; p < 3; ++p) {
                    if (bans.split[c] >> p & 1) continue;
                    const KindTiles& t = tiles[c];
                    if (taken_together(t[PAIRINGS[p][0][0]], t[PAIRINGS[p][0][1]]) &&
                        taken_together(t[PAIRINGS[p][1][0]], t[PAIRINGS[p][1][1]]))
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
    template <typename FreeAt>
    bool still_loose(const KindTiles& t, int n, int y, const std::array<uint8_t, N>& may_pair,
                     const std::array<int16_t, N>& steps, FreeAt free_at) const
    {
        const int c = kind_of[t[0]];
        for (int k = 1; k < n; ++k) {
            if (k == y) continue;
            const int16_t z = t[k];
            bool goes = false;
            for (unsigned bits = may_pair[z]; bits && !goes; bits &= bits - 1) {
                const int16_t u = members[c][__builtin_ctz(bits)];
                goes = steps[u] < steps[z] || free_at(u, steps[z]);
            }
            if (!goes) return false;
        }
        return true;
    }

    // On a win, `order` and `settled` get the moment each tile went and its partner.
    // Pairings already shown to clear nothing, by two hashes of the partners: the search over partners
    // starts again from the top each turn and goes the same way.
    LostTable refuted;

    bool pair_up(const std::array<int16_t, N>& mate, const std::array<uint8_t, N>& may_pair,
                 std::array<int16_t, N>& order, std::array<int16_t, N>& settled)
    {
        TileSet key{};
        key.w[0] = 0xcbf29ce484222325ull, key.w[1] = 0x84222325cbf29ce4ull;
        for (int t = 0; t < N; ++t) {
            const uint64_t m = static_cast<uint16_t>(mate[t]);
            key.w[0] = (key.w[0] ^ m) * 0x100000001b3ull;
            key.w[1] = (key.w[1] ^ (m + static_cast<uint64_t>(t) * 977)) * 0x9E3779B97F4A7C15ull;
            key.w[1] ^= key.w[1] >> 29;
        }
        if (refuted.holds(key)) return false;
        if (settle_and_pair_up(mate, may_pair, order, settled)) return true;
        if (!out_of_budget) refuted.add(key);
        return false;
    }

    bool settle_and_pair_up(std::array<int16_t, N> mate, std::array<uint8_t, N> may_pair,
                            std::array<int16_t, N>& order, std::array<int16_t, N>& settled)
    {
        ++positions;
        if (work() > budget) {
            out_of_budget = true;
            return false;
        }
        std::array<int16_t, N> steps;
        int best = -1, best_key = 1 << 30;
        uint8_t best_ok = 0, best_together = 0;   // choices, and those the loose clearing took together
        for (bool changed = true; changed;) {
            changed = false;
            steps.fill(-1);
            if (!loosely_clears(mate, may_pair, &steps)) return false;
            auto free_at = [&](int16_t y, int16_t k) {
                auto gone = [&](int16_t x) { return x == NONE || steps[x] < k; };
                return gone(g.up[y]) && (gone(g.left[y]) || gone(g.right[y]));
            };
            auto together = [&](int16_t x, int16_t y) {
                return steps[x] <= steps[y] ? free_at(y, steps[x]) : free_at(x, steps[y]);
            };
            best = -1, best_key = 1 << 30;
            int16_t settled_since = N;   // the first step of a tile this pass has settled
            for (int c : kinds) {
                KindTiles t;
                const int n = open_tiles(mate, c, t);
                if (n == 0) continue;
                uint8_t ok = 0, tog = 0;
                TileSet from;
                bool have_from = false;
                for (int y = 1; y < n; ++y) {
                    if (!can_pair(t[0], t[y])) continue;
                    if (together(t[0], t[y])) tog |= 1 << y;
                    auto m = mate;
                    auto mp = may_pair;
                    if (!settle(m, mp, t, n, y)) continue;
                    if (n == 4 && together(t[0], t[y]) && together(m[t[y == 1 ? 2 : 1]], t[y == 1 ? 2 : 1])) {
                        ok |= 1 << y;
                        continue;
                    }
                    if (n > 4 && (tog >> y & 1) && still_loose(t, n, y, mp, steps, free_at)) {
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
                        int16_t first_step = settled_since;
                        for (int k = 0; k < n; ++k) first_step = std::min(first_step, steps[t[k]]);
                        from = tiles_from(steps, first_step);
                        have_from = true;
                    }
                    if (loosely_clears(m, mp, nullptr, &from)) ok |= 1 << y;
                }
                const int choices = __builtin_popcount(ok);
                if (choices == 0) return false;
                if (choices == 1) {   // the clearings that ruled the others out saw a looser pairing: still sound
                    for (int k = 0; k < n; ++k) settled_since = std::min(settled_since, steps[t[k]]);
                    settle(mate, may_pair, t, n, __builtin_ctz(ok));
                    changed = true;
                    continue;
                }
                int late = 0;   // of kinds with as few choices, the one the loose clearing gets to last
                for (int k = 0; k < n; ++k) late = std::max<int>(late, steps[t[k]]);
                const int key = choices * 1000 - late;
                if (key < best_key) best = c, best_key = key, best_ok = ok, best_together = ok & tog;
            }
        }
        if (best < 0) {   // every tile settled, and the clearing took them all
            order = steps;
            settled = mate;
            return true;
        }
        KindTiles t;
        const int n = open_tiles(mate, best, t);
        for (unsigned ok = best_together | (best_ok & ~best_together) << 8; ok; ok &= ok - 1) {   // those first
            auto m = mate;
            auto mp = may_pair;
            settle(m, mp, t, n, __builtin_ctz(ok) & 7);
            if (pair_up(m, mp, order, settled)) return true;
            if (out_of_budget) return false;
        }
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

}  // namespace

namespace {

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
        if (s->pair_up(mate, may_pair, order, settled)) return SolveOutcome::solved;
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

}  // namespace qv
