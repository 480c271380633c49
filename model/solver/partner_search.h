// partner_search.h: the search over partners: a pairing per kind judged by the loose clearing, jumping back past choices a failure does not depend on, learning which partners cannot go together.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/solver/hash_set.h"
#include "model/solver/puzzle.h"

namespace qv::solver {

// Why a pairing clears nothing, as a set of kinds (bit c for kind c): no winning pairing keeps all the
// partners it gives those kinds.
using Kinds = uint64_t;
constexpr Kinds kind_bit(int c) { return Kinds{1} << c; }

struct PairingHash {
    uint64_t a, b;
    bool operator==(const PairingHash&) const = default;
};
struct PairingHashSlot {
    size_t operator()(const PairingHash& k) const { return static_cast<size_t>((k.a ^ (k.b >> 7)) * 0x9E3779B97F4A7C15ull >> 20); }
};
// Pairings by two hashes of their partners, each with a word about them.
using RefutedTable = HashSet<PairingHash, uint64_t, PairingHashSlot>;

// The search over partners, rather than moves. Once every tile has a partner the loose
// clearing is exact (a free pair of partners never hurts to take), so a board is won exactly when some
// pairing of each kind clears; moves that do not touch each other are never tried in both orders.
// Partners a kind cannot have under the pairing so far are struck out first, a kind left with one
// choice takes it, and the kind with the fewest choices is tried.
// The tiles of `pz.present` stay as they are; the search starts again from the top each turn, keeping
// its tables.
struct PartnerSearch {
    Puzzle& pz;
    const Geometry& g = pz.g;

    // For kind c's open tiles, the other open tiles of the kind they may still be paired with.
    void may_pair_among_open(const std::array<int16_t, N>& partner, std::array<uint8_t, N>& may_pair, int c) const;
    // Kind c's open tiles; the first is the one to pair next.
    int open_tiles(const std::array<int16_t, N>& partner, int c, KindTiles& out) const;
    // Pairs t[0] with t[y]; with four open, the other two as well. False when the other two cannot pair.
    bool pair_off(std::array<int16_t, N>& partner, std::array<uint8_t, N>& may_pair, const KindTiles& t, int n, int y) const;

    // Whether the loose clearing's order still holds once t[0] goes with t[y]: each other open tile of
    // the kind still had, when it went, a partner it may meet that was free or gone.
    bool still_loose(const KindTiles& t, int n, int y, const std::array<uint8_t, N>& may_pair,
                     const std::array<int16_t, N>& steps) const;

    // The smallest reason among the tiles a failed clearing left, `s`.
    Kinds why_stuck(const TileSet& s, const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair) const;

    // Pairings already shown to clear nothing, by two hashes of the partners, with why: the search over
    // partners starts again from the top each turn and goes the same way. A pairing refuted while the
    // search jumped back over it is refuted all the same.
    RefutedTable refuted{};
    // Where the search branched at a pairing it ran out of allowance under: the next turn goes the same
    // way there, so what the last one refuted below is found again in the table.
    static constexpr uint64_t NO_KIND = KINDS;
    RefutedTable branched{};

    // How often each kind was among the reasons of a failed clearing, the latest counting most: the kinds
    // most to blame are tried first, as where the search goes wrong is decided soonest there.
    std::array<double, KINDS> blamed{};
    double blame_step = 1;
    Kinds blame(Kinds k);

    // What is known of each kind's choices for its first open tile from above.
    // Choices ruled out: pairing more partners only makes a clearing harder, so a choice ruled out for
    // a pairing stays ruled out for every pairing that pairs more. Where the tiles each one's clearing
    // left are kept: they stay stuck among themselves under a pairing that pairs more, so they still
    // tell why. And for choices that cleared, the order the clearing took the tiles in, with the moment
    // of each kind's last pairing on this line, to tell which kinds were paired since.
    struct Known {
        std::array<uint8_t, KINDS> choices{};   // ruled out
        std::array<int32_t, KINDS> at{};        // into `ruled_out_left`, when there are any
        std::array<std::array<int16_t, MOST_OF_A_KIND>, KINDS> cleared{};   // into `clearing_orders`, plus one
        std::array<uint32_t, KINDS> paired_at{};
    };
    std::vector<std::array<TileSet, MOST_OF_A_KIND>> ruled_out_left{};
    struct ClearingOrder {
        std::array<int16_t, N> steps;
        uint32_t tick;   // pairings of a kind up to then
    };
    std::vector<ClearingOrder> clearing_orders{};
    static constexpr size_t MOST_ORDERS = 30'000;   // found by an int16_t, plus one
    uint32_t ticks = 0;
    template <typename T>
    struct Trim {   // cuts v back to `size` when it goes
        std::vector<T>& v;
        size_t size;
        ~Trim() { v.resize(size); }
    };

