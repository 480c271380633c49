// partner_search.cpp: the search over partners.
#include "model/solver/partner_search.h"

#include <algorithm>

namespace qv::solver {

namespace {

// The tiles a failed loose clearing leaves are stuck among themselves: each is blocked by some of them,
// or is free and waits for a partner among them, or for tiles it may pair with that all lie
// among them, blocked. A clearing under a pairing that keeps the free ones' kinds' partners
// never takes the first of them: it would be free among them, so it would wait as before. What the
// blocked ones wait for does not matter.
// Often only some of them hold the rest: the tiles one of them waits for (for a blocked one, the one
// above, or else both sides; for a free one, its partner or the tiles it may pair with), what those
// wait for, and so on, are stuck among themselves as well. Of all such sets, the smallest reason: the
// waits form a graph, and its strong components are found in one walk, each after those it reaches.
struct StuckWalk {
    const Puzzle& s;
    const TileSet& left;
    const std::array<int16_t, N>& partner;
    const std::array<uint8_t, N>& may_pair;
    std::array<int16_t, N> index{}, low{}, stack{};
    std::array<Kinds, N> reach{};   // kinds of the free tiles it waits for, itself included
    TileSet on_stack{};
    int count = 0, depth = 0;
    Kinds best = 0;
    int best_size = KINDS + 1;

