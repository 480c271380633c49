// deal_test.cpp: the random generator, the deck mixing and the two deal generators.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "model/options.h"
#include "support/test_support.h"

namespace {

// The generator written out again, so the tests do not check the code against itself.
struct Reference {
    uint64_t state;
    uint16_t draw()
    {
        // The state stays below 2^32 and the factor is below 2^25, so the product fits in 64 bits
        // before the remainder is taken.
        state = (state * 22695477ull + 1ull) % 4294967296ull;
        // The draw is bits 16 to 30 of the state, giving 0 to 32767. From state 1 the new state is
        // 22695478, and 22695478 / 65536 gives 346.
        return static_cast<uint16_t>((state / 65536) % 32768);
    }
};

// The deck, the flag and the random state are globals shared by the whole process, so they are set
// before each test and put back after it. The board, working layout and undo count are not reset
// here; prepare_deck does that for the tests that deal.
class Deal : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    void SetUp() override
    {
        qv::deck = qv::builtin_deck;
        qv::hard_boards = 0;
        qv::random_state = 1;
    }
    // A numbered deck holds codes no tile picture has: later tests in the process get the real one.
    void TearDown() override
    {
        qv::deck = qv::builtin_deck;
        qv::hard_boards = 0;
        qv::random_state = 1;
    }
    // Gives every deck entry its own code, its index, so a cell tells which entry it came from.
    static void number_deck() { std::iota(qv::deck.begin(), qv::deck.end(), qv::TileCode{0}); }
};

// SetUp leaves the state at 1, which gives 346 first. Seed 0 turns into state 1 on its first step
// and draws 0, so from then on it repeats the sequence of seed 1, one draw late.
TEST_F(Deal, GeneratorWorkedValues)
{
    EXPECT_EQ(qv::next_random(), 346);
    EXPECT_EQ(qv::next_random(), 130);
    qv::seed_random(0);
    EXPECT_EQ(qv::next_random(), 0);
    EXPECT_EQ(qv::next_random(), 346);
    EXPECT_EQ(qv::next_random(), 130);
}

TEST_F(Deal, GeneratorFollowsTheFormulaFromAnySeed)
{
    // 0x8000 and 0xFFFF have their top bit set: seeding has to widen them without a sign, so
    // 0xFFFF must give state 65535.
    for (uint16_t seed : {uint16_t{1}, uint16_t{12345}, uint16_t{0x8000}, uint16_t{0xFFFF}}) {
        qv::random_state = 0xDEADBEEF;   // seeding must clear the upper half
        qv::seed_random(seed);
        EXPECT_EQ(qv::random_state, seed);
        Reference ref{seed};
        for (int k = 0; k < 2000; ++k) ASSERT_EQ(qv::next_random(), ref.draw()) << "seed " << seed << " draw " << k;
    }
}

TEST_F(Deal, PrepareEmptiesBoardResetsLayoutAndUndoAndUses200Draws)
{
    // Board, layout and undo count start with wrong values, so the checks below pass only if
    // prepare_deck itself resets them.
    qv::board.cells.fill(3);
    qv::working_layout.fill(qv::TilePos{0, 0, 0});
    qv::undo_count = 9;
    qv::seed_random(777);
    qv::prepare_deck();

    EXPECT_TRUE(std::all_of(qv::board.cells.begin(), qv::board.cells.end(), [](auto c) { return c == qv::NO_TILE; }));
    EXPECT_EQ(qv::working_layout, qv::layout_table);
    EXPECT_EQ(qv::undo_count, 0);
    // The reference makes 200 draws and drops the results. Equal states then prove the number of
    // draws, since one more or one fewer would leave another state.
    Reference ref{777};
    for (int k = 0; k < 200; ++k) ref.draw();
    EXPECT_EQ(qv::random_state, ref.state);
    EXPECT_NE(qv::deck, qv::builtin_deck);
}

TEST_F(Deal, DeckKeepsItsCodesThroughManyPreparations)
{
    // The deck is taken by value, so sorting works on a copy and the live deck keeps its order for
    // the next round.
    auto sorted = [](std::array<qv::TileCode, qv::TILE_COUNT> d) {
        std::sort(d.begin(), d.end());
        return d;
    };
    const auto expected = sorted(qv::builtin_deck);
    qv::seed_random(4242);
    // The deck is not restored between rounds, so a code lost or doubled in any exchange would
    // still show in later rounds. Comparing sorted decks ignores order but counts duplicates.
    for (int k = 0; k < 300; ++k) {
        qv::prepare_deck();
        ASSERT_EQ(sorted(qv::deck), expected) << "after preparation " << k;
    }
}

