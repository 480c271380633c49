// font_test.cpp: the font reader, the fonts it refuses, and text, label and frame drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "res/font.h"
#include "res/res_fixture.h"

using namespace qvtest;
using namespace std::string_literals;

namespace {

std::string glyphs(int count, unsigned h, unsigned w)
{
    std::string raw;
    for (int i = 0; i < count; ++i) raw += filled_record(h, w, static_cast<char>(i % 3));
    return raw;
}

TEST(FontFile, GlyphsAreRecolouredToInkAndPaper)
{
    TempDir dir;
    write_file("f.bin", record(2, 2, "\x00\x07\xff\x00"s) + record(2, 2, "\x00\x00\x00\x01"s));
    ASSERT_EQ(qv::read_font_file("f.bin", 15, 1), 2);
    const qv::Sprite& g0 = qv::glyph_table[0];
    EXPECT_EQ(g0.height, 2);
    EXPECT_EQ(g0.width, 2);
    EXPECT_EQ(std::vector<uint8_t>(g0.pixels, g0.pixels + 4), (std::vector<uint8_t>{1, 15, 15, 1}));
    EXPECT_EQ(std::vector<uint8_t>(qv::glyph_table[1].pixels, qv::glyph_table[1].pixels + 4),
              (std::vector<uint8_t>{1, 1, 1, 15}));
    EXPECT_EQ(qv::glyph_table[2].pixels, nullptr);
    EXPECT_EQ(qv::glyph_table[255].width, 0);
}

TEST(FontFile, FullFontAndEdgeLengths)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::string raw;
        int result;
    } cases[] = {
        {"256 glyphs of 8x8", glyphs(256, 8, 8), 256},
        {"empty file", "", 0},
        {"trailing byte repeating the size", glyphs(1, 2, 2) + "\x02", 1},
        {"last glyph cut short", glyphs(2, 2, 2) + record(2, 2, "\x05"), 3},
    };
    for (const Case& c : cases) {
        write_file("f.bin", c.raw);
        EXPECT_EQ(qv::read_font_file("f.bin", 15, 1), c.result) << c.what;
    }
    // The cut glyph's missing pixels are paper.
    EXPECT_EQ(qv::glyph_table[2].pixels[3], 1);
    EXPECT_EQ(qv::read_font_file("absent.bin", 15, 1), -1);
}

// Glyphs of one size load whatever that size; one too large for the screen is simply never drawn,
// even when its 16-bit block size wrapped (300 x 300 reads 24,464 bytes).
TEST(FontFile, GlyphsLargerThanTheScreenLoadButAreNotDrawn)
{
    TempDir dir;
    const struct {
        unsigned h, w;
        size_t bytes;
    } cases[] = {{201, 1, 201}, {300, 300, static_cast<uint16_t>(300 * 300)}};
    for (const auto& c : cases) {
        write_file("f.bin", record(c.h, c.w, std::string(c.bytes, '\x01')));
        ASSERT_EQ(qv::read_font_file("f.bin", 15, 1), 1) << c.h << "x" << c.w;
        qv::clear_screen(9);
        qv::draw_char(0, 0, 0);
        qv::draw_text(0, 0, "\x01");
        const uint8_t* fb = qv::frame_buffer;
        EXPECT_TRUE(std::all_of(fb, fb + 64000, [](uint8_t v) { return v == 9; })) << c.h << "x" << c.w;
    }
}

TEST(FontFile, EmptyPackedFontLoadsZeroGlyphs)
{
    TempDir dir;
    write_file("fnt.dat", "QVX");
    EXPECT_EQ(qv::load_font("fnt.dat", 15, 1), 0);
    EXPECT_TRUE(no_temporary_files());
}

