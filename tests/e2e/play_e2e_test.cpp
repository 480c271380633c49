// play_e2e_test.cpp: whole games of the real program from scripts: a deal played to the win by mouse and by keyboard, new boards, leaving.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "platform/testing.h"
#include "res/sprites.h"
#include "support/scripted_win.h"
#include "support/test_support.h"
#include "view/board_render.h"

namespace {

using qv::NO_TILE;
using qv::TilePos;
using qvtest::deal_for_clock;

// A clock value whose deal solves within a small search, with its solution.
std::pair<int, std::vector<qvtest::Move>> solvable_deal() { return qvtest::solvable_deal(1000, 1100); }

// Both ends count as inside: with x1 = 259 and x2 = 280, columns 259 and 280 are hits and 281 is
// not.
bool inside(int x, int y, int x1, int y1, int x2, int y2) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }

bool holds(int col, int row, int layer) { return qv::board.at(col, row, layer) != NO_TILE; }

// The cell a click at screen (x, y) chooses on the live board, by the picking rules; layer -1 for none.
TilePos cell_picked_at(int x, int y)
{
    constexpr TilePos none{0, 0, -1};
    auto at = [](int c, int r, int l) { return TilePos{int16_t(c), int16_t(r), int16_t(l)}; };
    // The areas that choose no tile come first. Beyond them the divisions below would leave the
    // grid: y = 184 gives row 8 and x = 305 gives column 15, one past the last row and column.
    if (inside(x, y, 259, 124, 280, 148) || y >= 184 || x >= 305) return none;
    // The top tile is asked before the layers under it. Once it is gone, the same point falls
    // through to layer 3.
    if (inside(x, y, 156, 61, 172, 80) && holds(6, 3, 4)) return at(6, 3, 4);
    struct Box {
        int layer, x1, y1, x2, y2, d;
    };
    // Layers go from high to low, so an upper tile wins over one it overlaps; an empty cell lets
    // the search go on downwards. Each layer has its own shift d: at (150, 60) layer 3 gives
    // column (150 - 15) / 20 = 6 and row (60 + 15) / 23 = 3.
    for (Box b : {Box{3, 141, 55, 178, 98, 15}, Box{2, 116, 37, 192, 126, 10}, Box{1, 90, 19, 208, 155, 5}})
        if (inside(x, y, b.x1, b.y1, b.x2, b.y2) && holds((x - b.d) / 20, (y + b.d) / 23, b.layer))
            return at((x - b.d) / 20, (y + b.d) / 23, b.layer);
    // The bottom layer shifts only sideways. For x below 5 the division rounds towards zero, so
    // the click still lands in column 0.
    if (holds((x - 5) / 20, y / 23, 0)) return at((x - 5) / 20, y / 23, 0);
    return none;
}

// Mouse coordinates of a point on the tile's picture, as near its middle as picking allows, away from the buttons.
std::pair<int, int> click_point(TilePos p)
{
    qv::ScreenPos o = qv::tile_screen_pos(p.col, p.row, p.layer);
    std::pair<int, int> best{-1, -1};
    int best_d = 1 << 30;
    for (int y = o.y; y < o.y + 23; ++y)
        for (int x = o.x; x < o.x + 20; ++x) {
            // Points in these four corner areas are passed over even where a tile would be picked
            // there.
            if (inside(x, y, 288, 0, 319, 32) || inside(x, y, 288, 124, 319, 189) || inside(x, y, 0, 0, 16, 16) ||
                inside(x, y, 0, 173, 16, 189))
                continue;
            // A point counts only if it picks this very tile: one that a higher tile or a
            // neighbouring cell claims would choose the wrong one.
            if (!(cell_picked_at(x, y) == p)) continue;
            int d = (x - o.x - 10) * (x - o.x - 10) + (y - o.y - 11) * (y - o.y - 11);
            // Mouse x counts two steps to a picture column, so column 150 is sent as 301, which
            // halves back to 150. Rows are sent unchanged.
            if (d < best_d) best_d = d, best = {2 * x + 1, y};
        }
    // Still {-1, -1} if no point picks the tile; the caller must check for that before writing a
    // click.
    return best;
}

// col and row are references so that the cursor's place carries over from one tile to the next.
std::string cursor_steps(int& col, int& row, TilePos to) { return qvtest::cursor_to(col, row, to) + "key Enter\n"; }

struct PlayE2E : ::testing::Test {
    qvtest::TempDir dir;
    void SetUp() override
    {
        qvtest::copy_resources();
        platform::testing::start_script("wait 1000\n");
    }

