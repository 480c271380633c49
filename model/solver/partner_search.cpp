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

inline Kinds PartnerSearch::restate(const Line& l, Kinds k) const
{
    Kinds r = 0;
    for (; k; k &= k - 1) r |= l.stands_for[__builtin_ctzll(k)];
    return r;
}

inline const std::array<TileSet, MOST_OF_A_KIND>& PartnerSearch::left_of(const Line& l, int c) const
{
    return l.known.choices[c] ? ruled_out_left[l.known.at[c]] : l.stuck;
}

// Why t[0] of kind c pairs with none of the choices ruled out, given the tiles each one's clearing left. A
// winning pairing that keeps the reasons pairs t[0] with a choice left; it must keep this kind's partners
// chosen so far too, when there are any. Pairs that cannot be need no reason.
inline Kinds PartnerSearch::why_refuted(const Line& l, int c, const KindTiles& t, int n)
{
    const std::array<TileSet, MOST_OF_A_KIND>& left = left_of(l, c);
    Kinds r = n < pz.member_count[c] ? kind_bit(c) : 0;
    for (unsigned ruled_out = l.known.choices[c]; ruled_out; ruled_out &= ruled_out - 1) {
        const int y = __builtin_ctz(ruled_out);
        auto m = l.partner;
        auto mp = l.may_pair;
        pair_off(m, mp, t, n, y);
        r |= blame(why_stuck(left[y], m, mp)) & ~kind_bit(c);
    }
    return r;
}

inline Kinds PartnerSearch::paired_since(const Line& l, uint32_t tick) const
{
    Kinds k = 0;
    for (int c : pz.kinds)
        if (l.known.paired_at[c] > tick) k |= kind_bit(c);
    return k;
}

// The tiles that lay at step k of the pass's clearing, found once for every kind to start from.
inline TileSet PartnerSearch::lying_at(Line& l, int16_t k) const
{
    if (!l.have_lying) {
        std::array<TileSet, N + 1> went{};   // went at each step
        for (int w = 0; w < 3; ++w)
            for (uint64_t bits = pz.present.w[w]; bits; bits &= bits - 1) {
                const int x = w * 64 + __builtin_ctzll(bits);
                went[l.steps[x]].add(x);
            }
        l.lying[0] = pz.present;
        for (int i = 0; i < N; ++i)
            for (int w = 0; w < 3; ++w) l.lying[i + 1].w[w] = l.lying[i].w[w] & ~went[i].w[w];
        l.have_lying = true;
    }
    return l.lying[std::min<int16_t>(k, N)];
}

// Whether t[0] with t[y] (the pairing then m) still clears by the pass's clearing as it went, with no
// clearing run: four tiles whose two pairs it took together, more whose others still went loose, the last two.
inline bool PartnerSearch::clears_as_it_went(const Line& l, const KindTiles& t, int n, int y, const std::array<int16_t, N>& m,
                                             const std::array<uint8_t, N>& mp, uint8_t together) const
{
    if (n == 4)
        return pz.taken_together(l.steps, t[0], t[y]) && pz.taken_together(l.steps, m[t[y == 1 ? 2 : 1]], t[y == 1 ? 2 : 1]);
    if (n > 4) return (together >> y & 1) && still_loose(t, n, y, mp, l.steps);
    return n == 2;
}

// Whether the loose clearing takes every tile with the first open tile of kind c paired with its y-th (the
// pairing then m): run from `from`, the tiles that lay at `first_step` of the pass's clearing, or from
// where an order this choice cleared in above breaks, when that is later. The order of a clearing that
// takes them all is kept.
bool PartnerSearch::clears_choice(Line& l, int c, int y, const std::array<int16_t, N>& m,
                                  const std::array<uint8_t, N>& mp, const TileSet& from, int16_t first_step)
{
    const std::array<int16_t, N>* base = &l.steps;
    const TileSet* start = &from;
    int16_t start_step = first_step;
    TileSet from_order;
    if (const int16_t at = l.known.cleared[c][y]) {
        const ClearingOrder& o = clearing_orders[at - 1];
        const Kinds since = paired_since(l, o.tick);
        const int16_t breaks = order_breaks(o.steps, since, m, mp);
        if (breaks == N) return true;
        from_order = pz.tiles_from(o.steps, breaks);
        for (Kinds k = since; k; k &= k - 1)   // partners that went with one taken before
            for (int i = 0; i < pz.member_count[__builtin_ctzll(k)]; ++i) {
                const int16_t x = pz.members[__builtin_ctzll(k)][i];
                if (pz.present.has(x) && m[x] != NONE && o.steps[x] >= breaks && o.steps[m[x]] < breaks) from_order.drop(x);
            }
        if (size_of(from_order) < size_of(from)) base = &o.steps, start = &from_order, start_step = breaks;
    }
    if (!pz.loosely_clears(m, mp, &l.run, start, &l.stuck[y])) return false;
    l.known.cleared[c][y] = 0;
    if (clearing_orders.size() >= MOST_ORDERS) return true;
    ClearingOrder o;
    o.tick = ticks;
    for (int x = 0; x < N; ++x)   // of partners taken apart before, the second at the first's moment
        o.steps[x] = start->has(x) ? static_cast<int16_t>(start_step + l.run[x])
                     : pz.present.has(x) && m[x] != NONE ? std::min((*base)[x], (*base)[m[x]]) : (*base)[x];
    clearing_orders.push_back(o);
    l.known.cleared[c][y] = static_cast<int16_t>(clearing_orders.size());
    return true;
}

