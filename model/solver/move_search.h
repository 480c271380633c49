// move_search.h: the search over pair removals: forced moves, proofs of loss by the loose clearing, splits ruled out as it goes, lost positions kept.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/solver/hash_set.h"
#include "model/solver/puzzle.h"

namespace qv::solver {

struct TileSetHash {
    size_t operator()(const TileSet& s) const
    {
        uint64_t h = 0x243F6A8885A308D3ull;
        for (uint64_t v : s.w) h = (h ^ v) * 0x9E3779B97F4A7C15ull, h ^= h >> 31;
        return static_cast<size_t>(h);
    }
};
// Positions already shown to be lost, by the exact set of tiles on the board.
using LostTable = HashSet<TileSet, Nothing, TileSetHash>;

// It takes pairs off `pz.present` as it goes and leaves a win's pairs there and in `path`; the caller
// runs it in rounds, each with its own allowance, order and tests.
struct MoveSearch {
    static constexpr size_t TEST_SPLITS_EVERY = 2;   // pairs taken between full tests of every split
    // The first round follows the greedy line, which mostly wins outright: fewer tests there.
    static constexpr size_t FIRST_ROUND_TESTS_SPLITS_EVERY = 8;
    // Restarts shake the order of a line's first pairs only: below, each round goes the same way and finds
    // what the last one proved lost, so the proof of a lost deal is not begun again each round.
    static constexpr size_t SHAKEN_PAIRS = 16;

    Puzzle& pz;
    const Geometry& g = pz.g;
    std::vector<std::pair<int16_t, int16_t>> path{};
    LostTable lost{};
    size_t test_splits_every = TEST_SPLITS_EVERY;
    uint64_t noise_state = 1, shake = 0;   // move order shaken at random after the first round

    uint64_t noise();

    void take(int16_t a, int16_t b);
    void put_back();

    static void pair_by_split(std::array<int16_t, N>& partner, const KindTiles& t, int p);
    static void unpair_split(std::array<int16_t, N>& partner, const KindTiles& t);

    // Tiles that are blocked now and free once a and b are gone; one that then has a free tile of its kind
    // to go with counts twice, as it opens a move.
    int freed_by(int16_t a, int16_t b);

    // Whether the clearing that went in `steps` still holds once each pair of split p of t goes in one step:
    // a pair whose later tile was already free when the earlier went goes then; otherwise the earlier waits
    // for the later, and it and every tile it could block must still be free when they go.
    bool split_fits(const KindTiles& t, int p, const std::array<int16_t, N>& steps) const;

    // What this line of play has shown cannot be part of any game from here: for a kind with four tiles
    // left, splits into pairs; for a kind with more, pairs (bit 8 × i + j by place in the kind).
    struct Bans {
        std::array<uint8_t, KINDS> split{};
        std::array<uint64_t, KINDS> pair{};
    };

    bool pair_banned(const Bans& bans, int c, int16_t x, int16_t y) const;
    void ban_pair(Bans& bans, int c, int16_t x, int16_t y) const;

    // Taking a free pair never hurts a game whose partners are these: so when taking it now loses,
    // no game from here pairs them so (for four tiles left, splits them so).
    bool search(Bans bans);

    // What search() knows of the position it is at: the bans as narrowed here, each kind's tiles lying,
    // the partners known, what each open tile may still pair with, and the loose clearing's order.
    struct Here {
        Bans bans;
        std::array<KindTiles, KINDS> tiles;
        std::array<int8_t, KINDS> count{};
        std::array<int16_t, N> partner;
        std::array<uint8_t, N> may_pair{};
        std::array<int16_t, N> steps;
    };
    struct Move {
        int16_t a, b;
        int score;
    };
    bool lose();   // keeps the position as lost
    bool play_only(int16_t a, int16_t b, const Bans& bans);
    int all_free_kind() const;
    bool play_all_of(int c, const Bans& bans);
    bool known_partners(Here& h);
    bool test_splits(Here& h);
    void test_splits_of(Here& h, int c, int16_t changed_since);
    bool free_partners(const Here& h, int c, int16_t& x, int16_t& y) const;
    int list_moves(const Here& h, std::array<Move, 512>& moves);

    // For each of the n tiles t of kind c, the others (by place in the kind) it may still be paired with.
    void may_pair_under_bans(std::array<uint8_t, N>& may_pair, const KindTiles& t, int n, const Bans& bans, int c) const;

    bool split_possible(const KindTiles& t, int p) const;
    // The split of four tiles that pairs the i-th with the j-th.
    static int split_of(int i, int j);
};

}  // namespace qv::solver
