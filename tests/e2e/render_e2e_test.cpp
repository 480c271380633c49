// render_e2e_test.cpp: the real program's start screen and keyboard cursor against our own rendering of the rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/video.h"
#include "res/sprites.h"
#include "support/test_support.h"

namespace {

using Screen = std::vector<uint8_t>;
using Cells = std::array<int16_t, 600>;   // index col * 40 + row * 5 + layer, -1 for an empty cell

// Maps a position to its place in the record; (6, 3, 4) is 6 * 40 + 3 * 5 + 4 = 259. It returns a
// reference and checks no range: columns go to 14, rows to 7, layers to 4.
int16_t& cell(Cells& c, int col, int row, int layer) { return c[static_cast<size_t>(col * 40 + row * 5 + layer)]; }

// Needs 1200 bytes, two for each cell with the low byte first. The casts to uint8_t keep a byte of
// 0x80 or more from being sign-extended into the other half; FF FF becomes -1, an empty cell.
Cells read_board_record(const std::string& bytes)
{
    Cells c{};
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return c;
}

// Written out here rather than taken from the game, so that a shared mistake cannot hide.
struct Place { int x, y; };
// Upper left corner of a tile's picture. Each layer moves it 5 right and 5 up, and the outer
// columns and the top tile sit 11 lower. (6, 3, 3) lands at (140, 54) and the top tile (6, 3, 4)
// at (155, 60), so it hides only part of the tile under it.
Place place(int col, int row, int layer)
{
    const bool lowered = col == 0 || col >= 13 || layer == 4;
    return {col * 20 + layer * 5 + (layer == 4 ? 15 : 5), row * 23 - layer * 5 + (lowered ? 11 : 0)};
}

// Pixels equal to key are left out. The default -1 matches no byte, so the whole sprite is copied.
// Nothing is clipped, so the sprite must lie inside the screen.
void blit(Screen& s, int x, int y, const qv::Sprite* sp, int key = -1)
{
    for (int r = 0; r < sp->height; ++r)
        for (int c = 0; c < sp->width; ++c) {
            const uint8_t p = sp->pixels[r * sp->width + c];
            if (p != key) s[static_cast<size_t>((y + r) * 320 + x + c)] = p;
        }
}

// Draws four pixels down and to the left, starting beside the given point: from (100, 50) they are
// (99, 51), (98, 52), (97, 53) and (96, 54). The last one has colour 26 whatever colour is passed.
void stroke(Screen& s, int sx, int sy, uint8_t colour)
{
    for (int k = 1; k <= 4; ++k) s[static_cast<size_t>((sy + k) * 320 + sx - k)] = k == 4 ? 26 : colour;
}

// The picture, then its thickness: 23 strokes down the left edge and on along the bottom, with
// colour 26 at the corners and 18 between them.
void tile(Screen& s, const qv::SpriteSet tiles, int col, int row, int layer, int16_t code)
{
    const Place p = place(col, row, layer);
    blit(s, p.x, p.y, tiles[code]);
    stroke(s, p.x, p.y, 26);
    for (int i = 1; i <= 21; ++i) stroke(s, p.x, p.y + i, 18);
    stroke(s, p.x, p.y + 22, 26);
    for (int i = 1; i <= 18; ++i) stroke(s, p.x + i, p.y + 22, 18);
    stroke(s, p.x + 19, p.y + 22, 26);
}

// Switches that break one drawing rule each, used to show that the comparison notices it.
struct Variant { bool draw_covered = false; bool hide_layer3 = false; };

// Paints from the lowest layer up, with columns from right to left and rows downwards. The order
// matters because a tile's strokes reach 4 pixels over its left and lower neighbours, which must
// then be painted on top of them.
Screen expected_start(Cells board, const qv::SpriteSet tiles, const qv::SpriteSet digits, Variant v = {})
{
    Screen s(64000, 1);
    for (int layer = 0; layer < 5; ++layer)
        for (int col = 14; col >= 0; --col)
            for (int row = 0; row < 8; ++row) {
                const int16_t code = cell(board, col, row, layer);
                if (code < 0) continue;
                const bool covered = layer < 4 && cell(board, col, row, layer + 1) >= 0;
                // A tile with another above it is skipped on layers 0 to 2, but drawn on layer 3,
                // where the top tile covers only part of it.
                if (covered && (layer <= 2 ? !v.draw_covered : v.hide_layer3)) continue;
                tile(s, tiles, col, row, layer, code);
            }
    // A full board has 144 tiles, shown as three digits from top to bottom.
    blit(s, 309, 0, digits[1]);
    blit(s, 309, 10, digits[4]);
    blit(s, 309, 20, digits[4]);
    return s;
}

Screen read_dump(const char* name)
{
    const std::string bytes = qvtest::read_file(name);
    return Screen(bytes.begin(), bytes.end());
}

// A readable verdict instead of 64,000 byte comparisons.
::testing::AssertionResult same_screen(const Screen& got, const Screen& want)
{
    // Checked before the loop, which indexes both screens by the size of the first.
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "dump of " << got.size() << " bytes";
    int diffs = 0, first = -1;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && diffs++ == 0) first = static_cast<int>(i);
    if (diffs == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diffs << " pixels differ, first at (" << first % 320 << ", " << first / 320
                                         << "): " << int{got[static_cast<size_t>(first)]} << " instead of "
                                         << int{want[static_cast<size_t>(first)]};
}

// Owns both sprite sets and frees them when the test ends, including after a failed assertion or a
// partial load. The digit set must have more than 10 sprites because number 10 is the cursor.
struct Art {
    qv::SpriteSet tiles = nullptr, digits = nullptr;
    bool load()
    {
        tiles = qv::load_sprite_set("sym20x23.dat");
        digits = qv::load_sprite_set("sym10x10.dat");
        return tiles && digits && qv::sprite_set_size(digits) > 10;
    }
    ~Art() { qv::free_sprite_set(tiles), qv::free_sprite_set(digits); }
};

TEST(RenderEndToEnd, StartScreenIsTheBoardDrawnByTheRules)
{
    qvtest::TempDir dir;
    qvtest::copy_resources();
    const auto r = qvtest::run_game("clock 1234567\nmove 300 100\nwait 200\ndump start.dump\n");
    ASSERT_EQ(r.status, 3) << r.err;
    // The board comes from the game's own record, so only the drawing is compared and not the
    // deal.
    const std::string record = qvtest::read_file("quorvane.tmp");
    ASSERT_EQ(record.size(), 1200u);
    Art art;
    ASSERT_TRUE(art.load());
    const Cells board = read_board_record(record);
    const Screen got = read_dump("start.dump");

    EXPECT_TRUE(same_screen(got, expected_start(board, art.tiles, art.digits)));
    // The comparison does tell the drawing rules apart: covered tiles stay out, layer 3 shows under the top tile.
    EXPECT_FALSE(same_screen(got, expected_start(board, art.tiles, art.digits, {.draw_covered = true})));
    EXPECT_FALSE(same_screen(got, expected_start(board, art.tiles, art.digits, {.hide_layer3 = true})));
}

TEST(RenderEndToEnd, KeyboardCursorIsDrawnWhileWaitingAndTakenAwayAfter)
{
    qvtest::TempDir dir;
    qvtest::copy_resources();
    std::string script = "mouse none\nclock 98765\ndump at_0_0.dump\nkey Right\nwait 50\ndump at_1_0.dump\nwait 50\n";
    // One Right came before, so five more reach column 6, and three Downs reach row 3, the place
    // of the top tile.
    for (int i = 0; i < 5; ++i) script += "key Right\n";
    for (int i = 0; i < 3; ++i) script += "key Down\n";
    script += "wait 50\ndump at_6_3.dump\n";
    const auto r = qvtest::run_game(script);
    ASSERT_EQ(r.status, 3) << r.err;
    Art art;
    ASSERT_TRUE(art.load());
    Cells board = read_board_record(qvtest::read_file("quorvane.tmp"));
    const Screen base = expected_start(board, art.tiles, art.digits);

    struct Case { const char* dump; int col, row; };
    for (const Case& c : {Case{"at_0_0.dump", 0, 0}, Case{"at_1_0.dump", 1, 0}, Case{"at_6_3.dump", 6, 3}}) {
        // Climbs to the highest tile at this place. With nothing above layer 0 it stays 0, so an
        // empty place has its cursor at ground level.
        int top = 0;
        while (top < 4 && cell(board, c.col, c.row, top + 1) >= 0) ++top;
        const Place p = place(c.col, c.row, top);
        Screen want = base;   // every earlier cursor gone, this one drawn with colour 0 left out
        blit(want, p.x, p.y, art.digits[10], 0);
        // If the cursor changed no pixel, the next check would also pass for a screen without one.
        ASSERT_FALSE(same_screen(want, base)) << "the cursor must show on " << c.dump;
        EXPECT_TRUE(same_screen(read_dump(c.dump), want)) << c.dump;
    }
}

}  // namespace