// Kind c's choices of partner for its first open tile t[0], under the pairing and the pass's clearing.
PartnerSearch::Choices PartnerSearch::weigh(Line& l, int c, const KindTiles& t, int n)
{
    Choices ch;
    TileSet from;
    bool have_from = false;
    int16_t first_step = 0;
    for (int y = 1; y < n; ++y) {
        if (!pz.can_pair(t[0], t[y]) || (l.known.choices[c] >> y & 1)) continue;
        if (pz.taken_together(l.steps, t[0], t[y])) ch.together |= 1 << y;
        auto m = l.partner;
        auto mp = l.may_pair;
        if (!pair_off(m, mp, t, n, y)) continue;
        if (const Kinds held = nogood_held(c, pairs_of(m, c), l.pairs)) {
            ch.barred |= held & ~kind_bit(c);
            continue;
        }
        if (clears_as_it_went(l, t, n, y, m, mp, ch.together)) {
            ch.ok |= 1 << y;
            continue;
        }
        // Until a tile of this kind, or of one paired since, went, the loose clearing did
        // not look at their pairings.
        if (!have_from) {
            first_step = l.first_paired;
            for (int k = 0; k < n; ++k) first_step = std::min(first_step, l.steps[t[k]]);
            from = lying_at(l, first_step);
            have_from = true;
        }
        (clears_choice(l, c, y, m, mp, from, first_step) ? ch.ok : ch.ruled_out) |= 1 << y;
    }
    return ch;
}

// Choices ruled out stay so below, with the tiles each one's clearing left.
inline void PartnerSearch::keep_ruled_out(Line& l, int c, uint8_t ruled_out)
{
    if (!ruled_out) return;
    std::array<TileSet, MOST_OF_A_KIND> left = left_of(l, c);
    for (unsigned r = ruled_out; r; r &= r - 1) left[__builtin_ctz(r)] = l.stuck[__builtin_ctz(r)];
    l.known.choices[c] |= ruled_out;
    l.known.at[c] = static_cast<int32_t>(ruled_out_left.size());
    ruled_out_left.push_back(left);
}

// The clearings that ruled the others out saw a looser pairing: still sound.
inline void PartnerSearch::take_only_choice(Line& l, int c, const KindTiles& t, int n, const Choices& ch)
{
    for (int k = 0; k < n; ++k) l.first_paired = std::min(l.first_paired, l.steps[t[k]]);
    const Kinds reason = restate(l, why_refuted(l, c, t, n) | ch.barred);
    pair_off(l.partner, l.may_pair, t, n, __builtin_ctz(ch.ok));
    l.pairs[c] = pairs_of(l.partner, c);
    l.known.choices[c] = 0;   // its first open tile is another now
    l.known.cleared[c].fill(0);
    l.known.paired_at[c] = ++ticks;
    l.stands_for[c] = reason;
}

// The fewest choices for the most blame; of those alike, the kind the loose clearing gets to last. Where
// the last turn branched it branches again.
inline void PartnerSearch::weigh_branch(const Line& l, Branch& best, int c, const KindTiles& t, int n, const Choices& ch,
                                        uint64_t branch_kind) const
{
    const int choices = __builtin_popcount(ch.ok);
    int late = 0;
    for (int k = 0; k < n; ++k) late = std::max<int>(late, l.steps[t[k]]);
    const double mine = choices * (1 + blamed[best.kind < 0 ? c : best.kind]);
    const double theirs = best.choices * (1 + blamed[c]);
    const bool again = c == static_cast<int>(branch_kind);
    if (!best.kept && (again || best.kind < 0 || mine < theirs || (mine == theirs && late > best.late)))
        best = {c, choices, late, ch.ok, static_cast<uint8_t>(ch.ok & ch.together), ch.barred, best.kept};
    best.kept |= again;
}

