// move_search.cpp: the search over pair removals.
#include "model/solver/move_search.h"

#include <algorithm>

namespace qv::solver {

namespace {

// The three ways to split four tiles into two pairs, as indices into the kind's tiles.
constexpr int8_t SPLITS[3][2][2] = {{{0, 1}, {2, 3}}, {{0, 2}, {1, 3}}, {{0, 3}, {1, 2}}};

}  // namespace

inline uint64_t MoveSearch::noise()
{
    noise_state = noise_state * 6364136223846793005ull + 1442695040888963407ull;
    return noise_state >> 33;
}

inline void MoveSearch::take(int16_t a, int16_t b)
{
    pz.present.drop(a);
    pz.present.drop(b);
    path.emplace_back(a, b);
}

void MoveSearch::put_back()
{
    pz.present.add(path.back().first);
    pz.present.add(path.back().second);
    path.pop_back();
}

inline void MoveSearch::pair_by_split(std::array<int16_t, N>& partner, const KindTiles& t, int p)
{
    for (const auto& pr : SPLITS[p]) {
        partner[t[pr[0]]] = t[pr[1]];
        partner[t[pr[1]]] = t[pr[0]];
    }
}

inline void MoveSearch::unpair_split(std::array<int16_t, N>& partner, const KindTiles& t)
{
    for (int k = 0; k < 4; ++k) partner[t[k]] = NONE;
}

inline int MoveSearch::freed_by(int16_t a, int16_t b)
{
    std::array<int16_t, 12> blocked;
    int count = 0;
    for (int16_t x : {a, b})
        for (int k = 0; k < g.dependant_count[x]; ++k) {
            int16_t d = g.dependants[x][k];
            if (d != a && d != b && pz.present.has(d) && !pz.is_free(d) &&
                std::find(blocked.begin(), blocked.begin() + count, d) == blocked.begin() + count)
                blocked[count++] = d;
        }
    pz.present.drop(a);
    pz.present.drop(b);
    int n = 0;
    for (int k = 0; k < count; ++k) {
        const int16_t d = blocked[k];
        if (!pz.is_free(d)) continue;
        ++n;
        const int c = pz.kind_of[d];
        for (int i = 0; i < pz.member_count[c]; ++i) {
            const int16_t u = pz.members[c][i];
            if (u != d && pz.present.has(u) && pz.is_free(u) && pz.can_pair(u, d)) {
                ++n;
                break;
            }
        }
    }
    pz.present.add(a);
    pz.present.add(b);
    return n;
}

inline bool MoveSearch::split_fits(const KindTiles& t, int p, const std::array<int16_t, N>& steps) const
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
        int16_t a = t[SPLITS[p][q][0]], b = t[SPLITS[p][q][1]];
        if (steps[a] > steps[b]) std::swap(a, b);
        if (pz.free_at(steps, b, steps[a])) {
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
            if (pz.present.has(z) && !free_then(z)) return false;
        }
    }
    return free_then(moved[0]) && free_then(moved[1]);
}

inline bool MoveSearch::pair_banned(const Bans& bans, int c, int16_t x, int16_t y) const
{
    return bans.pair[c] >> (8 * pz.place_in_kind[x] + pz.place_in_kind[y]) & 1;
}

inline void MoveSearch::ban_pair(Bans& bans, int c, int16_t x, int16_t y) const
{
    bans.pair[c] |= uint64_t{1} << (8 * pz.place_in_kind[x] + pz.place_in_kind[y]);
    bans.pair[c] |= uint64_t{1} << (8 * pz.place_in_kind[y] + pz.place_in_kind[x]);
}

inline bool MoveSearch::lose()
{
    lost.add(pz.present);
    return false;
}

// Takes the pair and searches on; gone wrong, it puts it back and the position is lost.
bool MoveSearch::play_only(int16_t a, int16_t b, const Bans& bans)
{
    take(a, b);
    if (search(bans)) return true;
    put_back();
    return pz.out_of_budget ? false : lose();
}

// A kind whose lying tiles are all free, or -1: free tiles never wait for each other, so they go at once.
inline int MoveSearch::all_free_kind() const
{
    for (int c : pz.kinds) {
        KindTiles t;
        int n = pz.lying(c, t);
        if (n == 0) continue;
        bool all_free = true;
        for (int k = 0; k < n && all_free; ++k) all_free = pz.is_free(t[k]);
        if (all_free) return c;
    }
    return -1;
}

bool MoveSearch::play_all_of(int c, const Bans& bans)
{
    KindTiles t;
    const int n = pz.lying(c, t);
    for (int k = 0; k < n; k += 2) take(t[k], t[k + 1]);
    if (search(bans)) return true;
    for (int k = 0; k < n; k += 2) put_back();
    return pz.out_of_budget ? false : lose();
}

