// main_loop_test.cpp: the play screen's commands from the keyboard and the mouse, and the cursor's wrap-around.
#include <gtest/gtest.h>

#include <string>

#include "model/board.h"
#include "model/deal.h"
#include "session/main_loop.h"
#include "session/play_fixture.h"

namespace {

using namespace playtest;

struct MainLoop : PlayTest {
    qv::Board dealt{};

    // Plays the script through the loop; it must end with a confirmed Esc.
    std::string play(const std::string& text)
    {
        // Esc asks whether to leave and Enter agrees. A test's keys must therefore leave no
        // question open, or these two would answer that one instead.
        script(text + "\nkey Esc\nkey Enter\nwait 1000\n");
        // The loop's first deal follows from this seed. The undo test makes the same calls
        // beforehand, to learn which board the loop is going to deal.
        qv::seed_random(4242);
        qv::prepare_deck();
        ::testing::internal::CaptureStdout();
        qv::main_loop();
        // The output is handed back because the bell is heard there, as the character \a.
        return ::testing::internal::GetCapturedStdout();
    }
    static std::string shot(const char* name) { return qvtest::read_file(name); }
    // The marked tile's preview covers the pixel at 265, 130, which is colour 1 when there is
    // none. The size is checked first, so a missing dump counts as no preview and is not read past
    // its end.
    static bool preview_in(const std::string& s)
    {
        return s.size() == 64000u && static_cast<uint8_t>(s[130 * 320 + 265]) != 1;
    }
};

TEST_F(MainLoop, CursorWrapsAroundTheGrid)
{
    struct Case {
        const char* keys;
        int col, row;
    };
    // The grid is 15 columns by 8 rows, so a step left from column 0 lands on 14 and a step up
    // from row 0 on 7. Two of each go on from there to 13 and 6.
    const Case cases[] = {
        {"key Left", 14, 0},
        {"key Left\nkey Right", 0, 0},
        {"key Up", 0, 7},
        {"key Up\nkey Down", 0, 0},
        {"key Down\nkey Down\nkey Down", 0, 3},
        {"key Left\nkey Left\nkey Up\nkey Up", 13, 6},
    };
    for (const Case& c : cases) {
        // The cursor is a global that keeps its place from one run to the next, and the expected
        // places count from 0, 0.
        qv::cursor_col = 0, qv::cursor_row = 0;
        play(std::string("mouse none\n") + c.keys);
        EXPECT_EQ(qv::cursor_col, c.col) << c.keys;
        EXPECT_EQ(qv::cursor_row, c.row) << c.keys;
    }
}

// Without a mouse: a tile is marked first, so a cleared screen shows as the preview's loss.
TEST_F(MainLoop, KeyboardCommands)
{
    // Picture and mark together tell the effects apart: nothing keeps both, a cleared screen loses
    // the preview but keeps the mark, and a new board loses both.
    enum Effect { nothing, screen_cleared, new_board };
    struct Case {
        const char* keys;
        Effect effect;
        bool bell;
    };
    // The commands are capitals, except for u, so the small n, s, r, m and p do nothing. A
    // question is refused by n, N or Esc and agreed to by Enter; x is no answer and leaves it
    // open, which is why N, x, Enter still deals. Undo agreed to with no pair taken rings the
    // bell.
    const Case cases[] = {
        {"key n", nothing, false},
        {"key s", nothing, false},
        {"key r", nothing, false},
        {"key m", nothing, false},
        {"key p", nothing, false},
        {"key U", nothing, false},
        {"key #1", nothing, false},
        {"key N\nkey n", nothing, false},
        {"key Esc\nkey n", nothing, false},
        {"key ?\nkey Esc", nothing, false},
        {"key u\nkey N", nothing, false},
        {"key u\nkey Enter", nothing, true},
        {"key ?\nkey Enter\nkey x\nkey x", screen_cleared, false},   // help, then the keyboard page
        {"key F1\nkey x\nkey x", screen_cleared, false},
        {"key M\nkey Esc", screen_cleared, false},   // the menus wait; the play screen is drawn again after
        {"key P\nkey Esc", screen_cleared, false},
        {"key N\nkey x\nkey Enter", new_board, false},
    };
    for (const Case& c : cases) {
        qv::cursor_col = 0, qv::cursor_row = 0;
        // The mark is made first and dumped, then the command under test runs and the screen is
        // dumped again. Right and Enter mark the tile one column from the corner.
        std::string out = play(std::string("mouse none\nkey Right\nkey Enter\nwait 20\ndump before.bin\n") + c.keys +
                               "\nwait 20\ndump after.bin");
        std::string before = shot("before.bin"), after = shot("after.bin");
        // Without a preview to begin with, the cases that look for its loss would pass with
        // nothing having happened.
        ASSERT_TRUE(preview_in(before)) << c.keys << ": the mark was not made";
        EXPECT_EQ(out.find('\a') != std::string::npos, c.bell) << c.keys;
        switch (c.effect) {
        case nothing:
            EXPECT_TRUE(before == after) << c.keys << ": the screen changed";
            EXPECT_NE(qv::selected_code, qv::NO_TILE) << c.keys << ": the mark was lost";
            break;
        case screen_cleared:
            EXPECT_FALSE(preview_in(after)) << c.keys;
            EXPECT_NE(qv::selected_code, qv::NO_TILE) << c.keys << ": the mark survives a redraw";
            break;
        case new_board:
            EXPECT_FALSE(preview_in(after)) << c.keys;
            EXPECT_EQ(qv::selected_code, qv::NO_TILE) << c.keys;
            // Only the upper 120 rows are compared. The preview lies below them, so its loss alone
            // cannot pass for a new board.
            EXPECT_TRUE(before.substr(0, 120 * 320) != after.substr(0, 120 * 320)) << c.keys;
            break;
        }
    }
}

TEST_F(MainLoop, UndoWithUndoAllowedPutsThePairBackAndRedraws)
{
    qv::allow_undo = 1;
    qv::undo_count = 0;
    script("mouse none\nwait 1000\n");   // only to deal
    qv::seed_random(4242);
    qv::prepare_deck();
    qv::deal_board();
    // Find a free matching pair of the dealt board, to be taken with the cursor.
    int a = -1, b = -1;
    // Tries each pair of places once, j starting after i, and stops at the first that can be
    // taken; b stays -1 when there is none.
    for (int i = 0; i < qv::TILE_COUNT && b < 0; ++i)
        for (int j = i + 1; j < qv::TILE_COUNT && b < 0; ++j) {
            auto p = qv::layout_table[i], q = qv::layout_table[j];
            // Two tiles of one stack share a column and row, and the cursor, which moves by column
            // and row, could not point at them apart.
            if (p.col == q.col && p.row == q.row) continue;
            // Enter can reach just the uppermost tile of a stack, so a tile with another above it
            // is no use here even if it matches.
            if (qv::top_layer_at(p.col, p.row) != p.layer || qv::top_layer_at(q.col, q.row) != q.layer) continue;
            if (qv::is_blocked(p.col, p.row, p.layer) || qv::is_blocked(q.col, q.row, q.layer)) continue;
            if (qv::tiles_match(qv::board.at(p), qv::board.at(q))) a = i, b = j;
        }
    ASSERT_GE(b, 0);
    // Turns the way between two places into key presses without using the wrap-around. From column
    // 2, row 1 to column 4, row 0 it gives Right twice, Up once and then Enter.
    auto steps = [](int from_col, int from_row, qv::TilePos to) {
        std::string s;
        for (int c = from_col; c < to.col; ++c) s += "key Right\n";
        for (int c = from_col; c > to.col; --c) s += "key Left\n";
        for (int r = from_row; r < to.row; ++r) s += "key Down\n";
        for (int r = from_row; r > to.row; --r) s += "key Up\n";
        return s + "key Enter\n";
    };
    auto p = qv::layout_table[a], q = qv::layout_table[b];
    // The second way starts where the first one ended, as taking the first tile leaves the cursor
    // on it. The first starts from 0, 0, where the cursor is put just before the run.
    std::string keys = steps(0, 0, p) + steps(p.col, p.row, q) +
                       "wait 20\ndump taken.bin\nkey u\nkey y\nwait 20\ndump undone.bin";
    qv::cursor_col = 0, qv::cursor_row = 0;
    std::string out = play("mouse none\n" + keys);
    EXPECT_EQ(out.find('\a'), std::string::npos);
    // All 144 tiles are back, and the count of moves that could be undone is down to 0 again.
    EXPECT_EQ(qv::tiles_left, 144);
    EXPECT_EQ(qv::undo_count, 0);
    EXPECT_NE(qv::board.at(p), qv::NO_TILE);
    EXPECT_NE(qv::board.at(q), qv::NO_TILE);
    EXPECT_TRUE(shot("taken.bin") != shot("undone.bin"));
}

// With a mouse: the panel shows under the pointer, its button asks, a right click falls through to the board.
TEST_F(MainLoop, MouseDrivesThePanelsAndTheBoard)
{
    // Mouse x runs to twice the screen's width, so the pointer at 600 stands over column 300 of
    // the dumps. Each dump waits a little first, to let the loop draw what the event before it
    // caused.
    std::string text =
        "wait 20\ndump start.bin\nmove 600 150\nwait 20\ndump panel.bin\n"
        "click left 600 130\nwait 20\ndump frame.bin\nkey Enter\nwait 20\ndump dealt.bin\n"
        "move 20 5\nwait 20\ndump menu.bin\nmove 300 5\n"
        "click right 600 130\nwait 20\ndump right.bin\nkey Space";
    play(text);
    auto start = shot("start.bin"), panel = shot("panel.bin"), frame = shot("frame.bin"), redealt = shot("dealt.bin");
    ASSERT_EQ(start.size(), 64000u);
    // The same pixel is looked at before and after the pointer comes, so the change of colour is
    // the panel appearing.
    EXPECT_EQ(static_cast<uint8_t>(start[130 * 320 + 300]), 1) << "no panel before the pointer comes";
    EXPECT_EQ(static_cast<uint8_t>(panel[130 * 320 + 300]), command_button_colour(0));
    // Colour 39 at this point is the frame drawn round the button while its question is open. The
    // last check below relies on it being absent after a right click.
    EXPECT_EQ(static_cast<uint8_t>(frame[124 * 320 + 300]), 39);
    EXPECT_TRUE(start.substr(0, 120 * 320) != redealt.substr(0, 120 * 320)) << "Enter dealt a new board";
    EXPECT_EQ(static_cast<uint8_t>(shot("menu.bin")[5 * 320 + 5]), MENU_BUTTON);
    auto right = shot("right.bin");
    EXPECT_EQ(static_cast<uint8_t>(right[45 * 320 + 280]), refusal_colour(2)) << "a right click is the board's";
    EXPECT_NE(static_cast<uint8_t>(right[124 * 320 + 300]), 39) << "and asks nothing";
}

}  // namespace
