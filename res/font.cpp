// font.cpp: the bitmap font loader, the glyph table, and text and frame drawing.
#include "res/font.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "gfx/screen.h"
#include "res/packed.h"

namespace qv {

GlyphTable glyph_table{};

namespace {

// A header read keeps the old bytes where the file has none left.
void read_header(FILE* f, uint16_t& height, uint16_t& width)
{
    uint8_t b[4] = {static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(width),
                    static_cast<uint8_t>(width >> 8)};
    size_t got = std::fread(b, 1, 4, f);
    (void)got;
    height = static_cast<uint16_t>(b[0] | b[1] << 8);
    width = static_cast<uint16_t>(b[2] | b[3] << 8);
}

void clear_glyphs()
{
    for (Sprite& g : glyph_table) delete[] g.pixels;
    glyph_table.fill(Sprite{});
}

// The glyph may be drawn only if it is loaded and lies wholly on the screen.
bool drawable(const Sprite& g, int x, int y)
{
    return g.pixels && g.width && g.height && x >= 0 && y >= 0 && x + g.width <= SCREEN_WIDTH && y + g.height <= SCREEN_HEIGHT;
}

// Reads the glyphs and closes the stream.
int16_t read_font_stream(FILE* f, int ink, int paper)
{
    // A font that is not ours leaves no glyph behind.
    auto fail = [f](int16_t result) {
        std::fclose(f);
        clear_glyphs();
        return result;
    };
    clear_glyphs();
    uint16_t height = 0, width = 0;
    read_header(f, height, width);
    int i = 0;
    while (!std::feof(f)) {
        if (std::ferror(f)) break;
        // The table has 256 entries; a longer font is not ours.
        if (i == 256) return fail(FONT_FORMAT_ERROR);
        // The block size is a 16-bit product; an empty block counts as a failed allocation. A product
        // that wrapped belongs to a glyph larger than the screen, which the text routines never draw.
        const size_t n = static_cast<uint16_t>(uint32_t{height} * width);   // unsigned: no overflow
        if (n == 0) return fail(FONT_OUT_OF_MEMORY);
        uint8_t* block = new (std::nothrow) uint8_t[n]();
        if (!block) return fail(FONT_OUT_OF_MEMORY);
        glyph_table[i] = Sprite{height, width, 0, block};
        size_t got = std::fread(block, 1, n, f);
        (void)got;
        const uint8_t ink_byte = static_cast<uint8_t>(ink), paper_byte = static_cast<uint8_t>(paper);
        for (size_t k = 0; k < n; ++k) block[k] = block[k] ? ink_byte : paper_byte;
        read_header(f, height, width);
        if (glyph_table[i].height != height || glyph_table[i].width != width) return fail(FONT_FORMAT_ERROR);
        ++i;
    }
    if (std::ferror(f)) return fail(-1);
    std::fclose(f);
    return static_cast<int16_t>(i);
}

}  // namespace

int16_t read_font_file(const char* name, int ink, int paper)
{
    FILE* f = std::fopen(name, "rb");
    return f ? read_font_stream(f, ink, paper) : int16_t{-1};
}

int16_t load_font(const char* name, int ink, int paper)
{
    std::string temp = temporary_name(name);
    if (unpack_file(name, temp.c_str()) == -2) {
        std::remove(temp.c_str());
        return -1;
    }
    int16_t glyphs = read_font_file(temp.c_str(), ink, paper);
    std::remove(temp.c_str());
    return glyphs;
}

int16_t unpack_font(const char* name, int ink, int paper)
{
    std::vector<uint8_t> bytes;
    if (unpack_to_memory(name, bytes) != 0) return -1;
    static uint8_t nothing;   // an empty file is a font of no glyphs, not a null buffer
    FILE* f = fmemopen(bytes.empty() ? &nothing : bytes.data(), bytes.size(), "rb");
    return f ? read_font_stream(f, ink, paper) : int16_t{-1};
}

void draw_char(int col, int row, int code)
{
    if (code < 0 || code > 255) return;
    const Sprite& g = glyph_table[static_cast<size_t>(code)];
    const int x = col * glyph_table[0].width, y = row * glyph_table[0].height;
    if (drawable(g, x, y)) put_sprite(static_cast<int16_t>(x), static_cast<int16_t>(y), &g);
}

void draw_text(int col, int row, const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++col) draw_char(col, row, *p);
}

void draw_label(int col, int row, const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++col) {
        const Sprite& g = glyph_table[*p];
        const int x = col * 8, y = row * 10;
        if (drawable(g, x, y)) put_sprite_keyed(static_cast<int16_t>(x), static_cast<int16_t>(y), BACKGROUND, &g);
    }
}

void draw_frame(int left, int top, int right, int bottom)
{
    draw_char(left, top, 201);
    draw_char(left, bottom, 200);
    draw_char(right, top, 187);
    draw_char(right, bottom, 188);
    for (int col = left + 1; col <= right - 1; ++col) {
        draw_char(col, top, 205);
        draw_char(col, bottom, 205);
    }
    for (int row = top + 1; row <= bottom - 1; ++row) {
        draw_char(left, row, 186);
        draw_char(right, row, 186);
        for (int col = left + 1; col <= right - 1; ++col) draw_char(col, row, 32);
    }
}

}  // namespace qv
