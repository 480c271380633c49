// solver_boards.h: for checking the solver: boards drawn at random, a plain search to judge them, and a solution replayed by the rules.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/board.h"
#include "model/rules.h"
#include "model/solver.h"

namespace qvtest {

inline bool same_kind(const qv::SolveDeck& deck, qv::TileCode a, qv::TileCode b)
{
    return deck.kind_of_code[a] == deck.kind_of_code[b];
}

inline int tiles_on(const qv::Board& b)
{
    int n = 0;
    for (auto c : b.cells) n += c != qv::NO_TILE;
    return n;
}

// The pairs a player could take on b now: both free, matching.
inline std::vector<std::pair<qv::TilePos, qv::TilePos>> free_pairs(const qv::Board& b, const qv::SolveDeck& deck)
{
    std::vector<qv::TilePos> free;
    for (const qv::TilePos& p : qv::layout_table)
        if (b.at(p) != qv::NO_TILE && !qv::is_blocked(b, p.col, p.row, p.layer)) free.push_back(p);
    std::vector<std::pair<qv::TilePos, qv::TilePos>> pairs;
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (same_kind(deck, b.at(free[i]), b.at(free[j]))) pairs.emplace_back(free[i], free[j]);
    return pairs;
}

// Plays the pairs on the live board as the play screen would: both free, matching, then taken.
inline ::testing::AssertionResult replays_to_empty(const qv::Board& start, const std::vector<qv::SolvedPair>& pairs,
                                                   const qv::SolveDeck& deck = qv::game_deck())
{
    qv::board = start;
    qv::tiles_left = static_cast<int16_t>(tiles_on(start));
    qv::undo_count = 0;
    for (size_t k = 0; k < pairs.size(); ++k) {
        const qv::TilePos a = pairs[k].first, b = pairs[k].second;
        if (a == b || qv::board.at(a) == qv::NO_TILE || qv::board.at(b) == qv::NO_TILE)
            return ::testing::AssertionFailure() << "pair " << k << " names an empty cell";
        if (qv::is_blocked(a.col, a.row, a.layer) || qv::is_blocked(b.col, b.row, b.layer))
            return ::testing::AssertionFailure() << "pair " << k << " takes a blocked tile";
        if (!same_kind(deck, qv::board.at(a), qv::board.at(b)))
            return ::testing::AssertionFailure() << "pair " << k << " does not match";
        qv::remove_pair(a, b);
    }
    if (qv::tiles_left != 0 || tiles_on(qv::board) != 0)
        return ::testing::AssertionFailure() << qv::tiles_left << " tiles left";
    return ::testing::AssertionSuccess();
}

// The plain search for boards of up to 64 tiles: every free matching pair in turn, lost positions kept as
// the set of tiles still lying. Gives up past `most` positions, so that a board too wide for it is left
// out rather than slow.
struct PlainSearch {
    qv::Board b;
    const qv::SolveDeck& deck;
    long most;
    std::vector<qv::TilePos> tiles{};
    std::unordered_set<uint64_t> lost{};
    long positions = 0;
    bool gave_up = false;

    // Whether b clears; gave_up tells when it cannot say.
    bool clears()
    {
        for (const qv::TilePos& p : qv::layout_table)
            if (b.at(p) != qv::NO_TILE) tiles.push_back(p);
        return clears(tiles.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << tiles.size()) - 1);
    }
    bool clears(uint64_t lying)
    {
        if (lying == 0) return true;
        if (++positions > most) gave_up = true;
        if (gave_up || lost.count(lying)) return false;
        std::vector<int> free;
        for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
            if ((lying >> i & 1) && !qv::is_blocked(b, tiles[i].col, tiles[i].row, tiles[i].layer)) free.push_back(i);
        for (size_t i = 0; i < free.size(); ++i)
            for (size_t j = i + 1; j < free.size(); ++j) {
                const qv::TilePos x = tiles[free[i]], y = tiles[free[j]];
                const qv::TileCode cx = b.at(x), cy = b.at(y);
                if (!same_kind(deck, cx, cy)) continue;
                b.at(x) = b.at(y) = qv::NO_TILE;
                const bool won = clears(lying & ~(uint64_t{1} << free[i]) & ~(uint64_t{1} << free[j]));
                b.at(x) = cx;
                b.at(y) = cy;
                if (won) return true;
                if (gave_up) return false;
            }
        lost.insert(lying);
        return false;
    }
};

