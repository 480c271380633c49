// font.h: the bitmap font, its glyph table and the text routines.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/video.h"

namespace qv {

using GlyphTable = std::array<Sprite, 256>;
extern GlyphTable glyph_table;

// The glyphs loaded (0 or more), or -1 when the font cannot be read, or one of these for a font that
// is not ours; then no glyph stays loaded.
constexpr int16_t FONT_OUT_OF_MEMORY = -2;   // a glyph of no pixels, or no memory for one
constexpr int16_t FONT_FORMAT_ERROR = -3;    // glyphs of two sizes, or more than 256
int16_t read_font_file(const char* name, int ink, int paper);
int16_t load_font(const char* name, int ink, int paper);
// The same as load_font read in memory: no temporary file beside it, so its folder may be read-only.
int16_t unpack_font(const char* name, int ink, int paper);
void draw_char(int col, int row, int code);
void draw_text(int col, int row, const char* text);
void draw_label(int col, int row, const char* text);
void draw_frame(int left, int top, int right, int bottom);

}  // namespace qv
