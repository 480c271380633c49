// board_render.h: a board on the screen: tile placement and sides, the counter, the win picture, the keyboard cursor.
#pragma once

#include <cstdint>

#include "gfx/video.h"
#include "model/board.h"

namespace qv {

struct ScreenPos {
    int16_t x, y;
};

extern Sprite* cursor_background;

// The top left corner of a tile picture (20 x 23) in the cell's place.
constexpr ScreenPos tile_screen_pos(int col, int row, int layer)
{
    const int x = col * 20 + layer * 5 + (layer == 4 ? 15 : 5);
    const int y = row * 23 - layer * 5 + (col >= 1 && col <= 12 && layer != 4 ? 0 : 11);
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
constexpr int TILE_PICTURE_WIDTH = 20, TILE_PICTURE_HEIGHT = 23;
void draw_tile(int col, int row, int layer, TileCode code);
void draw_tile_picture(ScreenPos p, const Sprite* picture);   // a tile's picture with its side, at p
void draw_board(const Board& b);
void redraw_board();
void draw_win_picture();
void draw_counter(int n);
void show_tiles_left();
// The play screen of a board with n tiles left: the screen cleared, the board (won: with the win
// picture), the counter.
void draw_play_screen(const Board& b, int n);
void redraw_play_screen();   // of the live board
void deselect_and_redraw();
void draw_cursor(int show);

}  // namespace qv
