// deal_check_test.cpp: which boards, records and undo lists pass as belonging to a real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "model/board.h"
#include "model/deal_check.h"
#include "model/rules.h"

namespace {

using qv::Board;
using qv::NO_TILE;

// A fixed full board: the built-in deck laid in layout order without shuffling, so each case
// starts from the same tiles. The fill comes first because the loop writes only layout positions,
// and the cells off the layout must be empty too.
Board dealt()
{
    Board b;
    b.cells.fill(NO_TILE);
    for (int i = 0; i < qv::TILE_COUNT; ++i) b.at(qv::layout_table[i]) = qv::builtin_deck[i];
    return b;
}

// The first layout position that holds `code`.
qv::TilePos first_of(const Board& b, qv::TileCode code)
{
    for (const qv::TilePos& p : qv::layout_table)
        if (b.at(p) == code) return p;
    // The test is marked as failed but goes on, so a real position is returned for the caller to
    // index with.
    ADD_FAILURE() << "no tile " << code;
    return qv::layout_table[0];
}

TEST(DealCheck, BoardsAndRecords)
{
    struct Case {
        const char* what;
        std::function<void(Board&)> change;
        // complete asks for the whole deck on the layout. live asks less: codes in range and no
        // tile off the layout, whatever the number of each kind.
        bool complete, live;
    };
    // The last case shows why counting tiles is not enough: one 18 becomes a 19 and one 20 becomes
    // an 18. There are still 144 tiles and two of kind 18, but three of 19 and one of 20.
    const Case cases[] = {
        {"as dealt", [](Board&) {}, true, true},
        {"a pair taken", [](Board& b) { b.at(6, 3, 4) = NO_TILE, b.at(0, 3, 0) = NO_TILE; }, false, true},
        {"all taken", [](Board& b) { b.cells.fill(NO_TILE); }, false, true},
        {"a tile off the layout", [](Board& b) { b.at(0, 0, 0) = 5; }, false, false},
        {"a tile off the layout on an empty board",
         [](Board& b) { b.cells.fill(NO_TILE), b.at(14, 7, 4) = 5; }, false, false},
        {"code 45", [](Board& b) { b.at(6, 3, 4) = 45; }, false, false},
        {"code -2", [](Board& b) { b.at(6, 3, 4) = -2; }, false, false},
        {"two tiles swapped", [](Board& b) { std::swap(b.at(6, 3, 4), b.at(0, 3, 0)); }, true, true},
        {"one tile of kind 6 made a 7", [](Board& b) { b.at(first_of(b, 6)) = 7; }, false, true},
        {"a four-tile kind made a two-tile kind", [](Board& b) { b.at(first_of(b, 0)) = 44; }, false, true},
        {"every tile one kind", [](Board& b) { for (auto p : qv::layout_table) b.at(p) = 3; }, false, true},
        {"two kinds traded, the count of tiles kept",
         [](Board& b) { b.at(first_of(b, 18)) = 19, b.at(first_of(b, 20)) = 18; }, false, true},
    };
    for (const Case& c : cases) {
        Board b = dealt();
        c.change(b);
        EXPECT_EQ(qv::is_complete_deal(b), c.complete) << c.what;
        EXPECT_EQ(qv::is_live_board(b), c.live) << c.what;
        // The board and its record are checked by separate overloads, which must give the same
        // verdict.
        qv::BoardRecord r;
        qv::board_to_record(b, r);
        EXPECT_EQ(qv::is_complete_deal(r), c.complete) << c.what << " (record)";
    }
}

// The record's check reads bytes, not cells: any one cell wrong, or one byte of it, is no deal.
TEST(DealCheck, ARecordWithAnyOneCellOrByteWrongIsNoDeal)
{
    qv::BoardRecord deal;
    qv::board_to_record(dealt(), deal);
    for (int i = 0; i < qv::CELL_COUNT; ++i) {
        Board b = dealt();
        // The loop also visits cells off the layout, so both kinds of error are tried: a tile
        // missing where one belongs, and a tile where none may lie.
        const bool on_layout = b.cells[static_cast<size_t>(i)] != NO_TILE;
        b.cells[static_cast<size_t>(i)] = on_layout ? NO_TILE : 5;
        qv::BoardRecord r;
        qv::board_to_record(b, r);
        EXPECT_FALSE(qv::is_complete_deal(r)) << "cell " << i;
        for (int byte = 0; byte < 2; ++byte) {
            // Start again from the good record each time, so that exactly one byte is wrong.
            r = deal;
            // Cell i takes bytes 2i and 2i + 1; cell 3 has bytes 6 and 7. Codes stop at 44, so
            // flipping 0x80 puts a tile's code out of range: one byte adds 128, the other turns
            // the sign. In an empty cell one changed bit is enough to make it no longer empty.
            r[static_cast<size_t>(2 * i + byte)] ^= on_layout ? 0x80 : 0x01;
            EXPECT_FALSE(qv::is_complete_deal(r)) << "cell " << i << ", byte " << byte;
        }
    }
}

// Four of each of kinds 0-17 and 26-34 and two of each of 18-25 and 35-44, in any order, is a deal.
TEST(DealCheck, TheDecksKindsInAnyOrder)
{
    std::vector<qv::TileCode> tiles;
    // Kinds 18-25 and 35-44 are 18 kinds of two, 36 tiles; the other 27 kinds of four make 108,
    // together 144.
    for (qv::TileCode k = 0; k <= 44; ++k)
        for (int n = 0; n < ((k >= 18 && k <= 25) || k >= 35 ? 2 : 4); ++n) tiles.push_back(k);
    ASSERT_EQ(tiles.size(), 144u);
    for (int turn = 0; turn < 2; ++turn) {
        Board b;
        b.cells.fill(NO_TILE);
        for (int i = 0; i < qv::TILE_COUNT; ++i) b.at(qv::layout_table[i]) = tiles[static_cast<size_t>(i)];
        EXPECT_TRUE(qv::is_complete_deal(b)) << (turn ? "reversed" : "sorted");
        std::reverse(tiles.begin(), tiles.end());
    }
}

TEST(DealCheck, UndoLists)
{
    // The second tile taken is stored first: code 3 at (6, 3, 4), then the first tile, code 3 at
    // (0, 3, 0).
    const qv::UndoRecord good{3, 6, 3, 4, 3, 0, 3, 0};
    std::array<qv::UndoRecord, qv::UNDO_CAPACITY> list;
    list.fill({-7, 99, 99, 99, 500, -1, -1, -1});   // whatever lies beyond the count is not looked at
    // Records 0 to 9 are good and record 10 is not, so a count of 10 passes and 11 fails.
    for (int i = 0; i < 10; ++i) list[static_cast<size_t>(i)] = good;
    EXPECT_TRUE(qv::is_undo_list(list, 0));
    EXPECT_TRUE(qv::is_undo_list(list, 10));
    EXPECT_FALSE(qv::is_undo_list(list, 11));
    EXPECT_FALSE(qv::is_undo_list(list, -1));
    // With good records throughout, only the count can fail: 72 pairs are all 144 tiles, and 73 is
    // one too many.
    list.fill(good);
    EXPECT_TRUE(qv::is_undo_list(list, 72));
    EXPECT_FALSE(qv::is_undo_list(list, 73));

    struct Case {
        const char* what;
        qv::UndoRecord r;
    };
    // Each case spoils one of the two tiles and keeps the other as in the good record, so both
    // halves must be checked.
    const Case bad[] = {
        {"second code 45", {45, 6, 3, 4, 3, 0, 3, 0}},
        {"first code -1", {3, 6, 3, 4, -1, 0, 3, 0}},
        {"second off the layout", {3, 0, 0, 0, 3, 0, 3, 0}},
        {"first off the layout", {3, 6, 3, 4, 3, 0, 3, 1}},
        {"off the grid", {3, 15, 3, 0, 3, 0, 3, 0}},
        {"negative layer", {3, 6, 3, -1, 3, 0, 3, 0}},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(qv::is_undo_record(c.r)) << c.what;
        // Index 40 is inside a count of 41 and just outside a count of 40, so the same list must
        // fail and then pass.
        list[40] = c.r;
        EXPECT_FALSE(qv::is_undo_list(list, 41)) << c.what;
        EXPECT_TRUE(qv::is_undo_list(list, 40)) << c.what;
        // Put back the good record, or the next case would start with this one's error.
        list[40] = good;
    }
}

// A game's live board against its starting board: only pairs that match may be gone.
TEST(DealCheck, ALiveBoardComesFromItsStart)
{
    const Board start = dealt();
    auto take = [&start](Board& b, qv::TileCode one, qv::TileCode other) {
        // Positions are looked up in start, not in b, so tiles already taken do not change which
        // ones are found.
        b.at(first_of(start, one)) = NO_TILE;
        qv::TilePos p = first_of(start, other);
        // For equal codes first_of would give the same place twice. The loop has no break, so it
        // settles on the last tile of that kind in layout order.
        if (one == other)   // the second tile of that kind
            for (const qv::TilePos& q : qv::layout_table)
                if (!(q == first_of(start, one)) && start.at(q) == other) p = q;
        b.at(p) = NO_TILE;
    };
    struct Case {
        const char* what;
        std::function<void(Board&)> change;
        bool fits;
    };
    // A pair leaves no trace of which tiles went together, so only what is gone can be judged.
    // Taking a 6 and a 7 leaves an odd tile of each, while two different seasons may go because
    // they match as a group. Tiles that remain must lie where they started: a swap fails although
    // no kind's count changes.
    const Case cases[] = {
        {"as dealt", [](Board&) {}, true},
        {"a pair of one kind gone", [&](Board& b) { take(b, 6, 6); }, true},
        {"two seasons of two kinds gone", [&](Board& b) { take(b, qv::FIRST_SEASON, qv::LAST_SEASON); }, true},
        {"two pairs gone", [&](Board& b) { take(b, 6, 6), take(b, qv::FIRST_FLOWER, qv::FIRST_FLOWER + 1); }, true},
        {"all gone", [](Board& b) { b.cells.fill(NO_TILE); }, true},
        {"two tiles that do not match gone", [&](Board& b) { take(b, 6, 7); }, false},
        {"a season and a flower gone", [&](Board& b) { take(b, qv::FIRST_SEASON, qv::FIRST_FLOWER); }, false},
        {"one tile gone", [&](Board& b) { b.at(first_of(start, 6)) = NO_TILE; }, false},
        {"a tile of another kind", [&](Board& b) { b.at(first_of(start, 6)) = 7; }, false},
        {"two tiles swapped", [](Board& b) { std::swap(b.at(6, 3, 4), b.at(0, 3, 0)); }, false},
        {"a tile where the start has none", [](Board& b) { b.at(0, 0, 0) = 5; }, false},
        {"another deal's board", [](Board& b) { std::reverse(b.cells.begin(), b.cells.end()); }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case; start must stay as dealt, since the changes look their tiles
        // up in it.
        Board live = start;
        c.change(live);
        EXPECT_EQ(qv::comes_from_start(start, live), c.fits) << c.what;
    }
}

}  // namespace
