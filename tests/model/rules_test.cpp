// rules_test.cpp: the free-tile rule, matching, undo and its bounds.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/rules.h"
#include "platform/platform.h"
#include "session/play_fixture.h"
#include "view/board_render.h"

namespace {

using namespace playtest;
using qv::NO_TILE;
using qv::TilePos;

struct BlockCase {
    const char* what;
    // These are the only tiles on the board for the case, and the queried tile is one of them.
    std::vector<TilePos> tiles;
    TilePos query;
    int blocked;
};

TEST(FreeTileRule, DecidesByTheFirstRuleThatApplies)
{
    // The order of the rules matters where two disagree. (0, 3, 0) would be free as a side tile,
    // but a tile above it blocks first; (6, 3, 3) has both neighbours, yet is free once the top
    // tile is gone. The side tiles reach two rows: (13, 3, 0) blocks (12, 4, 0) as well, though
    // they are in different rows.
    const BlockCase cases[] = {
        {"top tile is always free", {{6, 3, 4}, {6, 3, 3}}, {6, 3, 4}, 0},
        {"layer 3 under the top tile", {{6, 3, 4}, {7, 3, 3}}, {7, 3, 3}, 1},
        {"layer 3 at (6,4) under the top tile", {{6, 3, 4}, {6, 4, 3}}, {6, 4, 3}, 1},
        {"layer 3 free once the top is gone, whatever its neighbours", {{5, 3, 3}, {6, 3, 3}, {7, 3, 3}}, {6, 3, 3}, 0},
        {"a tile above blocks without neighbours", {{3, 2, 0}, {3, 2, 1}}, {3, 2, 0}, 1},
        {"a tile above blocks even a side tile", {{0, 3, 0}, {0, 3, 1}}, {0, 3, 0}, 1},
        {"left side tile", {{0, 3, 0}, {1, 3, 0}}, {0, 3, 0}, 0},
        {"right side tile", {{14, 3, 0}, {13, 3, 0}}, {14, 3, 0}, 0},
        {"column 13 behind the right side tile", {{13, 3, 0}, {14, 3, 0}}, {13, 3, 0}, 1},
        {"column 13 once the side tile is gone", {{12, 3, 0}, {13, 3, 0}}, {13, 3, 0}, 0},
        {"column 12 row 3 behind column 13, column 11 empty", {{12, 3, 0}, {13, 3, 0}}, {12, 3, 0}, 1},
        {"column 12 row 4 behind column 13", {{12, 4, 0}, {13, 3, 0}}, {12, 4, 0}, 1},
        {"column 12 row 3 free without column 13", {{11, 3, 0}, {12, 3, 0}}, {12, 3, 0}, 0},
        {"column 1 row 3 behind the left side tile", {{0, 3, 0}, {1, 3, 0}}, {1, 3, 0}, 1},
        {"column 1 row 4 behind the left side tile", {{0, 3, 0}, {1, 4, 0}}, {1, 4, 0}, 1},
        {"column 1 row 3 free without the side tile", {{1, 3, 0}, {2, 3, 0}}, {1, 3, 0}, 0},
        {"column 12 row 2 uses both neighbours", {{11, 2, 0}, {12, 2, 0}, {13, 2, 0}}, {12, 2, 0}, 1},
        {"both neighbours block", {{4, 5, 1}, {5, 5, 1}, {6, 5, 1}}, {5, 5, 1}, 1},
        {"one neighbour does not block", {{4, 5, 1}, {5, 5, 1}}, {5, 5, 1}, 0},
        {"neighbours on another layer do not count", {{4, 5, 0}, {5, 5, 1}, {6, 5, 0}}, {5, 5, 1}, 0},
    };
    for (const BlockCase& c : cases) {
        qv::board.cells.fill(NO_TILE);
        // Every tile gets code 0, since blocking depends on where tiles lie and not on their kind.
        for (TilePos p : c.tiles) place(p.col, p.row, p.layer, 0);
        EXPECT_EQ(qv::is_blocked(c.query.col, c.query.row, c.query.layer), c.blocked) << c.what;
    }
}

TEST(FreeTileRule, LooksAtTheBoardItIsGiven)
{
    qv::board.cells.fill(NO_TILE);
    qv::Board other{};
    other.cells.fill(NO_TILE);
    // The two boards differ only in the neighbours of (5, 5, 1), so an overload that read the
    // wrong board would give the opposite answer.
    other.at(4, 5, 1) = other.at(5, 5, 1) = other.at(6, 5, 1) = 0;
    place(5, 5, 1, 0);
    EXPECT_EQ(qv::is_blocked(other, 5, 5, 1), 1);
    EXPECT_EQ(qv::is_blocked(5, 5, 1), 0) << "the live board has no neighbours there";
}

TEST(TileMatching, SeasonsAndFlowersMatchWithinTheirGroupOthersOnlyThemselves)
{
    struct Case {
        qv::TileCode a, b;
        int match;
    };
    // The groups are 22-25 and 35-38. Codes 21, 26, 34 and 39 lie just outside them and test the
    // edges; one group never matches the other.
    const Case cases[] = {{22, 25, 1}, {23, 22, 1}, {35, 38, 1}, {37, 36, 1}, {22, 35, 0}, {25, 38, 0},
                          {21, 22, 0}, {25, 26, 0}, {34, 35, 0}, {38, 39, 0}, {0, 0, 1},   {44, 44, 1},
                          {0, 1, 0},   {26, 26, 1}, {10, 11, 0}};
    for (const Case& c : cases) EXPECT_EQ(qv::tiles_match(c.a, c.b), c.match) << c.a << " vs " << c.b;
}

struct UndoBounds : PlayTest {};

TEST_F(UndoBounds, CountsOutsideTheListNeverReachBeyondIt)
{
    struct Case {
        const char* what;
        // result is 0 for a move taken back and -1 for a refusal, which must leave the count as it
        // was, even at -5. A count of 200 is cut to 72 and then lowered to 71.
        int count, allow, result, count_after;
    };
    const Case cases[] = {
        {"empty list", 0, 1, -1, 0},
        {"negative count", -5, 1, -1, -5},
        {"undo not allowed", 3, 0, -1, 3},
        {"ordinary", 3, 1, 0, 2},
        {"full list", 72, 1, 0, 71},
        {"count beyond the list is taken as full", 200, 1, 0, 71},
    };
    for (const Case& c : cases) {
        qv::board.cells.fill(NO_TILE);
        for (auto& r : qv::undo_list) r = {3, 4, 5, 1, 3, 10, 2, 0};
        // The last record differs from all the others, so the board shows whether it was the one
        // used.
        qv::undo_list[71] = {6, 7, 6, 2, 6, 11, 1, 0};
        qv::undo_count = static_cast<int16_t>(c.count);
        qv::allow_undo = static_cast<int16_t>(c.allow);
        qv::tiles_left = 10;
        EXPECT_EQ(qv::undo_move(), c.result) << c.what;
        EXPECT_EQ(qv::undo_count, c.count_after) << c.what;
        // A move taken back returns two tiles, so 10 becomes 12; a refusal returns none.
        EXPECT_EQ(qv::tiles_left, c.result == 0 ? 12 : 10) << c.what;
        // Counts of 72 and 200 must both use record 71, which puts a 6 at (7, 6, 2), a cell the
        // other records do not touch.
        if (c.count >= 72) {
            EXPECT_EQ(qv::board.at(7, 6, 2), 6) << c.what << ": the last record in the list";
        }
    }
}

TEST_F(UndoBounds, RecordPointingOffTheBoardIsRefused)
{
    qv::allow_undo = 1;
    qv::undo_count = 1;
    // Column 15 is one past the grid's last column, 14.
    qv::undo_list[0] = {3, 15, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(qv::undo_move(), -1);
    EXPECT_EQ(qv::undo_count, 1);
    // Here the half stored first is sound and only the other code, 99, is bad. Both halves must be
    // checked before either is written, or a 3 would be left at (1, 1, 1).
    qv::undo_list[0] = {3, 1, 1, 1, 99, 0, 0, 0};
    EXPECT_EQ(qv::undo_move(), -1);
    // This test does not set tiles_left, so 144 is the fixture's full board, unchanged by two
    // refusals.
    EXPECT_EQ(qv::tiles_left, 144);
    EXPECT_EQ(qv::board.at(1, 1, 1), NO_TILE);
}

}  // namespace