TEST_F(Deal, BlockExchanges)
{
    struct Case {
        int i, j;
        std::vector<std::pair<int, int>> moved;   // (index, index of the entry it holds afterwards)
    };
    // A block is two neighbouring entries, so 142 is the last valid start. Blocks 5 and 6 share
    // entry 6: swapping entry by entry turns a b c into b a c and then b c a, which is a rotation
    // and not a plain swap.
    const Case cases[] = {
        {5, 5, {}},                                  // same block: nothing changes
        {5, 6, {{5, 6}, {6, 7}, {7, 5}}},            // a b c -> b c a
        {6, 5, {{5, 6}, {6, 7}, {7, 5}}},            // the other way round rotates the same way
        {0, 10, {{0, 10}, {1, 11}, {10, 0}, {11, 1}}},
        {142, 0, {{142, 0}, {143, 1}, {0, 142}, {1, 143}}},
    };
    for (const Case& c : cases) {
        number_deck();
        qv::exchange_blocks(c.i, c.j);
        // Starts with every entry in its own place, so an entry missing from the moved list is
        // checked to have stayed put.
        std::array<qv::TileCode, qv::TILE_COUNT> want{};
        std::iota(want.begin(), want.end(), qv::TileCode{0});
        for (auto [at, from] : c.moved) want[at] = static_cast<qv::TileCode>(from);
        EXPECT_EQ(qv::deck, want) << "i=" << c.i << " j=" << c.j;
    }
}

// The cells that hold a tile, as (layer, row, col).
std::set<std::tuple<int, int, int>> occupied(const qv::Board& b)
{
    std::set<std::tuple<int, int, int>> s;
    for (int c = 0; c < qv::COLS; ++c)
        for (int r = 0; r < qv::ROWS; ++r)
            for (int l = 0; l < qv::LAYERS; ++l)
                if (b.at(c, r, l) != qv::NO_TILE) s.insert({l, r, c});
    return s;
}

// Uses the same (layer, row, column) order as occupied(), so the two sets can be compared
// directly.
std::set<std::tuple<int, int, int>> layout_cells()
{
    std::set<std::tuple<int, int, int>> s;
    for (const qv::TilePos& p : qv::layout_table) s.insert({p.layer, p.row, p.col});
    return s;
}

TEST_F(Deal, BottomUpDealsEachStackUpwardAndTheTopLast)
{
    for (uint16_t seed = 0; seed < 40; ++seed) {
        qv::seed_random(seed);
        qv::prepare_deck();
        // Numbering must follow prepare_deck, which would mix the numbers again. After it, a
        // tile's code is its index in the deck: 143 on the top place means the last entry went
        // there, and a lower code underneath means an earlier entry.
        number_deck();
        qv::deal_bottom_up();

        ASSERT_EQ(occupied(qv::board), layout_cells()) << "seed " << seed;
        EXPECT_EQ(qv::board.at(6, 3, 4), 143) << "seed " << seed;
        for (const qv::TilePos& p : qv::layout_table) {
            if (p.layer > 0) {
                EXPECT_LT(qv::board.at(p.col, p.row, p.layer - 1), qv::board.at(p)) << "seed " << seed;
            }
        }
        std::vector<qv::TileCode> codes;
        for (const qv::TilePos& p : qv::layout_table) codes.push_back(qv::board.at(p));
        std::sort(codes.begin(), codes.end());
        // The sorted codes must read 0 to 143, so each deck entry was dealt exactly once.
        for (int k = 0; k < qv::TILE_COUNT; ++k) ASSERT_EQ(codes[k], k) << "seed " << seed;
    }
}

TEST_F(Deal, ShuffledPutsEachDeckEntryOnItsShuffledPosition)
{
    qv::seed_random(99);
    qv::prepare_deck();
    number_deck();
    qv::deal_shuffled();

    ASSERT_EQ(occupied(qv::board), layout_cells());
    // The deck order stays as it is and the positions are shuffled: entry i lies where
    // working_layout[i] points after the deal.
    for (int i = 0; i < qv::TILE_COUNT; ++i) EXPECT_EQ(qv::board.at(qv::working_layout[i]), i) << "entry " << i;
    EXPECT_NE(qv::working_layout, qv::layout_table);
}

