// solver_test.cpp: verdicts checked against a plain search and against each other, solutions replayed by the game's rules.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "model/solver.h"
#include "model/solver/geometry.h"
#include "tests/support/common_deck.h"
#include "tests/support/scripted_win.h"
#include "tests/support/solver_boards.h"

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

// Mostly the stacked middle, where tiles lie on each other.
int stacked(const TilePos& p) { return p.layer > 0 ? 4 : 1; }
// Where one tile alone blocks another from the side: the ends of the two middle rows, and the top four
// under the single tile.
int lone_sides(const TilePos& p)
{
    return (p.layer == 0 && (p.row == 3 || p.row == 4) && (p.col <= 2 || p.col >= 11)) || p.layer >= 3 ? 12 : 1;
}
// The stacked middle and the ends of the middle rows.
int middle_and_ends(const TilePos& p)
{
    if (p.layer > 0) return 6;
    if ((p.row == 3 || p.row == 4) && (p.col <= 2 || p.col >= 11)) return 8;
    return p.col >= 4 && p.col <= 9 && p.row >= 1 && p.row <= 6 ? 4 : 1;
}

enum class Deck { game, common };

// A verdict is judged by the plain search on boards small enough for it, and on whole deals by the other
// search: the search over moves alone, within its first share of the allowance, and the search over partners
// alone share little. A choice ruled out or a reason cut too short would call a won board lost.
struct VerdictCase {
    const char* name;
    Deck deck;
    qvtest::BoardDraw draw;    // fewest 0: whole deals, of the generator or at random
    void (*generator)();       // for the game's deck's whole deals
    int boards;
    int at_least_won, at_least_lost;
};

const VerdictCase VERDICT_CASES[] = {
    {"SmallStacked", Deck::game, {14, 26, stacked}, nullptr, 300, 150, 7},
    {"LoneSides", Deck::game, {12, 20, lone_sides}, nullptr, 200, 90, 8},
    // Drawn boards this wide are mostly won, and the plain search cannot finish most lost ones.
    {"DrawnThirtyToSixty", Deck::game, {30, 60, middle_and_ends}, nullptr, 300, 120, 0},
    {"PlayedDownToThirtyToSixty", Deck::game, {30, 60, nullptr}, nullptr, 400, 40, 150},
    {"CommonDeckDrawn", Deck::common, {30, 60, middle_and_ends}, nullptr, 100, 40, 0},
    {"CommonDeckPlayedDown", Deck::common, {30, 60, nullptr}, nullptr, 200, 20, 70},
    // Whole deals, a third of them part-played a few pairs at random.
    {"BottomUpDeals", Deck::game, {0, 0, nullptr}, qv::deal_bottom_up, 150, 50, 15},
    {"HardDeals", Deck::game, {0, 0, nullptr}, qv::deal_shuffled, 150, 50, 15},
    {"CommonDeckDeals", Deck::common, {0, 0, nullptr}, nullptr, 60, 30, 0},
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class SolverVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(SolverVerdicts, AgreeWithTheirJudgeAndEverySolutionReplays)
{
    const VerdictCase& c = GetParam();
    const qv::SolveDeck& deck = c.deck == Deck::game ? qv::game_deck() : qvtest::common_deck();
    std::mt19937 rng(4711);
    qvtest::DealRandom deals{2027};
    int won = 0, lost = 0, judged = 0;
    for (int k = 0; k < c.boards; ++k) {
        Board b;
        if (c.draw.fewest > 0) {
            b = c.deck == Deck::game ? qvtest::random_board(rng, c.draw, qv::builtin_deck, deck)
                                     : qvtest::random_board(rng, c.draw, qvtest::common_tiles(), deck);
        } else {
            b = c.generator ? deal_of(static_cast<uint16_t>(1000 + k), c.generator) : qvtest::common_deal(deals);
            for (int n = k % 3 == 0 ? static_cast<int>(rng() % 8) : 0; n > 0; --n) {
                const auto moves = qvtest::free_pairs(b, deck);
                if (moves.empty()) break;
                const auto& m = moves[rng() % moves.size()];
                b.at(m.first) = b.at(m.second) = NO_TILE;
            }
        }
        const qv::SolveResult by_partners = qv::solve_board_with_deck(b, deck, qv::SOLVE_BUDGET, 0);
        const qv::SolveResult other = c.draw.fewest > 0
                                          ? qv::solve_board_with_deck(b, deck)
                                          : qv::solve_board_with_deck(b, deck, qv::SOLVE_BY_MOVES, qv::SOLVE_BY_MOVES);
        for (const qv::SolveResult& r : {by_partners, other}) {
            ASSERT_NE(r.outcome, SolveOutcome::not_a_board) << "board " << k;
            if (r.outcome == SolveOutcome::solved) {
                ASSERT_TRUE(qvtest::replays_to_empty(b, r.pairs, deck)) << "board " << k;
            }
        }
        bool clears;
        if (c.draw.fewest > 0) {
            qvtest::PlainSearch plain{b, deck, 200'000};
            clears = plain.clears();
            if (plain.gave_up) continue;
            for (const qv::SolveResult& r : {by_partners, other})
                ASSERT_EQ(r.outcome, clears ? SolveOutcome::solved : SolveOutcome::no_solution) << "board " << k;
        } else {
            if (by_partners.outcome == SolveOutcome::undecided || other.outcome == SolveOutcome::undecided) continue;
            ASSERT_EQ(by_partners.outcome, other.outcome) << "board " << k;
            clears = by_partners.outcome == SolveOutcome::solved;
        }
        ++judged;
        (clears ? won : lost)++;
    }
    EXPECT_GT(judged, c.boards * 3 / 4) << "won " << won << ", lost " << lost;   // few too wide for the judge
    EXPECT_GE(won, c.at_least_won);        // the boards must hold both verdicts
    EXPECT_GE(lost, c.at_least_lost);
}

INSTANTIATE_TEST_SUITE_P(Solver, SolverVerdicts, ::testing::ValuesIn(VERDICT_CASES),
                         [](const ::testing::TestParamInfo<VerdictCase>& p) { return std::string(p.param.name); });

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
        // Won deals the search over partners must pair many kinds on the way to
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
                EXPECT_TRUE(qvtest::replays_to_empty(b, r.pairs)) << "seed " << c.seed;
            }
        }
    }
}