struct RefusedCase {
    const char* what;
    std::string raw;
    int16_t result;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class FontRefused : public ::testing::TestWithParam<RefusedCase> {};

// A font that is not ours is said by the result alone (start-up writes its line and ends the run), and
// leaves no glyph of it behind.
TEST_P(FontRefused, GivesItsResultAndKeepsNoGlyph)
{
    TempDir dir;
    const RefusedCase& c = GetParam();
    write_file("f.bin", c.raw);
    write_packed("fnt.dat", c.raw);
    for (int16_t got : {qv::read_font_file("f.bin", 15, 1), qv::unpack_font("fnt.dat", 15, 1)}) {
        EXPECT_EQ(got, c.result);
        EXPECT_TRUE(std::all_of(qv::glyph_table.begin(), qv::glyph_table.end(),
                                [](const qv::Sprite& g) { return g.pixels == nullptr && g.width == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Font, FontRefused,
    ::testing::Values(RefusedCase{"two_sizes", glyphs(3, 8, 8) + glyphs(1, 8, 7), qv::FONT_FORMAT_ERROR},
                      RefusedCase{"ends_inside_a_header", glyphs(1, 2, 2) + "\x05", qv::FONT_FORMAT_ERROR},
                      RefusedCase{"more_than_256_glyphs", glyphs(257, 1, 1), qv::FONT_FORMAT_ERROR},
                      RefusedCase{"zero_height", record(0, 8, ""), qv::FONT_OUT_OF_MEMORY},
                      RefusedCase{"zero_size", glyphs(1, 0, 0), qv::FONT_OUT_OF_MEMORY},
                      RefusedCase{"size_wraps_to_zero", record(256, 256, ""), qv::FONT_OUT_OF_MEMORY}),
    [](const auto& p) { return std::string(p.param.what); });

// ---- drawing ------------------------------------------------------------------

// Every glyph w x h filled with its own code, so the frame buffer shows which glyph went where.
void install_code_font(uint16_t w, uint16_t h)
{
    for (int code = 0; code < 256; ++code) {
        delete[] qv::glyph_table[code].pixels;
        auto* p = new uint8_t[w * h];
        std::memset(p, code, w * h);
        qv::glyph_table[code] = qv::Sprite{h, w, 0, p};
    }
}

void clear_glyph(int code)
{
    delete[] qv::glyph_table[code].pixels;
    qv::glyph_table[code] = qv::Sprite{};
}

uint8_t at(int x, int y) { return qv::frame_buffer[y * 320 + x]; }

// Every pixel not in the rectangle still holds the background.
bool untouched_outside(int x1, int y1, int x2, int y2, uint8_t background)
{
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if ((x < x1 || x > x2 || y < y1 || y > y2) && at(x, y) != background) return false;
    return true;
}

TEST(Text, DrawTextPlacesGlyphsOnTheGlyphGrid)
{
    install_code_font(2, 3);
    qv::clear_screen(9);
    qv::draw_text(1, 2, "A\xc8");
    for (int y = 6; y <= 8; ++y) {
        EXPECT_EQ(at(2, y), 'A');
        EXPECT_EQ(at(3, y), 'A');
        EXPECT_EQ(at(4, y), 200);
        EXPECT_EQ(at(5, y), 200);
    }
    EXPECT_TRUE(untouched_outside(2, 6, 5, 8, 9));

    qv::clear_screen(9);
    qv::draw_text(0, 0, "");
    EXPECT_TRUE(untouched_outside(0, 0, -1, -1, 9));
}

TEST(Text, CellIsReadFromGlyphZeroAtEveryCall)
{
    install_code_font(2, 3);
    qv::clear_screen(9);
    qv::glyph_table[0].width = 4;   // only the cell grows; glyph 'A' is still 2 wide
    qv::glyph_table[0].height = 1;
    qv::draw_char(1, 5, 'A');
    EXPECT_EQ(at(4, 5), 'A');
    EXPECT_EQ(at(5, 7), 'A');
    EXPECT_TRUE(untouched_outside(4, 5, 5, 7, 9));
}

TEST(Text, NothingIsDrawnForAMissingGlyphOrOffTheScreen)
{
    install_code_font(8, 8);
    clear_glyph('B');
    qv::clear_screen(9);
    qv::draw_text(0, 0, "B");
    qv::draw_char(40, 0, 'A');    // would start past the right edge
    qv::draw_char(0, 25, 'A');    // below the last row
    qv::draw_char(-1, 0, 'A');
    qv::draw_char(0, 0, 300);
    qv::draw_label(40, 0, "A");
    qv::draw_label(0, 20, "A");
    EXPECT_TRUE(untouched_outside(0, 0, -1, -1, 9));
    qv::draw_char(39, 24, 'A');   // the bottom-right cell still draws
    EXPECT_EQ(at(319, 199), 'A');
}

TEST(Text, LabelUsesEightByTenCellsAndKeepsPaperTransparent)
{
    install_code_font(2, 3);
    std::memcpy(qv::glyph_table['A'].pixels, "\x0f\x01\x01\x0f\x0f\x01", 6);
    qv::clear_screen(9);
    qv::draw_label(1, 1, "AA");
    EXPECT_EQ(at(8, 10), 15);
    EXPECT_EQ(at(9, 10), 9);
    EXPECT_EQ(at(8, 11), 9);
    EXPECT_EQ(at(9, 11), 15);
    EXPECT_EQ(at(8, 12), 15);
    EXPECT_EQ(at(9, 12), 9);
    EXPECT_EQ(at(16, 10), 15);   // the second one a label cell further right
    EXPECT_EQ(at(17, 11), 15);
    EXPECT_TRUE(untouched_outside(8, 10, 17, 12, 9));
}

// The frame drawn with 1x1 glyphs, as a grid of codes; 0 where nothing was drawn.
std::vector<std::vector<int>> frame(int left, int top, int right, int bottom)
{
    install_code_font(1, 1);
    qv::clear_screen(0);
    qv::draw_frame(left, top, right, bottom);
    std::vector<std::vector<int>> grid(4, std::vector<int>(5));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) grid[y][x] = at(x, y);
    return grid;
}

TEST(Text, FrameCornersEdgesAndClearedInside)
{
    using G = std::vector<std::vector<int>>;
    EXPECT_EQ(frame(0, 0, 4, 3), (G{{201, 205, 205, 205, 187},
                                    {186, 32, 32, 32, 186},
                                    {186, 32, 32, 32, 186},
                                    {200, 205, 205, 205, 188}}));
    // Collapsed: later corners win, no edges along the collapsed direction.
    EXPECT_EQ(frame(1, 0, 1, 3), (G{{0, 187, 0, 0, 0}, {0, 186, 0, 0, 0}, {0, 186, 0, 0, 0}, {0, 188, 0, 0, 0}}));
    EXPECT_EQ(frame(0, 1, 3, 1), (G{{0, 0, 0, 0, 0}, {200, 205, 205, 188, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
    // Reversed: only the four corners.
    EXPECT_EQ(frame(3, 2, 1, 0), (G{{0, 188, 0, 200, 0}, {0, 0, 0, 0, 0}, {0, 187, 0, 201, 0}, {0, 0, 0, 0, 0}}));
}

}  // namespace
