// picking_test.cpp: which tile a click on the play screen chooses, and the clicks that choose none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/poll.h"
#include "model/board.h"
#include "platform/backend.h"
#include "session/play.h"
#include "session/play_fixture.h"

namespace {

using namespace playtest;
using qv::NO_TILE;
using qv::TilePos;

// A column of tiles from layer 0 up to the given layer.
std::vector<TilePos> stack(int col, int row, int top)
{
    // Layers are filled without gaps, so top 4 gives five tiles, layers 0 to 4, and top 0 gives a
    // single tile.
    std::vector<TilePos> out;
    for (int l = 0; l <= top; ++l) out.push_back({static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(l)});
    return out;
}

std::vector<TilePos> join(std::vector<TilePos> a, const std::vector<TilePos>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

enum class Outcome { picks, refused, preview_erased };

struct PickCase {
    const char* what;
    std::vector<TilePos> tiles;
    std::string presses;   // script lines that press and release at some point (mouse coordinates)
    Outcome outcome;
    // Read only when the outcome is picks; refused cases leave it at its default.
    TilePos picked{};
};

struct Picking : PlayTest {
    // Runs one press through the input poll with the board handler installed.
    void press(const PickCase& c)
    {
        // Clearing the board and the mark here makes each press independent of the one before it,
        // so several cases can share one test.
        qv::board.cells.fill(NO_TILE);
        // Every tile gets the same code, 3, so the code only proves that something was picked; the
        // position tells which tile it was.
        for (TilePos p : c.tiles) place(p.col, p.row, p.layer, 3);
        qv::selected_code = NO_TILE;
        qv::clear_screen(1);
        qv::redraw_board();
        // A dump left by an earlier refused case would otherwise be read as this press's own
        // screen.
        std::remove("during.bin");
        // A refusal holds the screen until a key comes, so the dump catches its picture and Space
        // then ends the wait.
        script(c.presses + "\nwait 20\ndump during.bin\nkey Space\nwait 1000\n");
        qv::clear_click_regions();
        qv::clear_hover_regions();
        // Must follow script(), which sets the handler to null. With the click and hover regions
        // emptied as well, the press can only reach the board handler.
        qv::outside_click_handler = qv::board_click_handler;
        EXPECT_EQ(qv::get_key(), 0) << c.what;
    }
    static bool refusal_was_shown()
    {
        // Anything but a full 320 by 200 frame counts as not shown. The probe at x 280, y 45 lies
        // inside the 30 by 10 refusal picture, and entry 2 is the one for a place without a tile.
        auto during = qvtest::read_file("during.bin");
        return during.size() == 64000u && static_cast<uint8_t>(during[45 * 320 + 280]) == refusal_colour(2);
    }
};

TEST_F(Picking, LayersAreTestedFromTheTopDown)
{
    // The first two cases click the same point. Taking away only the layer 4 tile moves the answer
    // to column 7 on layer 3, not to the tile directly below in column 6.
    const auto top_stack = join(stack(6, 3, 4), stack(7, 3, 3));
    // Script x runs at twice the screen's x while y is unscaled, so "320 70" means screen point
    // 160, 70.
    const PickCase cases[] = {
        {"top tile while it lies", top_stack, "click left 320 70", Outcome::picks, {6, 3, 4}},
        {"layer 3 once the top tile is gone", join(stack(6, 3, 3), stack(7, 3, 3)), "click left 320 70", Outcome::picks,
         {7, 3, 3}},
        {"rightmost columns of a layer-2 tile go to its right-hand neighbour",
         join(stack(6, 2, 2), stack(7, 2, 2)), "click left 304 45", Outcome::picks, {7, 2, 2}},
        {"... or to layer 1 when there is none", join(stack(6, 2, 2), stack(7, 2, 1)), "click left 304 45",
         Outcome::picks, {7, 2, 1}},
        {"... or to layer 0, where rows are not shifted", join(stack(6, 2, 2), stack(7, 1, 0)), "click left 304 45",
         Outcome::picks, {7, 1, 0}},
        {"just above the left side tile's picture", {{0, 3, 0}}, "click left 20 75", Outcome::picks, {0, 3, 0}},
        {"left edge of the screen", {{0, 3, 0}}, "click left 4 85", Outcome::picks, {0, 3, 0}},
        {"lower part of the left side tile", {{0, 3, 0}}, "click left 20 95", Outcome::refused},
        {"no tile under the point", {{0, 3, 0}}, "click left 200 20", Outcome::refused},
        {"below the board", stack(3, 7, 0), "click left 100 184", Outcome::refused},
        {"right of the board", {{14, 3, 0}}, "click left 610 85", Outcome::refused},
        {"column 14 just left of the limit", {{14, 3, 0}}, "click right 608 85", Outcome::picks, {14, 3, 0}},
        {"press dragged to another tile picks where it is released", {{0, 3, 0}, {14, 3, 0}},
         "move 20 85\ndown left\nmove 580 85\nup left", Outcome::picks, {14, 3, 0}},
    };
    for (const PickCase& c : cases) {
        press(c);
        if (c.outcome == Outcome::picks) {
            // Code and position are checked together with the absence of a refusal, since a mark
            // alone would not show that no picture came up.
            EXPECT_EQ(qv::selected_code, 3) << c.what;
            EXPECT_EQ(qv::selected_pos, c.picked) << c.what;
            EXPECT_FALSE(refusal_was_shown()) << c.what;
        } else {
            EXPECT_EQ(qv::selected_code, NO_TILE) << c.what;
            EXPECT_TRUE(refusal_was_shown()) << c.what;
        }
    }
}

TEST_F(Picking, PreviewBoxOnlyErasesThePreviewAndKeepsTheMark)
{
    place(0, 3, 0, 9);
    place(3, 2, 0, 9);
    qv::redraw_board();
    qv::select_tile(0, 3, 0);
    // Proves the preview is on screen first; without it the later check for an erased box could
    // pass on a preview that was never drawn.
    ASSERT_EQ(colours_in(260, 125, 279, 147), only(tile_colour(9)));
    // No key in the script: a refusal here would wait past its end and stop the test.
    script("click left 560 140\nwait 1000\n");
    qv::outside_click_handler = qv::board_click_handler;
    EXPECT_EQ(qv::get_key(), 0);
    // The rectangle is one pixel wider on each side than the 20 by 23 preview picture, so it takes
    // in the frame too. The click at 560 is screen x 280, the frame's right-hand column.
    EXPECT_EQ(colours_in(259, 124, 280, 148), only(1));
    EXPECT_EQ(qv::selected_code, 9);
    EXPECT_EQ(qv::selected_pos, (TilePos{0, 3, 0}));
    auto p = qv::tile_screen_pos(0, 3, 0);
    // The tile's own colour would be 109 here, so 39 can only come from the highlight.
    EXPECT_EQ(pixel(p.x, p.y), 39) << "the highlight stays";
}

TEST_F(Picking, RefusedClickKeepsTheMark)
{
    place(0, 3, 0, 9);
    // Marked before the script starts, so the only scripted click is the one on the empty place.
    qv::select_tile(0, 3, 0);
    script("click left 200 20\nwait 20\ndump during.bin\nkey Space\nwait 1000\n");
    qv::outside_click_handler = qv::board_click_handler;
    EXPECT_EQ(qv::get_key(), 0);
    EXPECT_TRUE(refusal_was_shown());
    EXPECT_EQ(qv::selected_code, 9);
}

// A press the machine says came from a finger takes the nearest free tile; the mouse's next press picks exactly again.
TEST_F(Picking, AFingersPressTakesTheNearestFreeTileAndTheMouseStaysExact)
{
    const PickCase miss{"beside a lone tile", {{3, 2, 0}}, "click left 180 57", Outcome::picks, {3, 2, 0}};
    // Set before press() and expected to survive the script start inside it; the reach is the only
    // difference between the two presses.
    platform::detail::set_press_reach({315, 263});   // about 24 CSS px on a picture 390 px wide
    press(miss);
    EXPECT_EQ(qv::selected_code, 3);
    EXPECT_EQ(qv::selected_pos, (TilePos{3, 2, 0}));
    EXPECT_FALSE(refusal_was_shown());
    platform::detail::set_press_reach({});
    press(miss);
    // press() clears the mark itself, so an empty mark here means the second press really missed
    // and is not a leftover of the first.
    EXPECT_EQ(qv::selected_code, NO_TILE);
    EXPECT_TRUE(refusal_was_shown());
}

}  // namespace
