// new_board_test.cpp: a new board is written to the current-game file, and stands when that file cannot be.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/board.h"
#include "model/deal.h"
#include "session/main_loop.h"
#include "session/play_fixture.h"

namespace {

using namespace playtest;

// PlayTest::SetUp does not touch hard_boards, so the fixture puts it back to 0 here. Otherwise the
// hard pass of the first test would carry over into later tests of the same process.
struct NewBoard : PlayTest {
    void TearDown() override { qv::hard_boards = 0; }
};

TEST_F(NewBoard, CurrentGameFileHoldsExactlyTheLayoutCells)
{
    for (int16_t hard : {int16_t{0}, int16_t{1}}) {
        qv::hard_boards = hard;
        qv::seed_random(5);
        qv::new_game();
        std::string bytes = qvtest::read_file("quorvane.tmp");
        ASSERT_EQ(bytes.size(), 1200u);
        std::set<int> filled;
        // Each cell takes two bytes, and FF FF marks an empty one. Layers are 2 bytes apart, rows
        // 10 and columns 80, so column 6, row 3, layer 4 starts at 480 + 30 + 8 = 518.
        for (int off = 0; off < 1200; off += 2)
            if (static_cast<uint8_t>(bytes[off]) != 0xFF || static_cast<uint8_t>(bytes[off + 1]) != 0xFF)
                filled.insert(off);
        std::set<int> expected;
        for (const qv::TilePos& p : qv::layout_table) expected.insert(p.col * 80 + p.row * 10 + p.layer * 2);
        EXPECT_EQ(filled, expected) << "hard " << hard;
        for (const qv::TilePos& p : qv::layout_table) {
            int off = p.col * 80 + p.row * 10 + p.layer * 2;
            EXPECT_EQ(static_cast<uint8_t>(bytes[off]), qv::board.at(p));
            EXPECT_EQ(static_cast<uint8_t>(bytes[off + 1]), 0);
        }
    }
}

TEST_F(NewBoard, StandsWhenTheCurrentGameFileCannotBeCreated)
{
    // A directory under the file's own name makes creating the file fail. The last check shows
    // that new_game left it in place.
    qvtest::fs::create_directory("quorvane.tmp");
    qv::seed_random(5);
    qv::new_game();
    int filled = 0;
    for (const qv::TilePos& p : qv::layout_table) filled += qv::board.at(p) != qv::NO_TILE;
    EXPECT_EQ(filled, qv::TILE_COUNT);
    EXPECT_EQ(qv::tiles_left, qv::TILE_COUNT);
    EXPECT_TRUE(qvtest::fs::is_directory("quorvane.tmp"));
}

}  // namespace
