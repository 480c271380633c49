// font.cpp: font
#include "res/font.h"

// Placeholder until this file is written.
namespace qv {
GlyphTable glyph_table{}; int16_t read_font_file(const char*, int, int) { return -1; } int16_t load_font(const char*, int, int) { return -1; } void draw_char(int, int, int) {} void draw_text(int, int, const char*) {} void draw_label(int, int, const char*) {} void draw_frame(int, int, int, int) {}
}  // namespace qv
