// board_render_test.cpp: tile placement, the side strokes, drawing order, counter, win picture and keyboard cursor.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "gfx/video.h"
#include "model/board.h"
#include "res/assets.h"
#include "view/board_render.h"

namespace {

using namespace qv;

using Screen = std::vector<uint8_t>;

// Copies the 320 by 200 frame, so a snapshot keeps its pixels while later drawing changes
// frame_buffer; two snapshots compare byte by byte with ==.
Screen screen() { return Screen(frame_buffer, frame_buffer + 64000); }

// A sprite with its own pixel storage. The pointer in s refers to the buffer of pixels: moving the
// object keeps that buffer and so the pointer, but a copy's s would still point into the original.
struct OwnedSprite {
    Sprite s;
    std::vector<uint8_t> pixels;
    // Takes the width first, while the Sprite initialiser takes the height first. The pointer is
    // set in the body because s is initialised before pixels exists.
    OwnedSprite(int w, int h) : s{static_cast<uint16_t>(h), static_cast<uint16_t>(w), 0, nullptr},
                                pixels(static_cast<size_t>(w * h)) { s.pixels = pixels.data(); }
};

// Small pictures of our own, each with a pixel pattern that tells it from every other and from the side colours.
struct RenderTest : ::testing::Test {
    std::vector<OwnedSprite> tiles, digits;
    OwnedSprite cursor{10, 10}, win{50, 50};
    // Index 45 here and index 10 of digit_set stay null, as SetUp fills only 45 tiles and 10
    // digits.
    std::array<Sprite*, 46> tile_set{};
    std::array<Sprite*, 11> digit_set{};

