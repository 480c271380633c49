// font.cpp: the bitmap font loader, the glyph table, and text and frame drawing.
#include "res/font.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "gfx/screen.h"
#include "res/packed.h"

namespace qv {

GlyphTable glyph_table{};

namespace {

// The temporary file being read by load_font; a fatal error must not leave it behind.
std::string reading_temporary;

[[noreturn]] void font_fatal(const char* message)
{
    if (!reading_temporary.empty()) std::remove(reading_temporary.c_str());
    restore_video_mode();
    std::fputs(message, stderr);
    std::exit(1);
}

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

}  // namespace

int16_t read_font_file(const char* name, int ink, int paper)
{
    FILE* f = std::fopen(name, "rb");
    if (!f) return -1;
    clear_glyphs();
    uint16_t height = 0, width = 0;
    read_header(f, height, width);
    int i = 0;
    while (!std::feof(f)) {
        if (std::ferror(f)) break;
        // The table has 256 entries; a longer font is not ours.
        if (i == 256) font_fatal("Error in font library.\n");
        // The block size is a 16-bit product; an empty block counts as a failed allocation. A product
        // that wrapped belongs to a glyph larger than the screen, which the text routines never draw.
        const size_t n = static_cast<uint16_t>(uint32_t{height} * width);   // unsigned: no overflow
        if (n == 0) font_fatal("Out of memory loading font!\n");
        uint8_t* block = new (std::nothrow) uint8_t[n]();
        if (!block) font_fatal("Out of memory loading font!\n");
        glyph_table[i] = Sprite{height, width, 0, block};
        size_t got = std::fread(block, 1, n, f);
        (void)got;
        const uint8_t ink_byte = static_cast<uint8_t>(ink), paper_byte = static_cast<uint8_t>(paper);
        for (size_t k = 0; k < n; ++k) block[k] = block[k] ? ink_byte : paper_byte;
        read_header(f, height, width);
        if (glyph_table[i].height != height || glyph_table[i].width != width) font_fatal("Error in font library.\n");
        ++i;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        clear_glyphs();
        return -1;
    }
    return static_cast<int16_t>(i);
}

int16_t load_font(const char* name, int ink, int paper)
{
    std::string temp = temporary_name(name);
    if (unpack_file(name, temp.c_str()) == -2) {
        std::remove(temp.c_str());
        return -1;
    }
    reading_temporary = temp;
    int16_t glyphs = read_font_file(temp.c_str(), ink, paper);
    reading_temporary.clear();
    std::remove(temp.c_str());
    return glyphs;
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