    // How far a clearing's order for a looser pairing still holds under this one, which pairs more of
    // the kinds in `changed`: up to the first step where a pair paired since went without its partner
    // free at that moment, or a tile of those kinds still open had no tile it may still pair with free
    // or gone (N when there is none). Up to then the clearing can take such a pair at the first one's
    // moment, as taking tiles sooner never holds any other back: so when it holds to the end, it clears
    // the board under this pairing as well, and otherwise a clearing may start from where it broke.
    int16_t order_breaks(const std::array<int16_t, N>& s, Kinds changed, const std::array<int16_t, N>& partner,
                         const std::array<uint8_t, N>& may_pair) const;

    // Nogoods: for each pairing refuted, its partners of the kinds in the reason, which no winning pairing
    // holds all of. Each is watched through one of its kinds, one whose partners in it are not all chosen
    // on the line being searched: only pairing that kind can make it hold. Every partner chosen is first
    // a choice tried, and trying it looks at the nogoods watched through its kind, moving the watch to a
    // kind not held yet. A new one is watched through the kind paired last: going back up, it is the
    // first to come open, and every pairing on the way that still holds it all has jumped back already.
    struct Nogood {
        std::vector<std::pair<int8_t, uint64_t>> parts;   // a kind, and its pairs (bit 8 × i + j by place)
        int watched;                                        // into `parts`
    };
    std::vector<Nogood> nogoods{};
    std::array<std::vector<int32_t>, KINDS> watching{};
    static constexpr size_t MOST_NOGOODS = 50'000;   // some 15 MB at most

    uint64_t pairs_of(const std::array<int16_t, N>& partner, int c) const;
    // The kinds of a nogood held once kind c's pairs are `c_pairs` and the others' `pairs`, or none.
    Kinds nogood_held(int c, uint64_t c_pairs, const std::array<uint64_t, KINDS>& pairs);
    void learn(const std::array<int16_t, N>& partner, const Known& known, Kinds why);

    // On a win, `order` and `partners` get the moment each tile went and its partner; otherwise, unless
    // the allowance ran out, `why` gets the reason.
    bool pair_up(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair, const Known& known,
                 std::array<int16_t, N>& order, std::array<int16_t, N>& partners, Kinds& why);

    // pair_up's work on a pairing not in the tables; `branch_kind` is where to branch, and gets where it did.
    bool extend_pairing(const std::array<int16_t, N>& partner, const std::array<uint8_t, N>& may_pair, const Known& known,
                        std::array<int16_t, N>& order, std::array<int16_t, N>& partners, Kinds& why,
                        uint64_t& branch_kind);

    // One call of extend_pairing: the pairing as it grows there, and what the call knows of it.
    struct Line {
        std::array<int16_t, N> partner;
        std::array<uint8_t, N> may_pair;
        Known known;
        std::array<uint64_t, KINDS> pairs{};   // each kind's pairs, for the nogoods
        // A reason about the pairing now restated about the pairing the call began with: a kind paired
        // here stands for the reasons its other choices failed.
        std::array<Kinds, KINDS> stands_for;
        std::array<TileSet, MOST_OF_A_KIND> stuck;   // the tiles each choice's clearing left; 0: the pass's own
        std::array<int16_t, N> steps, run;            // the pass's clearing, a choice's
        std::array<TileSet, N + 1> lying;             // the tiles that lay at each step of the pass's clearing
        bool have_lying = false;
        int16_t first_paired = N;                     // the first step of a tile the pass has paired
    };
    // What a pass found of one kind's choices for its first open tile (bit y for t[y]).
    struct Choices {
        uint8_t ok = 0, together = 0, ruled_out = 0;   // may still win; the clearing took together; ruled out
        Kinds barred = 0;                              // why the choices a nogood holds fail
    };
    // The kind to branch on, with its choices.
    struct Branch {
        int kind = -1, choices = 0, late = 0;
        uint8_t ok = 0, together = 0;
        Kinds barred = 0;
        bool kept = false;   // branching where the last turn did
    };
    Kinds restate(const Line& l, Kinds k) const;
    const std::array<TileSet, MOST_OF_A_KIND>& left_of(const Line& l, int c) const;
    Kinds why_refuted(const Line& l, int c, const KindTiles& t, int n);
    Kinds paired_since(const Line& l, uint32_t tick) const;
    TileSet lying_at(Line& l, int16_t k) const;
    bool clears_as_it_went(const Line& l, const KindTiles& t, int n, int y, const std::array<int16_t, N>& m,
                           const std::array<uint8_t, N>& mp, uint8_t together) const;
    bool clears_choice(Line& l, int c, int y, const std::array<int16_t, N>& m,
                       const std::array<uint8_t, N>& mp, const TileSet& from, int16_t first_step);
    Choices weigh(Line& l, int c, const KindTiles& t, int n);
    void keep_ruled_out(Line& l, int c, uint8_t ruled_out);
    void take_only_choice(Line& l, int c, const KindTiles& t, int n, const Choices& ch);
    void weigh_branch(const Line& l, Branch& best, int c, const KindTiles& t, int n, const Choices& ch,
                      uint64_t branch_kind) const;
    bool narrow(Line& l, Branch& best, uint64_t branch_kind, Kinds& why, bool& changed);
    bool branch_on(Line& l, const Branch& best, std::array<int16_t, N>& order, std::array<int16_t, N>& partners, Kinds& why);
};

}  // namespace qv::solver