    void SetUp() override
    {
        // tile_set keeps addresses of elements, so the vector must not reallocate while it fills;
        // growing without this would leave the earlier pointers dangling. The same holds for
        // digits below.
        tiles.reserve(45);
        for (int t = 0; t < 45; ++t) {
            tiles.emplace_back(20, 23);
            // Tile t uses colours 40 + 3t to 42 + 3t: tile 7 has 61 to 63, and tile 44 ends at
            // 174. That keeps clear of background 1, side colours 18 and 26, digits 200 to 209 and
            // the win picture's 250.
            for (size_t i = 0; i < tiles.back().pixels.size(); ++i)
                tiles.back().pixels[i] = static_cast<uint8_t>(40 + t * 3 + i % 3);
            tile_set[t] = &tiles.back().s;
        }
        digits.reserve(10);
        for (int d = 0; d < 10; ++d) {
            digits.emplace_back(10, 10);
            std::memset(digits.back().pixels.data(), 200 + d, 100);
            digit_set[d] = &digits.back().s;
        }
        for (size_t i = 0; i < 100; ++i) cursor.pixels[i] = (i % 3 == 0) ? 0 : 77;   // colour 0 shows through
        std::memset(win.pixels.data(), 250, win.pixels.size());
        // The renderer finds its pictures through these globals, which point into this fixture and
        // hold only for the running test.
        tile_sprites = tile_set.data();
        digit_sprites = digit_set.data();
        cursor_sprite = &cursor.s;
        win_sprite = &win.s;
        // Board, selection and count are globals that outlive a test, so each test starts from
        // known values. The count is not 0, which keeps the win picture off the empty board.
        board.cells.fill(NO_TILE);
        selected_code = NO_TILE;
        tiles_left = 144;
        clear_screen(1);
    }
};

TEST(TilePlacement, ScreenPositions)
{
    struct Case { int col, row, layer; int16_t x, y; };
    // Ordinary tiles lie at x = 5 + 20 * col, y = 23 * row, and each layer shifts them 5 right and
    // 5 up: column 6, row 3, layer 3 gives 125 + 15 = 140 and 69 - 15 = 54. Columns 0, 13 and 14
    // at row 3 sit 11 lower, 69 + 11 = 80. The layer 4 tile moves a further 10 right and 11 down,
    // to 155, 60, over the middle of four tiles.
    const Case cases[] = {
        {0, 3, 0, 5, 80},    {1, 0, 0, 25, 0},    {12, 7, 0, 245, 161}, {13, 3, 0, 265, 80},
        {14, 3, 0, 285, 80}, {6, 3, 3, 140, 54},  {7, 4, 3, 160, 77},   {6, 3, 4, 155, 60},
        {4, 1, 1, 90, 18},
    };
    for (const Case& c : cases) {
        const ScreenPos p = tile_screen_pos(c.col, c.row, c.layer);
        EXPECT_EQ(p.x, c.x) << c.col << "," << c.row << "," << c.layer;
        EXPECT_EQ(p.y, c.y) << c.col << "," << c.row << "," << c.layer;
    }
}

TEST_F(RenderTest, TileSideStrokesAroundAnUntouchedPicture)
{
    draw_tile(5, 2, 0, 7);
    const int x = 105, y = 46;
    // Picture exactly as its sprite.
    for (int r = 0; r < 23; ++r)
        for (int c = 0; c < 20; ++c)
            ASSERT_EQ(get_pixel(x + c, y + r), tiles[7].pixels[r * 20 + c]) << c << "," << r;
    struct Px { int dx, dy; int colour; };
    const Px side[] = {
        {-1, 1, 26},  {-3, 3, 26},  {-4, 4, 26},              // top-left corner diagonal
        {-1, 2, 18},  {-3, 5, 18},  {-4, 5, 26},              // left band and its outer border
        {-1, 22, 18}, {-1, 23, 26}, {-4, 26, 26},             // bottom-left corner diagonal
        {4, 23, 18},  {2, 25, 18},  {1, 26, 26},              // bottom band
        {18, 23, 26}, {15, 26, 26}, {17, 23, 18},             // bottom-right corner diagonal
        {-1, 0, 1},   {19, 23, 1},  {-5, 5, 1},   {0, 27, 1}, // nothing beyond the band
    };
    for (const Px& p : side) EXPECT_EQ(get_pixel(x + p.dx, y + p.dy), p.colour) << p.dx << "," << p.dy;
    // 42 strokes of four pixels, none shared, all outside the picture.
    int changed = 0;
    // The table above samples only some pixels; this count also catches stray or missing ones
    // anywhere on the screen.
    for (int i = 0; i < 64000; ++i) {
        const int px = i % 320, py = i / 320;
        const bool in_picture = px >= x && px < x + 20 && py >= y && py < y + 23;
        if (!in_picture && frame_buffer[i] != 1) ++changed;
    }
    EXPECT_EQ(changed, 42 * 4);
}

TEST_F(RenderTest, LeftmostSideTileReachesColumnOne)
{
    draw_tile(0, 3, 0, 0);
    // The picture starts at x 5, y 80 and its side band reaches 4 pixels left, to column 1. Column
    // 0 must keep the background.
    EXPECT_EQ(get_pixel(1, 84), 26);
    EXPECT_EQ(get_pixel(1, 90), 26);
    for (int yy = 0; yy < 200; ++yy) EXPECT_EQ(get_pixel(0, yy), 1) << yy;
}

// draw_board against the tiles it should draw, drawn one by one in the order it should use.
TEST_F(RenderTest, DrawingOrderAndHiddenTiles)
{
    struct Cell { int col, row, layer; TileCode code; };
    // The field cells is what the board holds; drawn lists the tiles expected on screen, in
    // drawing order. A tile directly under another in the same column and row is left out, except
    // that layer 3 is still drawn under the layer 4 tile, which covers only part of each of the
    // four.
    struct Case { const char* name; std::vector<Cell> cells; std::vector<Cell> drawn; };
    const std::vector<Case> cases = {
        {"stack of three: only the top one shows",
         {{4, 2, 0, 3}, {4, 2, 1, 5}, {4, 2, 2, 6}},
         {{4, 2, 2, 6}}},
        {"lower tile shows once the one above is gone",
         {{4, 2, 0, 3}, {4, 2, 1, 5}},
         {{4, 2, 1, 5}}},
        {"layer 3 under the top tile",
         {{6, 3, 3, 1}, {7, 3, 3, 2}, {6, 4, 3, 3}, {7, 4, 3, 4}, {6, 3, 4, 9}},
         {{7, 3, 3, 2}, {7, 4, 3, 4}, {6, 3, 3, 1}, {6, 4, 3, 3}, {6, 3, 4, 9}}},
        {"right to left, top to bottom, layer by layer",
         {{5, 2, 0, 10}, {6, 2, 0, 11}, {5, 3, 0, 12}, {6, 3, 0, 13}, {6, 2, 1, 14}},
         {{6, 3, 0, 13}, {5, 2, 0, 10}, {5, 3, 0, 12}, {6, 2, 1, 14}}},
    };
    for (const Case& c : cases) {
        Board b;
        b.cells.fill(NO_TILE);
        for (const Cell& cell : c.cells) b.at(cell.col, cell.row, cell.layer) = cell.code;
        clear_screen(1);
        // Order matters because side bands fall on the neighbours to the left and below. Column 6
        // has its band at x 121 to 124, inside column 5's picture (105 to 124), so column 5 must
        // come later to cover it.
        for (const Cell& d : c.drawn) draw_tile(d.col, d.row, d.layer, d.code);
        const Screen expected = screen();
        clear_screen(1);
        draw_board(b);
        EXPECT_TRUE(screen() == expected) << c.name;
    }
}

TEST_F(RenderTest, WinPictureOnlyWhenNoTilesAreLeft)
{
    // The board has no tiles here either, so this shows that the win picture depends on tiles_left
    // and not on the cells.
    tiles_left = 2;
    redraw_board();
    EXPECT_TRUE(screen() == Screen(64000, 1));

    tiles_left = 0;
    redraw_board();
    for (int i = 0; i < 64000; ++i) {
        const int px = i % 320, py = i / 320;
        // The 50 by 50 picture is centred: (320 - 50) / 2 = 135 and (200 - 50) / 2 = 75.
        const bool in_win = px >= 135 && px < 185 && py >= 75 && py < 125;
        ASSERT_EQ(frame_buffer[i], in_win ? 250 : 1) << px << "," << py;
    }
}

TEST_F(RenderTest, CounterDigitsTopToBottom)
{
    struct Case { int n; std::vector<int> digits; };
    // Counts are padded to three places, a negative count shows as zero, and larger ones grow
    // downwards: 32767 takes five places, y 0 to 49.
    const Case cases[] = {
        {144, {1, 4, 4}}, {7, {0, 0, 7}}, {0, {0, 0, 0}}, {999, {9, 9, 9}},
        {-1, {0, 0, 0}},                      // the count before the first deal
        {1000, {1, 0, 0, 0}}, {1234, {1, 2, 3, 4}}, {32767, {3, 2, 7, 6, 7}},
    };
    for (const Case& c : cases) {
        clear_screen(1);
        draw_counter(c.n);
        for (int i = 0; i < 64000; ++i) {
            const int px = i % 320, py = i / 320;
            // Each digit is 10 rows high, so for 144 the pixel at y 15 is in place 1 and must have
            // colour 200 + 4 = 204.
            const size_t place = static_cast<size_t>(py / 10);
            const bool in_counter = px >= 309 && px < 319 && place < c.digits.size();
            const int want = in_counter ? 200 + c.digits[place] : 1;
            ASSERT_EQ(frame_buffer[i], want) << "n=" << c.n << " at " << px << "," << py;
        }
    }
}

TEST_F(RenderTest, ShorterCounterBlanksTheFormerFourthPlace)
{
    draw_counter(1000);
    draw_counter(999);
    for (int yy = 30; yy < 40; ++yy)
        for (int xx = 309; xx < 319; ++xx) ASSERT_EQ(get_pixel(xx, yy), 1) << xx << "," << yy;
    // The last row of the third digit must survive, so the blanking starts at y 30 and no higher.
    EXPECT_EQ(get_pixel(309, 29), 209);

    // A three-digit counter after a three-digit one touches nothing below y 29.
    fill_rect(309, 30, 318, 39, 5);
    draw_counter(144);
    EXPECT_EQ(get_pixel(312, 35), 5);
}

TEST_F(RenderTest, DeselectAndRedraw)
{
    // The tile is put on the board but not drawn, and the screen gets a pattern, so any needless
    // redraw would show.
    board.at(3, 3, 0) = 8;
    for (int i = 0; i < 64000; ++i) frame_buffer[i] = static_cast<uint8_t>(i * 7);
    const Screen before = screen();
    deselect_and_redraw();
    EXPECT_TRUE(screen() == before) << "nothing selected: screen untouched";

    selected_code = 8;
    selected_pos = {3, 3, 0};
    deselect_and_redraw();
    EXPECT_EQ(selected_code, NO_TILE);
    const Screen redrawn = screen();
    // The expected screen is built from a cleared one: the pattern must be gone, and the tile must
    // look as it does unselected.
    clear_screen(1);
    draw_tile(3, 3, 0, 8);
    draw_counter(144);
    EXPECT_TRUE(redrawn == screen());
}

TEST_F(RenderTest, CursorDrawnKeyedAndTakenAwayExactly)
{
    struct Case { int col, row; std::vector<int> stack; int16_t x, y; };
    // The cursor's corner is the position of the topmost tile: for column 4, row 2, layer 2 that
    // is 85 + 10 = 95 and 46 - 10 = 36.
    const Case cases[] = {
        {4, 2, {5, 6, 7}, 95, 36},   // the top of a stack of three, layer 2
        {9, 5, {}, 185, 115},         // an empty place: the layer-0 position
        {0, 3, {2}, 5, 80},           // a side tile, lowered half a row
    };
    for (const Case& c : cases) {
        board.cells.fill(NO_TILE);
        for (size_t l = 0; l < c.stack.size(); ++l) board.at(c.col, c.row, static_cast<int>(l)) = c.stack[l];
        clear_screen(1);
        redraw_board();
        // No redraw of the board could produce this pattern, so the cursor can only be removed
        // correctly by putting back the very pixels it covered.
        for (int i = 0; i < 64000; i += 3) frame_buffer[i] = 33;   // a patterned background under the cursor
        // The position is set while no cursor is shown and stays the same until draw_cursor(0) has
        // taken it away.
        cursor_col = static_cast<int16_t>(c.col), cursor_row = static_cast<int16_t>(c.row);
        const Screen before = screen();

        draw_cursor(1);
        for (int i = 0; i < 64000; ++i) {
            const int px = i % 320, py = i / 320;
            const bool in_cursor = px >= c.x && px < c.x + 10 && py >= c.y && py < c.y + 10;
            // Outside the cursor 0 stands in for its pixel, so both cases fall back to the
            // background. The cursor's first pixel is 0 and leaves the screen as it was; the
            // second is 77 and replaces it.
            const uint8_t pixel = in_cursor ? cursor.pixels[static_cast<size_t>((py - c.y) * 10 + px - c.x)] : 0;
            const uint8_t want = in_cursor && pixel != 0 ? pixel : before[static_cast<size_t>(i)];
            ASSERT_EQ(frame_buffer[i], want) << c.col << "," << c.row << " at " << px << "," << py;
        }
        draw_cursor(0);
        EXPECT_TRUE(screen() == before) << c.col << "," << c.row;
    }
}

}  // namespace
