// tap_picking_test.cpp: a finger's tap takes the nearest free tile within reach, and refuses as a click does past it.
#include <gtest/gtest.h>

#include <vector>

#include "model/board.h"
#include "model/picking.h"
#include "model/rules.h"
#include "model/tap_picking.h"
#include "tests/support/scripted_win.h"
#include "view/board_render.h"
#include "view/play_screen.h"

namespace {

using qv::NO_TILE;
using qv::TilePos;

using qv::PLAY_SCREEN_PICKS;
using qv::tile_face;

// About 24 CSS px on a phone held upright: a picture 390 px wide.
constexpr qv::TapReach PHONE{315, 263};

// The tap x, y is in pixels of the 320 by 200 screen, the reach in sixteenths of a pixel, so PHONE
// is about 19.7 px across and 16.4 down. Cases that expect no tile leave picked out.
struct TapCase {
    const char* what;
    std::vector<TilePos> tiles;
    int x, y;
    qv::TapReach reach;
    qv::PickKind kind;
    TilePos picked{};
};

TEST(TapPicking, TakesTheNearestFreeFaceWithinReach)
{
    // Layer 0, columns 1..12: the face of (c, r, 0) is x 20c+5 .. 20c+24, y 23r .. 23r+22.
    const std::vector<TilePos> row_of_five{{3, 2, 0}, {4, 2, 0}, {5, 2, 0}, {6, 2, 0}, {7, 2, 0}};
    // Distances run from the face's edge, not its middle. Face (3, 2, 0) ends at x 84 and y 68, so
    // a tap at x 100 is 16 px off: a reach of 16 * 16 takes it, 12 * 16 does not. In the
    // three-tile row, x 95 lies 11 px from column 3 and 10 from column 5, so column 5 wins. In the
    // row of five the free ends are 31 and 30 px away, past PHONE. The last reach, 1 << 30, no
    // longer fits a 32-bit int once doubled.
    const TapCase cases[] = {
        {"a touched free face", {{3, 2, 0}}, 75, 57, PHONE, qv::PICK_TILE, {3, 2, 0}},
        {"a miss beside a lone tile", {{3, 2, 0}}, 90, 57, PHONE, qv::PICK_TILE, {3, 2, 0}},
        {"a miss below the board, where a click is refused", {{3, 7, 0}}, 75, 186, PHONE, qv::PICK_TILE, {3, 7, 0}},
        {"past the reach: refused as a click is", {{3, 2, 0}}, 120, 57, PHONE, qv::PICK_NOTHING},
        {"between two free faces, the nearer (upper)", {{3, 2, 0}, {3, 4, 0}}, 75, 75, PHONE, qv::PICK_TILE, {3, 2, 0}},
        {"between two free faces, the nearer (lower)", {{3, 2, 0}, {3, 4, 0}}, 75, 85, PHONE, qv::PICK_TILE, {3, 4, 0}},
        {"a blocked face touched, a free one within reach", {{3, 2, 0}, {4, 2, 0}, {5, 2, 0}}, 95, 57, PHONE,
         qv::PICK_TILE, {5, 2, 0}},
        {"a blocked face touched, no free one within reach: the blocked one, refused as a click's",
         row_of_five, 115, 57, PHONE, qv::PICK_TILE, {5, 2, 0}},
        {"two faces touched: the one whose middle is nearer (the higher)", {{2, 2, 1}, {3, 2, 0}}, 67, 50, PHONE,
         qv::PICK_TILE, {2, 2, 1}},
        {"two faces touched: the one whose middle is nearer (the lower)", {{2, 2, 1}, {3, 2, 0}}, 68, 60, PHONE,
         qv::PICK_TILE, {3, 2, 0}},
        {"the reach across is its own: wide enough", {{3, 2, 0}}, 100, 57, {16 * 16, 8 * 16}, qv::PICK_TILE, {3, 2, 0}},
        {"the reach across is its own: too narrow", {{3, 2, 0}}, 100, 57, {12 * 16, 30 * 16}, qv::PICK_NOTHING},
        {"the reach down is its own: deep enough", {{3, 2, 0}}, 75, 80, {8 * 16, 12 * 16}, qv::PICK_TILE, {3, 2, 0}},
        {"the reach down is its own: too shallow", {{3, 2, 0}}, 75, 80, {30 * 16, 10 * 16}, qv::PICK_NOTHING},
        {"the top tile over the layer below", {{6, 3, 4}, {6, 3, 3}, {7, 3, 3}}, 160, 70, PHONE, qv::PICK_TILE, {6, 3, 4}},
        {"the preview box keeps its meaning beside a tile", {{12, 5, 0}}, 270, 130, PHONE, qv::PICK_PREVIEW},
        {"no reach: the exact pick", {{3, 2, 0}}, 90, 57, {0, 0}, qv::PICK_NOTHING},
        {"a reach far wider than the screen", {{3, 2, 0}}, 300, 190, {1 << 30, 1 << 30}, qv::PICK_TILE, {3, 2, 0}},
    };
    for (const TapCase& c : cases) {
        qv::Board b;
        b.cells.fill(NO_TILE);
        // One code does for every tile, as the cases differ only in where tiles stand.
        for (TilePos p : c.tiles) b.at(p) = 3;
        const qv::Pick got = qv::pick_by_tap(b, PLAY_SCREEN_PICKS, c.x, c.y, c.reach, tile_face);
        EXPECT_EQ(got.kind, c.kind) << c.what;
        // A place is compared only when a tile is expected; for the other kinds picked is just its
        // default.
        if (c.kind == qv::PICK_TILE) {
            EXPECT_EQ(got.pos, c.picked) << c.what;
        }
    }
}

// The face seen at each pixel: faces are drawn from the bottom layer up, so the highest covering one.
std::vector<int> seen_faces(const qv::Board& b)
{
    // One entry per pixel, row by row at y * 320 + x; -1 stays where no face is drawn.
    std::vector<int> seen(320 * 200, -1);
    for (int i = 0; i < qv::CELL_COUNT; ++i) {
        // Undoes i = col + COLS * (row + ROWS * layer): cell COLS + 2 is column 2, row 1, layer 0.
        const TilePos p{static_cast<int16_t>(i % qv::COLS), static_cast<int16_t>(i / qv::COLS % qv::ROWS),
                        static_cast<int16_t>(i / (qv::COLS * qv::ROWS))};
        if (b.at(p) == NO_TILE) continue;
        const qv::FaceBox f = tile_face(p);
        for (int y = f.y1; y <= f.y2; ++y)
            for (int x = f.x1; x <= f.x2; ++x)
                seen[y * 320 + x] = i;   // the cells go layer by layer, from the bottom up
    }
    return seen;
}

// How many free faces hold each pixel of the live board.
std::vector<int> free_faces_over()
{
    // Whole faces are counted, even parts hidden under a higher tile, so a pixel can count a free
    // face that is not the one seen there.
    std::vector<int> n(320 * 200, 0);
    for (TilePos p : qvtest::free_tiles()) {
        const qv::FaceBox f = tile_face(p);
        for (int y = f.y1; y <= f.y2; ++y)
            for (int x = f.x1; x <= f.x2; ++x) ++n[y * 320 + x];
    }
    return n;
}

// Plays a solvable deal pair by pair and, before each removal, taps every pixel that shows a free
// face no other free face overlaps. The reach must never hand such a tap to a neighbour.
TEST(TapPicking, WhereverAFreeFaceIsSeenAloneATapThereTakesItThroughAWholeGame)
{
    const auto [clock, moves] = qvtest::solvable_deal(1000, 1100);
    // A negative clock means there is no deal to play, so the test stops before dealing.
    ASSERT_GE(clock, 0);
    // The moves fit only the deal of this same clock.
    qvtest::deal_for_clock(clock);
    int checked = 0, removed = 0;
    for (const auto& [a, b] : moves) {
        // Both maps are rebuilt each round, since removing a pair uncovers faces and frees tiles.
        const std::vector<int> seen = seen_faces(qv::board), free_over = free_faces_over();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int i = seen[y * 320 + x];
                if (i < 0) continue;
                const TilePos p{static_cast<int16_t>(i % qv::COLS), static_cast<int16_t>(i / qv::COLS % qv::ROWS),
                                static_cast<int16_t>(i / (qv::COLS * qv::ROWS))};
                // Where two free faces overlap, the nearer middle takes it (the first test).
                if (qv::is_blocked(qv::board, p.col, p.row, p.layer) || free_over[y * 320 + x] > 1 ||
                    qv::pick_at(qv::board, PLAY_SCREEN_PICKS, x, y).kind == qv::PICK_PREVIEW)
                    continue;
                const qv::Pick got = qv::pick_by_tap(qv::board, PLAY_SCREEN_PICKS, x, y, PHONE, tile_face);
                // The assertion ends the test at the first wrong pixel; a round has 64000 that
                // could each report.
                ASSERT_TRUE(got.kind == qv::PICK_TILE && got.pos == p) << "at " << x << ", " << y << " after "
                                                                        << removed << " pairs";
                ++checked;
            }
        // The pair goes only after its round is checked, and in the order given, as later pairs
        // may be free only once earlier ones are gone.
        qv::board.at(a) = NO_TILE, qv::board.at(b) = NO_TILE;
        ++removed;
    }
    // Guards against passing with nearly everything skipped: one round has at most 64000 pixels,
    // so this needs at least two.
    EXPECT_GT(checked, 100000);
}

}  // namespace