    static void expect_won(const std::string& dump)
    {
        // 64000 is 320 by 200 at one byte a pixel. A failed ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(dump.size(), 64000u);
        qv::SpriteSet win = qv::load_sprite_set("sym50x50.dat");
        qv::SpriteSet digits = qv::load_sprite_set("sym10x10.dat");
        ASSERT_TRUE(win && digits);
        EXPECT_TRUE(qvtest::dump_shows(dump, 135, 75, win[0])) << "win picture";
        // The three digits stand one below the other, at rows 0, 10 and 20.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(qvtest::dump_shows(dump, 309, 10 * i, digits[0])) << "counter digit " << i;
        qv::free_sprite_set(win), qv::free_sprite_set(digits);
    }
};

TEST_F(PlayE2E, WholeDealWonWithTheMouse)
{
    auto [clock, moves] = solvable_deal();
    ASSERT_GE(clock, 0) << "no deal solved within the search budget";
    ASSERT_EQ(moves.size(), 72u);
    // The same clock deals the board here and in the scripted game, so click points worked out on
    // this copy fit the game's board.
    deal_for_clock(clock);
    std::string script = "clock " + std::to_string(clock) + "\n";
    for (auto [a, b] : moves) {
        for (TilePos p : {a, b}) {
            auto [mx, my] = click_point(p);
            ASSERT_GE(mx, 0) << "no point picks (" << p.col << "," << p.row << "," << p.layer << ")";
            script += "click left " + std::to_string(mx) + " " + std::to_string(my) + "\n";
        }
        // The pair goes only after both points are found, and before the next pair: later clicks
        // depend on which tiles still lie on top.
        qv::board.at(a) = NO_TILE, qv::board.at(b) = NO_TILE;
    }
    // Mouse x 400 is column 200, so the pointer rests clear of the win picture before the dump.
    // Enter then answers the question Esc asks.
    script += "move 400 190\nwait 50\ndump end.bin\nkey Esc\nkey Enter\n";
    auto r = qvtest::run_game(script);
    EXPECT_EQ(r.status, 0) << r.err;
    expect_won(qvtest::read_file("end.bin"));
    EXPECT_FALSE(qvtest::fs::exists("quorvane.tmp"));
}

TEST_F(PlayE2E, WholeDealWonWithTheKeyboardCursor)
{
    auto [clock, moves] = solvable_deal();
    ASSERT_GE(clock, 0) << "no deal solved within the search budget";
    std::string script = "mouse none\nclock " + std::to_string(clock) + "\n";
    // The script's steps are counted from the top left cell, where the cursor must stand when the
    // game starts.
    int col = 0, row = 0;
    for (auto [a, b] : moves) {
        script += cursor_steps(col, row, a);
        script += cursor_steps(col, row, b);
    }
    // The cursor stands on the screen while the game waits: park it clear of the win picture.
    script += qvtest::cursor_to(col, row, TilePos{0, 0, 0});
    script += "wait 50\ndump end.bin\nkey Esc\nkey Enter\n";
    auto r = qvtest::run_game(script);
    EXPECT_EQ(r.status, 0) << r.err;
    expect_won(qvtest::read_file("end.bin"));
}

TEST_F(PlayE2E, NewBoardLeavingAndClosing)
{
    auto r = qvtest::run_game("clock 77\nwait 50\ndump a.bin\nkey N\nkey Enter\nwait 50\ndump b.bin\nkey N\nkey n\n"
                              "wait 50\ndump c.bin\nkey Esc\nkey Enter\n");
    EXPECT_EQ(r.status, 0) << r.err;
    auto a = qvtest::read_file("a.bin"), b = qvtest::read_file("b.bin"), c = qvtest::read_file("c.bin");
    ASSERT_EQ(a.size(), 64000u);
    EXPECT_TRUE(a != b) << "N and Enter deal a new board";
    EXPECT_TRUE(b == c) << "N answered no changes nothing";
    EXPECT_FALSE(qvtest::fs::exists("quorvane.tmp"));

    // The same clock as in the first run, so this dump can be held against a.bin. Here the game
    // ends by closing, with no question to answer.
    r = qvtest::run_game("clock 77\nkey Esc\nkey n\nwait 50\ndump d.bin\nclose\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(qvtest::read_file("d.bin") == a) << "Esc answered no leaves the game as it was";
    EXPECT_FALSE(qvtest::fs::exists("quorvane.tmp"));

    r = qvtest::run_game("clock 77\nkey Esc\nwait 1000\n");
    EXPECT_EQ(r.status, 3) << "a question left open is still open when the script ends";
    EXPECT_TRUE(qvtest::fs::exists("quorvane.tmp"));
}

}  // namespace
