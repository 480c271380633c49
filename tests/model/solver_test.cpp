// solver_test.cpp: solutions replayed by the game's own rules, and verdicts checked against a plain search.
#include <gtest/gtest.h>

#include <random>
#include <set>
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

// A plain search over every free matching pair, remembering the boards already seen.
bool clearable(Board& b, std::set<std::vector<qv::TileCode>>& seen)
{
    std::vector<TilePos> free;
    for (const TilePos& p : qv::layout_table)
        if (b.at(p) != NO_TILE && !qv::is_blocked(b, p.col, p.row, p.layer)) free.push_back(p);
    if (free.empty()) return tiles_on(b) == 0;
    if (!seen.insert(std::vector<qv::TileCode>(b.cells.begin(), b.cells.end())).second) return false;
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j) {
            qv::TileCode x = b.at(free[i]), y = b.at(free[j]);
            if (!qv::tiles_match(x, y)) continue;
            b.at(free[i]) = b.at(free[j]) = NO_TILE;
            bool won = clearable(b, seen);
            b.at(free[i]) = x;
            b.at(free[j]) = y;
            if (won) return true;
        }
    return false;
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
        ASSERT_NE(r.outcome, SolveOutcome::undecided) << "board " << k;
        ASSERT_EQ(r.outcome == SolveOutcome::solved, plain) << "board " << k;
        if (plain) {
            EXPECT_TRUE(replays_to_empty(b, r.pairs)) << "board " << k;
            ++won;
        } else {
            ++lost;
        }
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
        for (auto solver : {qv::solve_board, qv::solve_board_by_partners}) {
            qv::SolveResult r = solver(b, qv::SOLVE_BUDGET);
            ASSERT_NE(r.outcome, SolveOutcome::undecided) << "board " << k;
            ASSERT_EQ(r.outcome == SolveOutcome::solved, plain) << "board " << k;
            if (plain) {
                EXPECT_TRUE(replays_to_empty(b, r.pairs)) << "board " << k;
            }
        }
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
