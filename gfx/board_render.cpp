// board_render.cpp: board rendering
#include "gfx/board_render.h"

// Placeholder until this file is written.
namespace qv {
Sprite* cursor_background = nullptr; ScreenPos tile_screen_pos(int, int, int) { return {0, 0}; } void draw_tile(int, int, int, TileCode) {} void draw_board(const Board&) {} void redraw_board() {} void draw_counter(int) {} void show_tiles_left() {} void deselect_and_redraw() {} void draw_cursor(int) {}
}  // namespace qv