// The neighbours are read off the rules once; on boards of every density they must free the same tiles.
TEST(Solver, ItsNeighboursFreeExactlyTheTilesTheRulesFree)
{
    const qv::solver::Geometry& g = qv::solver::geometry();
    std::mt19937 rng(5);
    for (int k = 0; k < 400; ++k) {
        Board b{};
        b.cells.fill(NO_TILE);
        const unsigned keep = 1 + k % 9;   // in ten
        for (const TilePos& p : qv::layout_table)
            if (rng() % 10 < keep) b.at(p) = 0;
        auto lies = [&](int16_t t) { return t != qv::solver::NONE && b.at(qv::layout_table[t]) != NO_TILE; };
        for (int t = 0; t < qv::TILE_COUNT; ++t) {
            const TilePos& p = qv::layout_table[t];
            if (b.at(p) == NO_TILE) continue;
            const bool free = !lies(g.up[t]) && !(lies(g.left[t]) && lies(g.right[t]));
            ASSERT_EQ(free, !qv::is_blocked(b, p.col, p.row, p.layer)) << "board " << k << ", tile " << t;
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
    Board beyond_the_deck = empty;   // a code the common deck has not
    beyond_the_deck.at(1, 0, 0) = 42;
    beyond_the_deck.at(2, 0, 0) = 42;
    EXPECT_EQ(qv::solve_board_with_deck(beyond_the_deck, qvtest::common_deck()).outcome, SolveOutcome::not_a_board);
    EXPECT_EQ(qv::solve_board(beyond_the_deck).outcome, SolveOutcome::solved);

    Board odd = empty;
    odd.at(1, 0, 0) = 7;
    odd.at(12, 0, 0) = 7;
    odd.at(1, 7, 0) = 7;
    EXPECT_EQ(qv::solve_board(odd).outcome, SolveOutcome::no_solution);

    Board stacked_pair = empty;   // the only two of a kind, one on the other
    stacked_pair.at(5, 3, 0) = 19;
    stacked_pair.at(5, 3, 1) = 19;
    EXPECT_EQ(qv::solve_board(stacked_pair).outcome, SolveOutcome::no_solution);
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

// Part-played deals, as a game in progress lies: dealt at `seed`, then `pairs` free pairs taken at random.
Board played_down(uint16_t seed, void (*generator)(), int pairs, std::mt19937& rng)
{
    Board b = deal_of(seed, generator);
    for (; pairs > 0; --pairs) {
        const auto moves = qvtest::free_pairs(b, qv::game_deck());
        if (moves.empty()) break;
        const auto& m = moves[rng() % moves.size()];
        b.at(m.first) = b.at(m.second) = NO_TILE;
    }
    return b;
}

bool is_free_pair(const Board& b, const qv::SolvedPair& p)
{
    for (const auto& m : qvtest::free_pairs(b, qv::game_deck()))
        if ((m.first == p.first && m.second == p.second) || (m.first == p.second && m.second == p.first)) return true;
    return false;
}

TEST(SolverLiveGame, EveryHintIsAFreeMatchingPairThatLeavesABoardThatClears)
{
    std::mt19937 rng(28);
    int won = 0, lost = 0;
    for (int k = 0; k < 120; ++k) {
        Board b = played_down(static_cast<uint16_t>(2000 + k), k % 2 ? qv::deal_shuffled : qv::deal_bottom_up,
                              static_cast<int>(rng() % 60), rng);
        const qv::HintResult hint = qv::hint_pair(b);
        ASSERT_EQ(hint.outcome, qv::solve_board(b).outcome) << "board " << k;
        if (hint.outcome != SolveOutcome::solved) {
            lost += hint.outcome == SolveOutcome::no_solution;
            continue;
        }
        ++won;
        ASSERT_TRUE(is_free_pair(b, hint.pair)) << "board " << k;
        b.at(hint.pair.first) = b.at(hint.pair.second) = NO_TILE;
        const qv::SolveResult rest = qv::solve_board(b);
        ASSERT_EQ(rest.outcome, SolveOutcome::solved) << "board " << k;
        ASSERT_TRUE(qvtest::replays_to_empty(b, rest.pairs)) << "board " << k;
    }
    EXPECT_GE(won, 25);
    EXPECT_GE(lost, 25);
}

// Games that follow a winning line for a while, then take a pair that loses the board, then none, one or
// eleven pairs more: the pairs to take back are the losing one and those after it. Each search after the first starts
// from what the ones before it showed lost, so a position wrongly kept as lost would count too far back.
TEST(SolverLiveGame, TheMovesThatLostABoardCountBackToTheLastBoardThatClears)
{
    std::mt19937 rng(27);
    int games = 0, longer = 0;
    for (uint16_t seed = 0; seed < 120 && games < 24; ++seed) {
        const Board start = deal_of(seed, seed % 2 ? qv::deal_shuffled : qv::deal_bottom_up);
        const qv::SolveResult line = qv::solve_board(start);
        if (line.outcome != SolveOutcome::solved) continue;
        std::vector<qv::SolvedPair> played(line.pairs.begin(), line.pairs.begin() + rng() % 50);
        Board b = start;
        for (const qv::SolvedPair& p : played) b.at(p.first) = b.at(p.second) = NO_TILE;
        EXPECT_EQ(qv::find_losing_moves(start, played).outcome, SolveOutcome::solved) << "seed " << seed;
        bool losing = false;
        for (const auto& m : qvtest::free_pairs(b, qv::game_deck())) {
            Board after = b;
            after.at(m.first) = after.at(m.second) = NO_TILE;
            if (qv::solve_board(after).outcome != SolveOutcome::no_solution) continue;
            played.push_back({m.first, m.second});
            b = after;
            losing = true;
            break;
        }
        if (!losing) continue;
        int more = 0;   // pairs after it, each from a lost board
        for (; more < (games % 3 == 2 ? 11 : games % 3); ++more) {
            const auto moves = qvtest::free_pairs(b, qv::game_deck());
            if (moves.empty()) break;
            const auto& m = moves[rng() % moves.size()];
            played.push_back({m.first, m.second});
            b.at(m.first) = b.at(m.second) = NO_TILE;
        }
        const qv::LossResult r = qv::find_losing_moves(start, played);
        ASSERT_EQ(r.outcome, SolveOutcome::no_solution) << "seed " << seed;
        EXPECT_EQ(r.moves_back, more + 1) << "seed " << seed;
        ++games;
        longer += r.moves_back > 1;
    }
    EXPECT_GE(games, 20);
    EXPECT_GE(longer, 8);
}

TEST(SolverLiveGame, BackToTheStartAGameItCannotFollowAndTheBudget)
{
    uint16_t seed = 0;
    while (qv::solve_board(deal_of(seed, qv::deal_bottom_up)).outcome != SolveOutcome::no_solution) ++seed;
    const Board lost = deal_of(seed, qv::deal_bottom_up);
    const auto first = qvtest::free_pairs(lost, qv::game_deck()).front();
    const std::vector<qv::SolvedPair> one{{first.first, first.second}};
    const qv::LossResult from_start = qv::find_losing_moves(lost, one);
    EXPECT_EQ(from_start.outcome, SolveOutcome::no_solution);
    EXPECT_EQ(from_start.moves_back, 0);
    EXPECT_EQ(qv::hint_pair(lost).outcome, SolveOutcome::no_solution);

    // Lost by its first pair: all the way back to the start.
    seed = 0;
    while (qv::solve_board(deal_of(seed, qv::deal_bottom_up)).outcome != SolveOutcome::solved) ++seed;
    const Board won = deal_of(seed, qv::deal_bottom_up);
    std::vector<qv::SolvedPair> lost_at_once;
    for (const auto& m : qvtest::free_pairs(won, qv::game_deck())) {
        Board b = won;
        b.at(m.first) = b.at(m.second) = NO_TILE;
        if (qv::solve_board(b).outcome != SolveOutcome::no_solution) continue;
        lost_at_once.push_back({m.first, m.second});
        for (int k = 0; k < 4; ++k) {
            const auto next = qvtest::free_pairs(b, qv::game_deck()).front();
            lost_at_once.push_back({next.first, next.second});
            b.at(next.first) = b.at(next.second) = NO_TILE;
        }
        break;
    }
    ASSERT_EQ(lost_at_once.size(), 5u) << "seed " << seed;
    EXPECT_EQ(qv::find_losing_moves(won, lost_at_once).moves_back, 5);

    Board empty{};
    empty.cells.fill(NO_TILE);
    const qv::HintResult none = qv::hint_pair(empty);
    EXPECT_EQ(none.outcome, SolveOutcome::solved);
    EXPECT_EQ(none.pair.first, qv::NO_PLACE);

    const Board b = deal_of(3, qv::deal_bottom_up);
    const auto pairs = qvtest::free_pairs(b, qv::game_deck());
    const TilePos blocked{7, 3, 0};   // under the stacked middle
    ASSERT_NE(b.at(blocked), NO_TILE);
    struct Case {
        const char* what;
        std::vector<qv::SolvedPair> played;
    };
    const Case refused[] = {
        {"a blocked tile", {{pairs[0].first, blocked}}},
        {"a tile twice", {{pairs[0].first, pairs[0].first}}},
        {"a pair taken twice", {{pairs[0].first, pairs[0].second}, {pairs[0].first, pairs[0].second}}},
        {"off the grid", {{TilePos{15, 0, 0}, pairs[0].second}}},
    };
    for (const Case& c : refused) EXPECT_EQ(qv::find_losing_moves(b, c.played).outcome, SolveOutcome::not_a_board) << c.what;

    const std::vector<qv::SolvedPair> taken{{pairs[0].first, pairs[0].second}};
    EXPECT_EQ(qv::find_losing_moves(deal_of(618, qv::deal_bottom_up), {}, 10).outcome, SolveOutcome::undecided);
    EXPECT_EQ(qv::hint_pair(deal_of(618, qv::deal_bottom_up), 10).outcome, SolveOutcome::undecided);
    EXPECT_NE(qv::find_losing_moves(b, taken).outcome, SolveOutcome::not_a_board);
}

}  // namespace