// Partners known already: the last two of a kind, and the one split of four still allowed. False when a
// kind can no longer be paired at all.
inline bool MoveSearch::known_partners(Here& h)
{
    h.partner.fill(NONE);
    for (int c : pz.kinds) {
        KindTiles& t = h.tiles[c];
        int n = h.count[c] = static_cast<int8_t>(pz.lying(c, t));
        if (n == 0) continue;
        if (!pz.pairable(t, n, 0)) return false;
        if (n == 2) {
            h.partner[t[0]] = t[1];
            h.partner[t[1]] = t[0];
        } else if (n == 4) {
            for (int p = 0; p < 3; ++p)
                if (!split_possible(t, p) || pair_banned(h.bans, c, t[SPLITS[p][0][0]], t[SPLITS[p][0][1]]) ||
                    pair_banned(h.bans, c, t[SPLITS[p][1][0]], t[SPLITS[p][1][1]]))
                    h.bans.split[c] |= 1 << p;
            if (h.bans.split[c] == 7) return false;
            if (__builtin_popcount(h.bans.split[c]) == 2) pair_by_split(h.partner, t, __builtin_ctz(~h.bans.split[c] & 7));
        } else {
            h.bans.split[c] = 0;
        }
    }
    return true;
}

// Each split still allowed must survive the loose clearing on its own: one that fails is banned, until a
// pass bans none. Where the loose clearing already took each pair of the split while both were free, it
// passes without another run. False when the position is lost.
inline bool MoveSearch::test_splits(Here& h)
{
    for (bool changed = path.size() % test_splits_every == 0, first = true; changed; first = false) {
        changed = false;
        if (!first) {
            h.steps.fill(-1);
            if (!pz.loosely_clears(h.partner, h.may_pair, &h.steps)) return false;
        }
        int16_t changed_since = N;   // the first step of a tile whose partners this pass has narrowed
        for (int c : pz.kinds) {
            if (h.count[c] != 4 || __builtin_popcount(h.bans.split[c]) >= 2) continue;
            const uint8_t banned_before = h.bans.split[c];
            test_splits_of(h, c, changed_since);
            changed |= h.bans.split[c] != banned_before;
            if (h.bans.split[c] == 7) return false;
            if (__builtin_popcount(h.bans.split[c]) == 2)
                pair_by_split(h.partner, h.tiles[c], __builtin_ctz(~h.bans.split[c] & 7));
            may_pair_under_bans(h.may_pair, h.tiles[c], 4, h.bans, c);
            if (h.bans.split[c] != banned_before)
                for (int k = 0; k < 4; ++k) changed_since = std::min(changed_since, h.steps[h.tiles[c][k]]);
        }
    }
    return true;
}

// The splits of kind c, four tiles left, that the loose clearing rules out, banned.
inline void MoveSearch::test_splits_of(Here& h, int c, int16_t changed_since)
{
    const KindTiles& t = h.tiles[c];
    TileSet from;
    bool have_from = false;
    for (int p = 0; p < 3; ++p) {
        if (h.bans.split[c] >> p & 1) continue;
        if (pz.taken_together(h.steps, t[SPLITS[p][0][0]], t[SPLITS[p][0][1]]) &&
            pz.taken_together(h.steps, t[SPLITS[p][1][0]], t[SPLITS[p][1][1]]))
            continue;
        if (split_fits(t, p, h.steps)) continue;   // a test skipped only prunes less
        if (!have_from) {   // the clearing up to then never looked at these partners
            from = pz.tiles_from(h.steps, std::min({changed_since, h.steps[t[0]], h.steps[t[1]], h.steps[t[2]], h.steps[t[3]]}));
            have_from = true;
        }
        pair_by_split(h.partner, t, p);
        bool ok = pz.loosely_clears(h.partner, h.may_pair, nullptr, &from);
        unpair_split(h.partner, t);
        if (!ok) h.bans.split[c] |= 1 << p;
    }
}

// A pair of partners of kind c, both free, or false.
inline bool MoveSearch::free_partners(const Here& h, int c, int16_t& x, int16_t& y) const
{
    for (const auto& pr : SPLITS[__builtin_ctz(~h.bans.split[c] & 7)]) {
        x = h.tiles[c][pr[0]], y = h.tiles[c][pr[1]];
        if (pz.is_free(x) && pz.is_free(y)) return true;
    }
    return false;
}

