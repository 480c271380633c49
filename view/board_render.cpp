// board_render.cpp: a board on the screen: tile placement and sides, the counter, the win picture, the keyboard cursor.
#include "view/board_render.h"

#include "gfx/screen.h"
#include "res/assets.h"
#include "view/play_screen.h"

namespace qv {

Sprite* cursor_background = nullptr;

namespace {

constexpr int SIDE_LIGHT = 18;
constexpr int SIDE_EDGE = 26;
constexpr int16_t COUNTER_X = 309;

// Three pixels down-left in the side colour, the fourth (the outer border) always in the edge colour.
void side_stroke(int sx, int sy, int colour)
{
    for (int k = 1; k <= 3; ++k) put_pixel(static_cast<int16_t>(sx - k), static_cast<int16_t>(sy + k), colour);
    put_pixel(static_cast<int16_t>(sx - 4), static_cast<int16_t>(sy + 4), SIDE_EDGE);
}

void draw_side(int x, int y)
{
    side_stroke(x, y, SIDE_EDGE);
    for (int i = 1; i <= 21; ++i) side_stroke(x, y + i, SIDE_LIGHT);
    side_stroke(x, y + 22, SIDE_EDGE);
    for (int i = 1; i <= 18; ++i) side_stroke(x + i, y + 22, SIDE_LIGHT);
    side_stroke(x + 19, y + 22, SIDE_EDGE);
}

void put_digit(int16_t y, int digit) { put_sprite(COUNTER_X, y, digit_sprites[digit]); }

}  // namespace

void draw_tile(int col, int row, int layer, TileCode code) { draw_tile_picture(tile_screen_pos(col, row, layer), tile_sprites[code]); }

void draw_tile_picture(ScreenPos p, const Sprite* picture)
{
    put_sprite(p.x, p.y, picture);
    draw_side(p.x, p.y);
}

void draw_board(const Board& b)
{
    for (int layer = 0; layer < LAYERS; ++layer)
        for (int col = COLS - 1; col >= 0; --col)
            for (int row = 0; row < ROWS; ++row) {
                const TileCode code = b.at(col, row, layer);
                if (code == NO_TILE) continue;
                // A tile with another straight above it is hidden; layer 3 shows around the single top tile.
                if (layer <= 2 && b.at(col, row, layer + 1) != NO_TILE) continue;
                draw_tile(col, row, layer, code);
            }
}

void draw_win_picture() { put_sprite(WIN_PICTURE_POS.x, WIN_PICTURE_POS.y, win_sprite); }

void redraw_board()
{
    draw_board(board);
    if (tiles_left == 0) draw_win_picture();
}

// Digits top to bottom, at least three ("%03d"). Board numbers above 999 simply run on downwards
// (1000 reads 1, 0, 0, 0 from y 0 to y 39); places a longer number used before are blanked again.
void draw_counter(int n)
{
    static int places_shown = 3;
    if (n < 0) n = 0;   // the count is -1 before the first deal: show 000, never index below the digits
    int digits[10];   // enough for any int
    int places = 0;
    for (int v = n; v > 0 || places < 3; v /= 10) digits[places++] = v % 10;
    for (int i = 0; i < places; ++i) put_digit(static_cast<int16_t>(10 * i), digits[places - 1 - i]);
    if (places_shown > places)
        fill_rect(COUNTER_X, static_cast<int16_t>(10 * places), COUNTER_X + 9, static_cast<int16_t>(10 * places_shown - 1), BACKGROUND);
    places_shown = places;
}

void show_tiles_left() { draw_counter(tiles_left); }

void draw_play_screen(const Board& b, int n)
{
    clear_screen(BACKGROUND);
    draw_board(b);
    if (n == 0) draw_win_picture();
    draw_counter(n);
}

void redraw_play_screen() { draw_play_screen(board, tiles_left); }

void deselect_and_redraw()
{
    if (selected_code == NO_TILE) return;
    selected_code = NO_TILE;
    redraw_play_screen();
}

void draw_cursor(int show)
{
    const int top = top_layer_at(cursor_col, cursor_row);
    const ScreenPos p = tile_screen_pos(cursor_col, cursor_row, top);
    if (show) {
        cursor_background = grab_area(p.x, p.y, 10, 10);
        put_sprite_keyed(p.x, p.y, 0, cursor_sprite);
    } else if (cursor_background) {
        put_sprite(p.x, p.y, cursor_background);
    }
}

}  // namespace qv