// One pass over the kinds under the pairing's clearing: each kind's choices struck out, a kind left with
// one taking it (`changed`), the kind to branch on in `best`. False, with `why`, when the pairing is refuted.
bool PartnerSearch::narrow(Line& l, Branch& best, uint64_t branch_kind, Kinds& why, bool& changed)
{
    l.steps.fill(-1);
    if (!pz.loosely_clears(l.partner, l.may_pair, &l.steps, nullptr, &l.stuck[0])) {
        why = restate(l, blame(why_stuck(l.stuck[0], l.partner, l.may_pair)));
        return false;
    }
    l.have_lying = false;
    l.first_paired = N;
    best = Branch{};
    for (int c : pz.kinds) {
        KindTiles t;
        const int n = open_tiles(l.partner, c, t);
        if (n == 0) continue;
        const Choices ch = weigh(l, c, t, n);
        keep_ruled_out(l, c, ch.ruled_out);
        const int choices = __builtin_popcount(ch.ok);
        if (choices == 0) {
            why = restate(l, why_refuted(l, c, t, n) | ch.barred);
            return false;
        }
        if (choices == 1) {
            take_only_choice(l, c, t, n, ch);
            changed = true;
            continue;
        }
        weigh_branch(l, best, c, t, n, ch, branch_kind);
    }
    return true;
}

// The pairing differs from a child's only in kind `best`: a child's reason without it refutes this
// pairing as well, and the other choices need no trying. Choices the clearing took together go first.
bool PartnerSearch::branch_on(Line& l, const Branch& best, std::array<int16_t, N>& order, std::array<int16_t, N>& partners,
                              Kinds& why)
{
    KindTiles t;
    const int n = open_tiles(l.partner, best.kind, t);
    Kinds failed = why_refuted(l, best.kind, t, n) | best.barred;
    Known below = l.known;
    below.choices[best.kind] = 0;
    below.cleared[best.kind].fill(0);
    for (unsigned ok = best.together | (best.ok & ~best.together) << 8; ok; ok &= ok - 1) {
        below.paired_at[best.kind] = ++ticks;
        auto m = l.partner;
        auto mp = l.may_pair;
        pair_off(m, mp, t, n, __builtin_ctz(ok) & 7);
        Kinds child = 0;
        if (pair_up(m, mp, below, order, partners, child)) return true;
        if (pz.out_of_budget) return false;
        if (!(child & kind_bit(best.kind))) {
            why = restate(l, child);
            return false;
        }
        failed |= child & ~kind_bit(best.kind);
    }
    why = restate(l, failed);
    return false;
}

inline bool PartnerSearch::extend_pairing(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair,
                                          const Known& known, std::array<int16_t, N>& order, std::array<int16_t, N>& partners,
                                          Kinds& why, uint64_t& branch_kind)
{
    ++pz.positions;
    if (pz.work() > pz.budget) {
        pz.out_of_budget = true;
        return false;
    }
    // What this call adds to the kept stuck sets and orders goes with it.
    const Trim<std::array<TileSet, MOST_OF_A_KIND>> trim{ruled_out_left, ruled_out_left.size()};
    const Trim<ClearingOrder> trim_orders{clearing_orders, clearing_orders.size()};
    Line l;
    l.partner = partner;
    l.may_pair = may_pair;
    l.known = known;
    for (int c : pz.kinds) l.stands_for[c] = kind_bit(c);
    for (int c : pz.kinds) l.pairs[c] = pairs_of(partner, c);
    Branch best;
    for (bool changed = true; changed;) {
        changed = false;
        if (!narrow(l, best, branch_kind, why, changed)) return false;
    }
    branch_kind = static_cast<uint64_t>(best.kind < 0 ? NO_KIND : best.kind);
    if (best.kind < 0) {   // every tile paired, and the clearing took them all
        order = l.steps;
        partners = l.partner;
        return true;
    }
    return branch_on(l, best, order, partners, why);
}

}  // namespace qv::solver
