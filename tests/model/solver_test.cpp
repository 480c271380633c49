// solver_test.cpp: solutions replayed by the game's own rules, and verdicts checked against a plain search.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <unordered_set>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/options.h"
#include "model/rules.h"
#include "model/solver.h"
#include "tests/support/scripted_win.h"

namespace {

using qv::Board;
using qv::NO_TILE;
using qv::SolveOutcome;
using qv::TilePos;

Board deal_of(uint16_t seed, void (*generator)())
{
    qvtest::deal_for_clock(seed, generator);
    return qv::board;
}

int tiles_on(const Board& b)
{
    int n = 0;
    for (auto c : b.cells) n += c != NO_TILE;
    return n;
}

// Plays the pairs on the live board as the play screen would: both free, matching, then taken.
::testing::AssertionResult replays_to_empty(const Board& start, const std::vector<qv::SolvedPair>& pairs)
{
    qv::board = start;
    qv::tiles_left = static_cast<int16_t>(tiles_on(start));
    qv::undo_count = 0;
    for (size_t k = 0; k < pairs.size(); ++k) {
        const TilePos a = pairs[k].first, b = pairs[k].second;
        if (a == b || qv::board.at(a) == NO_TILE || qv::board.at(b) == NO_TILE)
            return ::testing::AssertionFailure() << "pair " << k << " names an empty cell";
        if (qv::is_blocked(a.col, a.row, a.layer) || qv::is_blocked(b.col, b.row, b.layer))
            return ::testing::AssertionFailure() << "pair " << k << " takes a blocked tile";
        if (!qv::tiles_match(qv::board.at(a), qv::board.at(b)))
            return ::testing::AssertionFailure() << "pair " << k << " does not match";
        qv::remove_pair(a, b);
    }
    if (qv::tiles_left != 0 || tiles_on(qv::board) != 0)
        return ::testing::AssertionFailure() << qv::tiles_left << " tiles left";
    return ::testing::AssertionSuccess();
}

TEST(Solver, EverySolutionOfBothGeneratorsClearsTheBoardByTheRules)
{
    int solved = 0;
    for (auto generator : {qv::deal_bottom_up, qv::deal_shuffled})
        for (uint16_t seed = 0; seed < 25; ++seed) {
            const Board b = deal_of(seed, generator);
            qv::SolveResult r = qv::solve_board(b, 20'000);
            if (r.outcome != SolveOutcome::solved) continue;
            ++solved;
            EXPECT_EQ(r.pairs.size(), 72u) << "seed " << seed;
            EXPECT_TRUE(replays_to_empty(b, r.pairs)) << "seed " << seed;
        }
    EXPECT_GE(solved, 20);
}

// The pairs a player could take on b now: both free, matching.
std::vector<std::pair<TilePos, TilePos>> free_pairs(const Board& b)
{
    std::vector<TilePos> free;
    for (const TilePos& p : qv::layout_table)
        if (b.at(p) != NO_TILE && !qv::is_blocked(b, p.col, p.row, p.layer)) free.push_back(p);
    std::vector<std::pair<TilePos, TilePos>> pairs;
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (qv::tiles_match(b.at(free[i]), b.at(free[j]))) pairs.emplace_back(free[i], free[j]);
    return pairs;
}

// A plain search over every free matching pair, remembering the boards already seen.
bool clearable(Board& b, std::set<std::vector<qv::TileCode>>& seen)
{
    if (tiles_on(b) == 0) return true;
    if (!seen.insert(std::vector<qv::TileCode>(b.cells.begin(), b.cells.end())).second) return false;
    for (const auto& [p, q] : free_pairs(b)) {
        const qv::TileCode x = b.at(p), y = b.at(q);
        b.at(p) = b.at(q) = NO_TILE;
        const bool won = clearable(b, seen);
        b.at(p) = x;
        b.at(q) = y;
        if (won) return true;
    }
    return false;
}

// A search's verdict is the plain search's, and its solution replays.
::testing::AssertionResult agrees(const Board& b, const qv::SolveResult& r, bool clears)
{
    if (r.outcome == SolveOutcome::undecided) return ::testing::AssertionFailure() << "undecided";
    if ((r.outcome == SolveOutcome::solved) != clears)
        return ::testing::AssertionFailure() << (clears ? "a won board called lost" : "a lost board called won");
    return clears ? replays_to_empty(b, r.pairs) : ::testing::AssertionSuccess();
}

// Small boards: a random part of the layout, its tiles in fours, twos and the eight seasons.
Board small_board(std::mt19937& rng)
{
    std::vector<TilePos> cells(qv::layout_table.begin(), qv::layout_table.end());
    std::shuffle(cells.begin(), cells.end(), rng);
    // Mostly the middle, where tiles lie on each other.
    std::stable_partition(cells.begin(), cells.end(), [&](const TilePos& p) { return p.layer > 0 || rng() % 4 == 0; });
    const std::vector<qv::TileCode> codes = {3,  3,  3,  3,  18, 18, 22, 23, 24, 25, 4,  4,  4,
                                             4,  19, 19, 5,  5,  5,  5,  22, 23, 6,  6,  6,  6};
    Board b{};
    b.cells.fill(NO_TILE);
    const int n = 14 + static_cast<int>(rng() % 7) * 2;
    std::vector<qv::TileCode> chosen(codes.begin(), codes.begin() + n);
    std::shuffle(chosen.begin(), chosen.end(), rng);
    for (int k = 0; k < n; ++k) b.at(cells[k]) = chosen[k];
    return b;
}

// Both searches on their own: the search over moves decides these boards before the other would start.
class SolverVerdicts : public ::testing::TestWithParam<qv::SolveResult (*)(const Board&, uint64_t)> {};

TEST_P(SolverVerdicts, AgreeWithAPlainSearchOnSmallBoards)
{
    std::mt19937 rng(2024);
    int lost = 0, won = 0;
    for (int k = 0; k < 300; ++k) {
        Board b = small_board(rng);
        qv::SolveResult r = GetParam()(b, qv::SOLVE_BUDGET);
        std::set<std::vector<qv::TileCode>> seen;
        Board copy = b;
        const bool plain = clearable(copy, seen);
        ASSERT_TRUE(agrees(b, r, plain)) << "board " << k;
        (plain ? won : lost)++;
    }
    EXPECT_GT(lost, 10);   // the boards must hold both kinds
    EXPECT_GT(won, 20);
}

INSTANTIATE_TEST_SUITE_P(Solver, SolverVerdicts, ::testing::Values(qv::solve_board, qv::solve_board_by_partners));

TEST(Solver, TheSearchOverPartnersClearsWholeDealsByTheRules)
{
    int solved = 0, lost = 0;
    for (auto generator : {qv::deal_bottom_up, qv::deal_shuffled})
        for (uint16_t seed = 0; seed < 25; ++seed) {
            const Board b = deal_of(seed, generator);
            qv::SolveResult r = qv::solve_board_by_partners(b, 50'000);
            if (r.outcome == SolveOutcome::undecided) continue;
            const SolveOutcome other = qv::solve_board(b).outcome;
            if (other != SolveOutcome::undecided) {
                EXPECT_EQ(r.outcome, other) << "seed " << seed;
            }
            if (r.outcome != SolveOutcome::solved) {
                ++lost;
                continue;
            }
            ++solved;
            EXPECT_EQ(r.pairs.size(), 72u) << "seed " << seed;
            EXPECT_TRUE(replays_to_empty(b, r.pairs)) << "seed " << seed;
        }
    EXPECT_GE(solved, 20);
    EXPECT_GE(lost, 3);
}

// Where one tile alone blocks another from the side: the ends of the two middle rows, and the top four under
// the single tile. Boards drawn mostly from there, against the plain search, for both searches.
TEST(Solver, VerdictsAgreeWithAPlainSearchWhereOneTileBlocksFromTheSide)
{
    auto lone_side_place = [](const TilePos& p) {
        return (p.layer == 0 && (p.row == 3 || p.row == 4) && (p.col <= 2 || p.col >= 11)) || p.layer >= 3;
    };
    std::mt19937 rng(77);
    int lost = 0, won = 0;
    for (int k = 0; k < 150; ++k) {
        std::vector<TilePos> cells(qv::layout_table.begin(), qv::layout_table.end());
        std::shuffle(cells.begin(), cells.end(), rng);
        std::stable_partition(cells.begin(), cells.end(), [&](const TilePos& p) { return lone_side_place(p) && rng() % 5 != 0; });
        std::stable_partition(cells.begin() + 12, cells.end(), [](const TilePos& p) { return p.layer == 0 && (p.row == 3 || p.row == 4); });
        const std::vector<qv::TileCode> codes = {3, 3, 3, 3, 18, 18, 4, 4, 4, 4, 19, 19, 22, 23, 5, 5, 5, 5, 24, 25};
        Board b{};
        b.cells.fill(NO_TILE);
        const int n = 12 + static_cast<int>(rng() % 5) * 2;
        std::vector<qv::TileCode> chosen(codes.begin(), codes.begin() + n);
        std::shuffle(chosen.begin(), chosen.end(), rng);
        for (int t = 0; t < n; ++t) b.at(cells[t]) = chosen[t];
        std::set<std::vector<qv::TileCode>> seen;
        Board copy = b;
        const bool plain = clearable(copy, seen);
        for (auto solver : {qv::solve_board, qv::solve_board_by_partners})
            ASSERT_TRUE(agrees(b, solver(b, qv::SOLVE_BUDGET), plain)) << "board " << k;
        (plain ? won : lost)++;
    }
    EXPECT_GT(lost, 10);
    EXPECT_GT(won, 10);
}

// Deals whose searches go deepest, with the verdicts a search without allowance gave them: both searches
// must reach the same (a choice jumped back over wrongly would call a won deal lost).
TEST(Solver, TheDeepestDealsGetTheVerdictsOfASearchWithoutAllowance)
{
    struct Case {
        void (*generator)();
        uint16_t seed;
        SolveOutcome outcome;
    };
    const Case cases[] = {
        {qv::deal_bottom_up, 356, SolveOutcome::no_solution}, {qv::deal_bottom_up, 618, SolveOutcome::no_solution},
        {qv::deal_bottom_up, 962, SolveOutcome::no_solution}, {qv::deal_bottom_up, 180, SolveOutcome::no_solution},
        {qv::deal_bottom_up, 111, SolveOutcome::solved},      {qv::deal_bottom_up, 122, SolveOutcome::solved},
        {qv::deal_shuffled, 95, SolveOutcome::solved},        {qv::deal_shuffled, 196, SolveOutcome::no_solution},
        {qv::deal_shuffled, 382, SolveOutcome::no_solution},  {qv::deal_shuffled, 492, SolveOutcome::no_solution},
        {qv::deal_shuffled, 253, SolveOutcome::no_solution},  {qv::deal_shuffled, 248, SolveOutcome::solved},
        // Won deals the search over partners must settle many kinds on the way to
        {qv::deal_bottom_up, 277, SolveOutcome::solved},      {qv::deal_bottom_up, 315, SolveOutcome::solved},
        {qv::deal_bottom_up, 407, SolveOutcome::solved},      {qv::deal_shuffled, 43, SolveOutcome::solved},
        {qv::deal_shuffled, 82, SolveOutcome::solved},        {qv::deal_shuffled, 132, SolveOutcome::solved},
    };
    for (const Case& c : cases) {
        const Board b = deal_of(c.seed, c.generator);
        for (auto solve : {qv::solve_board, qv::solve_board_by_partners}) {
            qv::SolveResult r = solve(b, 50'000'000);
            EXPECT_EQ(r.outcome, c.outcome) << "seed " << c.seed;
            if (r.outcome == SolveOutcome::solved) {
                EXPECT_TRUE(replays_to_empty(b, r.pairs)) << "seed " << c.seed;
            }
        }
    }
}

// The plain search for boards of up to 64 tiles: lost positions kept as the set of the board's tiles still
// lying. Gives up past `most` positions, so that a board too wide for it is left out rather than slow.
struct PlainSearch {
    Board b;
    std::vector<TilePos> tiles;
    std::unordered_set<uint64_t> lost;
    long positions = 0, most = 0;
    bool gave_up = false;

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
                const TilePos x = tiles[free[i]], y = tiles[free[j]];
                const qv::TileCode cx = b.at(x), cy = b.at(y);
                if (!qv::tiles_match(cx, cy)) continue;
                b.at(x) = b.at(y) = NO_TILE;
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

// 30 to 60 tiles on places drawn mostly from the stacked middle and the ends of the middle rows, in kinds of
// four and of two, often with the eight seasons or the eight flowers.
Board drawn_board(std::mt19937& rng)
{
    auto weight = [](const TilePos& p) {
        if (p.layer > 0) return 6;
        if ((p.row == 3 || p.row == 4) && (p.col <= 2 || p.col >= 11)) return 8;
        return p.col >= 4 && p.col <= 9 && p.row >= 1 && p.row <= 6 ? 4 : 1;
    };
    std::vector<TilePos> places(qv::layout_table.begin(), qv::layout_table.end());
    const int n = 30 + static_cast<int>(rng() % 16) * 2;
    std::vector<TilePos> chosen;
    while (static_cast<int>(chosen.size()) < n) {
        int total = 0;
        for (const TilePos& p : places) total += weight(p);
        int r = static_cast<int>(rng() % total), k = 0;
        while (r >= weight(places[k])) r -= weight(places[k++]);
        chosen.push_back(places[k]);
        places.erase(places.begin() + k);
    }
    std::vector<qv::TileCode> fours = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    std::vector<qv::TileCode> twos = {18, 19, 20, 21, 39, 40, 41, 42, 43, 44};
    std::shuffle(fours.begin(), fours.end(), rng);
    std::shuffle(twos.begin(), twos.end(), rng);
    std::vector<qv::TileCode> codes;
    auto add = [&](qv::TileCode c, int copies) { codes.insert(codes.end(), copies, c); };
    if (rng() % 2) for (qv::TileCode c = 22; c <= 25; ++c) add(c, 2);   // seasons
    if (rng() % 3 == 0) for (qv::TileCode c = 35; c <= 38; ++c) add(c, 2);   // flowers
    for (size_t f = 0, t = 0; static_cast<int>(codes.size()) < n;) {
        if (static_cast<int>(codes.size()) + 4 <= n && (rng() % 3 != 0 || t == twos.size())) add(fours[f++], 4);
        else add(t < twos.size() ? twos[t++] : fours[f++], 2);
    }
    std::shuffle(codes.begin(), codes.end(), rng);
    Board b{};
    b.cells.fill(NO_TILE);
    for (int k = 0; k < n; ++k) b.at(chosen[k]) = codes[k];
    return b;
}

// A whole deal at random, played by random free pairs (those high up or at the row ends more often) down
// to 30 to 60 tiles: positions a real game reaches, many of them lost some pairs before.
Board played_down_board(std::mt19937& rng)
{
    for (;;) {
        std::vector<qv::TileCode> deck(qv::builtin_deck.begin(), qv::builtin_deck.end());
        std::shuffle(deck.begin(), deck.end(), rng);
        Board b{};
        b.cells.fill(NO_TILE);
        for (int t = 0; t < qv::TILE_COUNT; ++t) b.at(qv::layout_table[t]) = deck[t];
        int left = qv::TILE_COUNT;
        const int target = 30 + static_cast<int>(rng() % 16) * 2;
        while (left > target) {
            const auto moves = free_pairs(b);
            std::vector<int> weights;
            int total = 0;
            for (const auto& [p, q] : moves) {
                auto end = [](const TilePos& t) { return t.col == 0 || t.col >= 13 ? 2 : 0; };
                weights.push_back(1 + p.layer + q.layer + end(p));
                total += weights.back();
            }
            if (moves.empty()) break;
            int r = static_cast<int>(rng() % total), k = 0;
            while (r >= weights[k]) r -= weights[k++];
            b.at(moves[k].first) = b.at(moves[k].second) = NO_TILE;
            left -= 2;
        }
        if (left <= target) return b;
    }
}

// Larger boards than above, both searches against the plain one: a choice ruled out or a reason cut too
// short would call a won board lost.
TEST(Solver, VerdictsAgreeWithAPlainSearchOnBoardsOfThirtyToSixtyTiles)
{
    std::mt19937 rng(4711);
    int won = 0, lost = 0, left_out = 0;
    for (int k = 0; k < 800; ++k) {
        const Board b = k % 2 ? drawn_board(rng) : played_down_board(rng);
        PlainSearch plain{b, {}, {}, 0, 200'000};
        for (const TilePos& p : qv::layout_table)
            if (b.at(p) != NO_TILE) plain.tiles.push_back(p);
        const bool clears = plain.clears(plain.tiles.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << plain.tiles.size()) - 1);
        if (plain.gave_up) {
            ++left_out;
            continue;
        }
        for (auto solver : {qv::solve_board, qv::solve_board_by_partners})
            ASSERT_TRUE(agrees(b, solver(b, qv::SOLVE_BUDGET), clears)) << "board " << k;
        (clears ? won : lost)++;
    }
    EXPECT_GT(won, 300);   // the boards must hold both kinds, and few too wide for the plain search
    EXPECT_GT(lost, 200);
    EXPECT_LT(left_out, 160);
}

// Whole deals of both generators, and some played a few pairs on at random: the move search alone, within its
// first share of the allowance, and the search over partners alone share little, so they must reach the same
// verdict wherever both decide. A reason that leaves out a kind it depends on makes the search over partners
// call won deals lost here, where boards small enough for the plain search rarely need such reasons.
TEST(Solver, TheTwoSearchesAgreeOnWholeAndPartPlayedDeals)
{
    std::mt19937 rng(99);
    int both = 0, won = 0;
    for (auto generator : {qv::deal_bottom_up, qv::deal_shuffled})
        for (uint16_t seed = 1000; seed < 1150; ++seed) {
            Board b = deal_of(seed, generator);
            for (int k = seed % 3 == 0 ? static_cast<int>(rng() % 8) : 0; k > 0; --k) {
                const auto moves = free_pairs(b);
                if (moves.empty()) break;
                const auto& m = moves[rng() % moves.size()];
                b.at(m.first) = b.at(m.second) = NO_TILE;
            }
            const qv::SolveResult by_moves = qv::solve_board_by_moves(b, qv::SOLVE_BY_MOVES);
            const qv::SolveResult by_partners = qv::solve_board_by_partners(b);
            for (const qv::SolveResult& r : {by_moves, by_partners})
                if (r.outcome == SolveOutcome::solved) {
                    EXPECT_TRUE(replays_to_empty(b, r.pairs)) << "seed " << seed;
                }
            if (by_moves.outcome == SolveOutcome::undecided || by_partners.outcome == SolveOutcome::undecided) continue;
            EXPECT_EQ(by_moves.outcome, by_partners.outcome) << "seed " << seed;
            ++both;
            won += by_moves.outcome == SolveOutcome::solved;
        }
    EXPECT_GT(both, 250);
    EXPECT_GT(won, 150);
    EXPECT_GT(both - won, 40);
}

TEST(Solver, BoardsItCannotJudgeAndBoardsWithNoPairLeft)
{
    Board empty{};
    empty.cells.fill(NO_TILE);
    for (auto solver : {qv::solve_board, qv::solve_board_by_partners}) {
        qv::SolveResult r = solver(empty, qv::SOLVE_BUDGET);
        EXPECT_EQ(r.outcome, SolveOutcome::solved);
        EXPECT_TRUE(r.pairs.empty());
    }

    Board off_layout = empty;
    off_layout.at(0, 0, 0) = 5;   // (0, 0, 0) is no layout position
    off_layout.at(1, 0, 0) = 5;
    EXPECT_EQ(qv::solve_board(off_layout).outcome, SolveOutcome::not_a_board);

    Board foreign = empty;
    foreign.at(1, 0, 0) = 45;
    foreign.at(2, 0, 0) = 45;
    EXPECT_EQ(qv::solve_board(foreign).outcome, SolveOutcome::not_a_board);

    Board odd = empty;
    odd.at(1, 0, 0) = 7;
    odd.at(12, 0, 0) = 7;
    odd.at(1, 7, 0) = 7;
    EXPECT_EQ(qv::solve_board(odd).outcome, SolveOutcome::no_solution);

    Board stacked = empty;   // the only two of a kind, one on the other
    stacked.at(5, 3, 0) = 19;
    stacked.at(5, 3, 1) = 19;
    EXPECT_EQ(qv::solve_board(stacked).outcome, SolveOutcome::no_solution);
}

TEST(Solver, ABoardCutOffByTheBudgetIsUndecidedNeverLost)
{
    for (uint16_t seed = 0; seed < 25; ++seed) {
        const Board b = deal_of(seed, qv::deal_bottom_up);
        qv::SolveResult full = qv::solve_board(b, 20'000);
        if (full.positions < 50) continue;   // decided at once: no budget would cut it
        qv::SolveResult cut = qv::solve_board(b, 10);
        EXPECT_EQ(cut.outcome, SolveOutcome::undecided) << "seed " << seed;
        EXPECT_TRUE(cut.pairs.empty());
        return;
    }
    FAIL() << "no deal needed a search";
}

}  // namespace
