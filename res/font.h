// font.h: the bitmap font, its glyph table and the text routines.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/video.h"

namespace qv {

using GlyphTable = std::array<Sprite, 256>;
extern GlyphTable glyph_table;

int16_t read_font_file(const char* name, int ink, int paper);
int16_t load_font(const char* name, int ink, int paper);
void draw_char(int col, int row, int code);
void draw_text(int col, int row, const char* text);
void draw_label(int col, int row, const char* text);
void draw_frame(int left, int top, int right, int bottom);

}  // namespace qv