TEST_F(Deal, BothGeneratorsDrawTheSamePositionShuffle)
{
    qv::seed_random(31337);
    qv::prepare_deck();
    const auto deck_before = qv::deck;
    // Taken after prepare_deck, so the 400 draws counted below belong to the deal alone.
    const uint32_t state_before = qv::random_state;
    qv::deal_shuffled();
    const auto shuffled_layout = qv::working_layout;

    Reference ref{state_before};
    for (int k = 0; k < 400; ++k) ref.draw();
    EXPECT_EQ(qv::random_state, ref.state);

    // The starting point is rebuilt by hand because another prepare_deck would use 200 draws and
    // mix the deck further.
    qv::deck = deck_before;
    qv::working_layout = qv::layout_table;
    qv::board.cells.fill(qv::NO_TILE);
    qv::random_state = state_before;
    qv::deal_bottom_up();
    EXPECT_EQ(qv::working_layout, shuffled_layout);
    EXPECT_EQ(qv::random_state, ref.state);
}

TEST_F(Deal, DealBoardChoosesTheGeneratorByTheHardBoardsFlag)
{
    auto deal_with = [](int16_t hard) {
        // Mixing carries on from the current deck, so without this reset the same seed would give
        // a different deal on the second call.
        qv::deck = qv::builtin_deck;
        qv::seed_random(2024);
        qv::prepare_deck();
        qv::hard_boards = hard;
        qv::deal_board();
        // Returns a copy of the cells, so the result survives the next deal on the shared board.
        return qv::board.cells;
    };
    auto direct = [](void (*generator)()) {
        qv::deck = qv::builtin_deck;
        qv::seed_random(2024);
        qv::prepare_deck();
        generator();
        return qv::board.cells;
    };
    EXPECT_EQ(deal_with(0), direct(qv::deal_bottom_up));
    EXPECT_EQ(deal_with(1), direct(qv::deal_shuffled));
    EXPECT_NE(deal_with(0), deal_with(1));
}

TEST_F(Deal, GeneratorsTouchNoFile)
{
    for (auto generator : {qv::deal_bottom_up, qv::deal_shuffled}) {
        qv::seed_random(5);
        qv::prepare_deck();
        generator();
    }
    // The check covers the current directory, so it needs that directory to be empty when the test
    // starts.
    EXPECT_TRUE(qvtest::fs::is_empty(qvtest::fs::current_path()));
}

// FNV-1a over the board record: any change to the draw order or the placement shows here.
uint32_t board_checksum()
{
    qv::BoardRecord rec;
    qv::board_to_record(qv::board, rec);
    uint32_t h = 2166136261u;
    // Each byte is mixed in before the multiplication, and the unsigned product wraps at 32 bits
    // as the hash requires.
    for (uint8_t b : rec) h = (h ^ b) * 16777619u;
    return h;
}

TEST_F(Deal, FirstTwoDealsOfAFixedSeedArePinned)
{
    struct Case {
        void (*generator)();
        uint32_t first, second;
        qv::TileCode first_top, second_top;
    };
    const Case cases[] = {
        {qv::deal_bottom_up, 0xcc085ebdu, 0x8ffd5259u, 1, 1},
        {qv::deal_shuffled, 0x4c954099u, 0xaa300c5du, 32, 29},
    };
    for (const Case& c : cases) {
        qv::deck = qv::builtin_deck;
        qv::seed_random(0x1F2E);
        uint32_t sums[2];
        qv::TileCode tops[2];
        // Neither the deck nor the seed is reset between the two deals, so the second checksum
        // also pins what the first deal leaves behind.
        for (int n = 0; n < 2; ++n) {
            qv::prepare_deck();
            c.generator();
            sums[n] = board_checksum();
            tops[n] = qv::board.at(6, 3, 4);
        }
        EXPECT_EQ(sums[0], c.first);
        EXPECT_EQ(sums[1], c.second);
        EXPECT_EQ(tops[0], c.first_top);
        EXPECT_EQ(tops[1], c.second_top);
    }
}

}  // namespace