    template <typename F>
    void waits(int16_t t, F f) const
    {
        if (!s.free_in(left, t)) {
            if (left.has(s.g.up_bit[t])) return f(s.g.up[t]);
            f(s.g.left[t]);
            if (s.g.right[t] != s.g.left[t]) f(s.g.right[t]);
        } else if (partner[t] != NONE) {
            f(partner[t]);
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

}  // namespace

void PartnerSearch::may_pair_among_open(const std::array<int16_t, N>& partner, std::array<uint8_t, N>& may_pair, int c) const
{
    for (int i = 0; i < pz.member_count[c]; ++i) {
        int16_t x = pz.members[c][i];
        if (!pz.present.has(x) || partner[x] != NONE) continue;
        may_pair[x] = 0;
        for (int j = 0; j < pz.member_count[c]; ++j) {
            int16_t y = pz.members[c][j];
            if (j != i && pz.present.has(y) && partner[y] == NONE && pz.can_pair(x, y))
                may_pair[x] |= static_cast<uint8_t>(1u << j);
        }
    }
}

inline int PartnerSearch::open_tiles(const std::array<int16_t, N>& partner, int c, KindTiles& out) const
{
    int n = 0;
    for (int k = 0; k < pz.member_count[c]; ++k)
        if (pz.present.has(pz.members[c][k]) && partner[pz.members[c][k]] == NONE) out[n++] = pz.members[c][k];
    return n;
}

inline bool PartnerSearch::pair_off(std::array<int16_t, N>& partner, std::array<uint8_t, N>& may_pair, const KindTiles& t, int n, int y) const
{
    partner[t[0]] = t[y];
    partner[t[y]] = t[0];
    if (n == 4) {
        int r[2], k = 0;
        for (int i = 1; i < 4; ++i)
            if (i != y) r[k++] = i;
        if (!pz.can_pair(t[r[0]], t[r[1]])) return false;
        partner[t[r[0]]] = t[r[1]];
        partner[t[r[1]]] = t[r[0]];
    }
    may_pair_among_open(partner, may_pair, pz.kind_of[t[0]]);
    return true;
}

inline bool PartnerSearch::still_loose(const KindTiles& t, int n, int y, const std::array<uint8_t, N>& may_pair,
                                const std::array<int16_t, N>& steps) const
{
    for (int k = 1; k < n; ++k)
        if (k != y && !pz.went_loose(steps, may_pair, t[k])) return false;
    return true;
}

inline Kinds PartnerSearch::why_stuck(const TileSet& s, const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair) const
{
    StuckWalk walk{pz, s, partner, may_pair};
    walk.index.fill(-1);
    for (int w = 0; w < 3; ++w)
        for (uint64_t bits = s.w[w]; bits; bits &= bits - 1) {
            const int16_t t = static_cast<int16_t>(w * 64 + __builtin_ctzll(bits));
            if (walk.index[t] < 0) walk.visit(t);
        }
    if (walk.best_size <= KINDS) return walk.best;
    Kinds all = 0;   // no tiles left: not a failure, but never a wrong reason
    for (int c : pz.kinds) all |= kind_bit(c);
    return all;
}

inline Kinds PartnerSearch::blame(Kinds k)
{
    for (Kinds b = k; b; b &= b - 1) blamed[__builtin_ctzll(b)] += blame_step;
    blame_step *= 1.01;
    if (blame_step > 1e100) {
        for (double& x : blamed) x *= 1e-100;
        blame_step *= 1e-100;
    }
    return k;
}

inline int16_t PartnerSearch::order_breaks(const std::array<int16_t, N>& s, Kinds changed, const std::array<int16_t, N>& partner,
                                    const std::array<uint8_t, N>& may_pair) const
{
    int16_t breaks = N;
    for (; changed; changed &= changed - 1) {
        const int c = __builtin_ctzll(changed);
        for (int k = 0; k < pz.member_count[c]; ++k) {
            const int16_t x = pz.members[c][k];
            if (!pz.present.has(x) || s[x] >= breaks) continue;
            const int16_t m = partner[x];
            if (m != NONE ? s[x] < s[m] && !pz.free_at(s, m, s[x]) : !pz.went_loose(s, may_pair, x)) breaks = s[x];
        }
    }
    return breaks;
}

inline uint64_t PartnerSearch::pairs_of(const std::array<int16_t, N>& partner, int c) const
{
    uint64_t p = 0;
    for (int i = 0; i < pz.member_count[c]; ++i) {
        const int16_t x = pz.members[c][i];
        if (pz.present.has(x) && partner[x] != NONE && pz.place_in_kind[partner[x]] > i) p |= uint64_t{1} << (i * 8 + pz.place_in_kind[partner[x]]);
    }
    return p;
}

inline Kinds PartnerSearch::nogood_held(int c, uint64_t c_pairs, const std::array<uint64_t, KINDS>& pairs)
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

inline void PartnerSearch::learn(const std::array<int16_t, N>& partner, const Known& known, Kinds why)
{
    if (nogoods.size() >= MOST_NOGOODS) return;
    Nogood ng;
    ng.watched = 0;
    for (; why; why &= why - 1) {
        const int c = __builtin_ctzll(why);
        if (const uint64_t p = pairs_of(partner, c)) {
            if (!ng.parts.empty() && known.paired_at[c] > known.paired_at[ng.parts[ng.watched].first])
                ng.watched = static_cast<int>(ng.parts.size());
            ng.parts.emplace_back(static_cast<int8_t>(c), p);
        }
    }
    if (ng.parts.empty()) return;
    watching[ng.parts[ng.watched].first].push_back(static_cast<int32_t>(nogoods.size()));
    nogoods.push_back(std::move(ng));
}

bool PartnerSearch::pair_up(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair, const Known& known,
                            std::array<int16_t, N>& order, std::array<int16_t, N>& partners, Kinds& why)
{
    uint64_t h0 = 0xcbf29ce484222325ull, h1 = 0x84222325cbf29ce4ull;
    for (int t = 0; t < N; ++t) {
        const uint64_t m = static_cast<uint16_t>(partner[t]);
        h0 = (h0 ^ m) * 0x100000001b3ull;
        h1 = (h1 ^ (m + static_cast<uint64_t>(t) * 977)) * 0x9E3779B97F4A7C15ull;
        h1 ^= h1 >> 29;
    }
    const PairingHash key{h0, h1};
    if (const uint64_t* known_why = refuted.find(key)) {
        why = *known_why;
        return false;
    }
    uint64_t kind = NO_KIND;
    if (const uint64_t* k = branched.find(key)) kind = *k;
    if (extend_pairing(partner, may_pair, known, order, partners, why, kind)) return true;
    if (pz.out_of_budget && kind != NO_KIND) branched.add(key, kind);
    if (!pz.out_of_budget) {
        refuted.add(key, why);
        learn(partner, known, why);
    }
    return false;
}

inline bool PartnerSearch::extend_pairing(std::array<int16_t, N> partner, std::array<uint8_t, N> may_pair, Known known,
                                   std::array<int16_t, N>& order, std::array<int16_t, N>& partners, Kinds& why,
                                   uint64_t& branch_kind)
{
    ++pz.positions;
    if (pz.work() > pz.budget) {
        pz.out_of_budget = true;
        return false;
    }
    // What this call adds to the kept stuck sets and orders goes with it.
    const Trim<std::array<TileSet, MOST_OF_A_KIND>> trim{ruled_out_left, ruled_out_left.size()};
    const Trim<ClearingOrder> trim_orders{clearing_orders, clearing_orders.size()};
    auto paired_since = [&](uint32_t tick) {
        Kinds k = 0;
        for (int c : pz.kinds)
            if (known.paired_at[c] > tick) k |= kind_bit(c);
        return k;
    };
    // A reason about the pairing now, restated about the pairing this call began with: a kind paired
    // here stands for the reasons its other choices failed.
    std::array<Kinds, KINDS> stands_for;
    for (int c : pz.kinds) stands_for[c] = kind_bit(c);
    auto restate = [&](Kinds k) {
        Kinds r = 0;
        for (; k; k &= k - 1) r |= stands_for[__builtin_ctzll(k)];
        return r;
    };
    // Why t[0] of kind c pairs with none of the choices in `ruled_out`, given the tiles each one's clearing
    // left. A winning pairing that keeps the reasons pairs t[0] with a choice left; it must keep this
    // kind's partners chosen so far too, when there are any. Pairs that cannot be need no reason.
    std::array<TileSet, MOST_OF_A_KIND> stuck;
    auto why_refuted = [&](int c, const KindTiles& t, int n, unsigned ruled_out, const std::array<TileSet, MOST_OF_A_KIND>& left) {
        Kinds r = n < pz.member_count[c] ? kind_bit(c) : 0;
        for (; ruled_out; ruled_out &= ruled_out - 1) {
            const int y = __builtin_ctz(ruled_out);
            auto m = partner;
            auto mp = may_pair;
            pair_off(m, mp, t, n, y);
            r |= blame(why_stuck(left[y], m, mp)) & ~kind_bit(c);
        }
        return r;
    };
    auto left_of = [&](int c) -> const std::array<TileSet, MOST_OF_A_KIND>& {
        return known.choices[c] ? ruled_out_left[known.at[c]] : stuck;
    };
    std::array<uint64_t, KINDS> pairs{};
    for (int c : pz.kinds) pairs[c] = pairs_of(partner, c);
    std::array<int16_t, N> steps, run;
    std::array<TileSet, N + 1> lying;
    int best = -1, best_choices = 0, best_late = 0;
    uint8_t best_ok = 0, best_together = 0;   // choices, and those the loose clearing took together
    Kinds best_barred = 0;
    for (bool changed = true; changed;) {
        changed = false;
        steps.fill(-1);
        if (!pz.loosely_clears(partner, may_pair, &steps, nullptr, &stuck[0])) {
            why = restate(blame(why_stuck(stuck[0], partner, may_pair)));
            return false;
        }
        // The tiles that lay at each step of this clearing, found once for every kind to start from.
        bool have_lying = false;
        auto lying_at = [&](int16_t k) {
            if (!have_lying) {
                std::array<TileSet, N + 1> went{};   // went at each step
                for (int w = 0; w < 3; ++w)
                    for (uint64_t bits = pz.present.w[w]; bits; bits &= bits - 1) {
                        const int x = w * 64 + __builtin_ctzll(bits);
                        went[steps[x]].add(x);
                    }
                lying[0] = pz.present;
                for (int i = 0; i < N; ++i)
                    for (int w = 0; w < 3; ++w) lying[i + 1].w[w] = lying[i].w[w] & ~went[i].w[w];
                have_lying = true;
            }
            return lying[std::min<int16_t>(k, N)];
        };
        best = -1;
        bool kept = false;   // branching where the last turn did
        int16_t first_paired = N;   // the first step of a tile this pass has paired
        for (int c : pz.kinds) {
            KindTiles t;
            const int n = open_tiles(partner, c, t);
            if (n == 0) continue;
            uint8_t ok = 0, tog = 0, ruled_out = 0;
            Kinds barred = 0;   // why the choices a nogood holds fail
            TileSet from;
            bool have_from = false;
            int16_t first_step = 0;
            for (int y = 1; y < n; ++y) {
                if (!pz.can_pair(t[0], t[y]) || (known.choices[c] >> y & 1)) continue;
                if (pz.taken_together(steps, t[0], t[y])) tog |= 1 << y;
                auto m = partner;
                auto mp = may_pair;
                if (!pair_off(m, mp, t, n, y)) continue;
                if (const Kinds held = nogood_held(c, pairs_of(m, c), pairs)) {
                    barred |= held & ~kind_bit(c);
                    continue;
                }
                if (n == 4 && pz.taken_together(steps, t[0], t[y]) &&
                    pz.taken_together(steps, m[t[y == 1 ? 2 : 1]], t[y == 1 ? 2 : 1])) {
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
                // Until a tile of this kind, or of one paired since, went, the loose clearing did
                // not look at their pairings.
                if (!have_from) {
                    first_step = first_paired;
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
                    const Kinds since = paired_since(o.tick);
                    const int16_t breaks = order_breaks(o.steps, since, m, mp);
                    if (breaks == N) {
                        ok |= 1 << y;
                        continue;
                    }
                    from_order = pz.tiles_from(o.steps, breaks);
                    for (Kinds k = since; k; k &= k - 1)   // partners that went with one taken pz.before
                        for (int i = 0; i < pz.member_count[__builtin_ctzll(k)]; ++i) {
                            const int16_t x = pz.members[__builtin_ctzll(k)][i];
                            if (pz.present.has(x) && m[x] != NONE && o.steps[x] >= breaks && o.steps[m[x]] < breaks)
                                from_order.drop(x);
                        }
                    if (size_of(from_order) < size_of(from))
                        base = &o.steps, start = &from_order, start_step = breaks;
                }
                if (!pz.loosely_clears(m, mp, &run, start, &stuck[y])) {
                    ruled_out |= 1 << y;
                    continue;
                }
                ok |= 1 << y;
                known.cleared[c][y] = 0;
                if (clearing_orders.size() >= MOST_ORDERS) continue;
                ClearingOrder o;
                o.tick = ticks;
                for (int x = 0; x < N; ++x)   // of partners taken apart pz.before, the second at the first's moment
                    o.steps[x] = start->has(x) ? static_cast<int16_t>(start_step + run[x])
                                 : pz.present.has(x) && m[x] != NONE ? std::min((*base)[x], (*base)[m[x]]) : (*base)[x];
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
            if (choices == 1) {   // the pz.clearings that ruled the others out saw a looser pairing: still sound
                for (int k = 0; k < n; ++k) first_paired = std::min(first_paired, steps[t[k]]);
                const Kinds reason = restate(why_refuted(c, t, n, known.choices[c], left_of(c)) | barred);
                pair_off(partner, may_pair, t, n, __builtin_ctz(ok));
                pairs[c] = pairs_of(partner, c);
                known.choices[c] = 0;   // its first open tile is another now
                known.cleared[c].fill(0);
                known.paired_at[c] = ++ticks;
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
    if (best < 0) {   // every tile paired, and the clearing took them all
        order = steps;
        partners = partner;
        return true;
    }
    // The pairing differs from a child's only in kind `best`: a child's reason without it refutes this
    // pairing as well, and the other choices need no trying.
    KindTiles t;
    const int n = open_tiles(partner, best, t);
    Kinds failed = why_refuted(best, t, n, known.choices[best], left_of(best)) | best_barred;
    Known below = known;
    below.choices[best] = 0;
    below.cleared[best].fill(0);
    for (unsigned ok = best_together | (best_ok & ~best_together) << 8; ok; ok &= ok - 1) {   // those first
        below.paired_at[best] = ++ticks;
        auto m = partner;
        auto mp = may_pair;
        pair_off(m, mp, t, n, __builtin_ctz(ok) & 7);
        Kinds child = 0;
        if (pair_up(m, mp, below, order, partners, child)) return true;
        if (pz.out_of_budget) return false;
        if (!(child & kind_bit(best))) {
            why = restate(child);
            return false;
        }
        failed |= child & ~kind_bit(best);
    }
    why = restate(failed);
    return false;
}

}  // namespace qv::solver