// The free pairs no ban rules out, best first: those that free the most tiles, shaken near the top of the line.
inline int MoveSearch::list_moves(const Here& h, std::array<Move, 512>& moves)
{
    int move_count = 0;
    for (int c : pz.kinds) {
        const KindTiles& t = h.tiles[c];
        int n = h.count[c];
        for (int i = 0; i < n; ++i) {
            if (!pz.is_free(t[i])) continue;
            for (int j = i + 1; j < n; ++j) {
                if (!pz.is_free(t[j])) continue;
                if (n == 4 ? (h.bans.split[c] >> split_of(i, j) & 1) != 0
                           : pair_banned(h.bans, c, t[i], t[j]) || !pz.pairable(t, n, 1u << i | 1u << j))
                    continue;
                const int shaken = static_cast<int>(noise() & (path.size() < SHAKEN_PAIRS ? shake : 0));
                moves[move_count++] = {t[i], t[j], freed_by(t[i], t[j]) * 16 + shaken};
            }
        }
    }
    std::stable_sort(moves.begin(), moves.begin() + move_count,
                     [](const Move& x, const Move& y) { return x.score > y.score; });
    return move_count;
}

bool MoveSearch::search(Bans bans)
{
    if (pz.present.empty()) return true;
    ++pz.positions;
    if (pz.work() > pz.budget) {
        pz.out_of_budget = true;
        return false;
    }
    if (lost.has(pz.present)) return false;
    if (const int c = all_free_kind(); c >= 0) return play_all_of(c, bans);

    Here h;
    h.bans = bans;
    if (!known_partners(h)) return lose();
    for (int c : pz.kinds) may_pair_under_bans(h.may_pair, h.tiles[c], h.count[c], h.bans, c);
    h.steps.fill(-1);
    if (!pz.loosely_clears(h.partner, h.may_pair, &h.steps)) return lose();
    if (!test_splits(h)) return lose();
    int16_t x, y;
    for (int c : pz.kinds)
        if (h.count[c] == 4 && __builtin_popcount(h.bans.split[c]) == 2 && free_partners(h, c, x, y))
            return play_only(x, y, h.bans);

    std::array<Move, 512> moves;
    const int move_count = list_moves(h, moves);
    for (int m = 0; m < move_count; ++m) {
        const int16_t a = moves[m].a, b = moves[m].b;
        const int c = pz.kind_of[a];
        int i = 0, j = 0;
        if (h.count[c] == 4) {
            while (h.tiles[c][i] != a) ++i;
            while (h.tiles[c][j] != b) ++j;
            if (h.bans.split[c] >> split_of(std::min(i, j), std::max(i, j)) & 1) continue;   // an earlier move showed it
        } else if (pair_banned(h.bans, c, a, b)) {
            continue;
        }
        take(a, b);
        if (search(h.bans)) return true;
        put_back();
        if (pz.out_of_budget) return false;
        if (h.count[c] == 2) return lose();   // the last two of a kind, free: nothing else could come of them
        if (h.count[c] != 4) {
            ban_pair(h.bans, c, a, b);
            may_pair_under_bans(h.may_pair, h.tiles[c], h.count[c], h.bans, c);
            continue;
        }
        h.bans.split[c] |= 1 << split_of(std::min(i, j), std::max(i, j));
        if (h.bans.split[c] == 7) return lose();
        may_pair_under_bans(h.may_pair, h.tiles[c], 4, h.bans, c);
        if (__builtin_popcount(h.bans.split[c]) != 2) continue;
        pair_by_split(h.partner, h.tiles[c], __builtin_ctz(~h.bans.split[c] & 7));
        if (!pz.loosely_clears(h.partner, h.may_pair)) return lose();
        if (free_partners(h, c, x, y)) return play_only(x, y, h.bans);
    }
    return lose();
}

inline void MoveSearch::may_pair_under_bans(std::array<uint8_t, N>& may_pair, const KindTiles& t, int n, const Bans& bans, int c) const
{
    for (int i = 0; i < n; ++i) may_pair[t[i]] = 0;
    if (n == 4) {
        for (int p = 0; p < 3; ++p) {
            if (bans.split[c] >> p & 1) continue;
            for (const auto& pr : SPLITS[p]) {
                may_pair[t[pr[0]]] |= static_cast<uint8_t>(1u << pz.place_in_kind[t[pr[1]]]);
                may_pair[t[pr[1]]] |= static_cast<uint8_t>(1u << pz.place_in_kind[t[pr[0]]]);
            }
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && pz.can_pair(t[i], t[j]) && !pair_banned(bans, c, t[i], t[j]))
                may_pair[t[i]] |= static_cast<uint8_t>(1u << pz.place_in_kind[t[j]]);
}

inline bool MoveSearch::split_possible(const KindTiles& t, int p) const
{
    return pz.can_pair(t[SPLITS[p][0][0]], t[SPLITS[p][0][1]]) && pz.can_pair(t[SPLITS[p][1][0]], t[SPLITS[p][1][1]]);
}

inline int MoveSearch::split_of(int i, int j)
{
    int other = i == 0 ? j : i == 1 && j == 2 ? 3 : i == 1 ? 2 : 1;   // the partner of tile 0
    return other - 1;
}

}  // namespace qv::solver