// What a random board looks like: its size, and where its tiles lie. With a weight, places are drawn by it
// and the deck's kinds at random, some whole and some two of a kind; without, a whole deal is played by
// random free pairs (those high up or at the row ends more often) down to the size: positions a real game
// reaches, many of them lost some pairs before.
struct BoardDraw {
    int fewest, most;                      // tiles, both even
    int (*weight)(const qv::TilePos&);     // how often a place is drawn, or null
};

// `tiles`: the whole deck's codes; `deck`: which of them match.
template <size_t Tiles>
qv::Board random_board(std::mt19937& rng, const BoardDraw& draw, const std::array<qv::TileCode, Tiles>& tiles,
                       const qv::SolveDeck& deck)
{
    const int n = draw.fewest + static_cast<int>(rng() % ((draw.most - draw.fewest) / 2 + 1)) * 2;
    qv::Board b{};
    if (!draw.weight) {
        for (;;) {
            std::vector<qv::TileCode> dealt(tiles.begin(), tiles.end());
            std::shuffle(dealt.begin(), dealt.end(), rng);
            b.cells.fill(qv::NO_TILE);
            for (int t = 0; t < qv::TILE_COUNT; ++t) b.at(qv::layout_table[t]) = dealt[t];
            int left = qv::TILE_COUNT;
            while (left > n) {
                const auto moves = free_pairs(b, deck);
                if (moves.empty()) break;
                std::vector<int> weights;
                int total = 0;
                for (const auto& [p, q] : moves) {
                    weights.push_back(1 + p.layer + q.layer + (p.col == 0 || p.col >= 13 ? 2 : 0));
                    total += weights.back();
                }
                int r = static_cast<int>(rng() % total), k = 0;
                while (r >= weights[k]) r -= weights[k++];
                b.at(moves[k].first) = b.at(moves[k].second) = qv::NO_TILE;
                left -= 2;
            }
            if (left <= n) return b;
        }
    }
    std::vector<qv::TilePos> places(qv::layout_table.begin(), qv::layout_table.end()), chosen;
    while (static_cast<int>(chosen.size()) < n) {
        int total = 0;
        for (const qv::TilePos& p : places) total += draw.weight(p);
        int r = static_cast<int>(rng() % total), k = 0;
        while (r >= draw.weight(places[k])) r -= draw.weight(places[k++]);
        chosen.push_back(places[k]);
        places.erase(places.begin() + k);
    }
    std::vector<std::vector<qv::TileCode>> kinds(qv::TILE_KINDS);
    for (qv::TileCode c : tiles) kinds[deck.kind_of_code[c]].push_back(c);
    std::shuffle(kinds.begin(), kinds.end(), rng);
    std::vector<qv::TileCode> codes;
    for (auto& kind : kinds) {
        std::shuffle(kind.begin(), kind.end(), rng);
        const size_t take = std::min<size_t>(kind.size() >= 4 && rng() % 3 == 0 ? 2 : kind.size(), n - codes.size());
        codes.insert(codes.end(), kind.begin(), kind.begin() + static_cast<long>(take));
    }
    std::shuffle(codes.begin(), codes.end(), rng);
    b.cells.fill(qv::NO_TILE);
    for (int k = 0; k < n; ++k) b.at(chosen[k]) = codes[k];
    return b;
}

}  // namespace qvtest
