// rules.cpp: the free-tile rule, matching, selection with its refusals, and undo.
#include "model/rules.h"

#include <algorithm>

#include "gfx/board_render.h"
#include "gfx/video.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "session/entry.h"
#include "session/win.h"

namespace qv {

std::array<UndoRecord, UNDO_CAPACITY> undo_list;
int16_t undo_count = 0;

namespace {

constexpr int TILE_KINDS = 45;
constexpr int PREVIEW_COLOUR = 52;
constexpr int HIGHLIGHT_COLOUR = 39;

bool holds_tile(int col, int row, int layer) { return board.at(col, row, layer) != NO_TILE; }

bool on_grid(int col, int row, int layer)
{
    return col >= 0 && col < COLS && row >= 0 && row < ROWS && layer >= 0 && layer < LAYERS;
}

bool valid_code(int code) { return code >= 0 && code < TILE_KINDS; }

void draw_preview(TileCode code)
{
    put_sprite(260, 125, tile_sprites[code]);
    draw_hline(259, 124, 280, PREVIEW_COLOUR);
    draw_hline(259, 148, 280, PREVIEW_COLOUR);
    draw_vline(259, 124, 148, PREVIEW_COLOUR);
    draw_vline(280, 124, 148, PREVIEW_COLOUR);
}

void draw_highlight(int col, int row, int layer)
{
    ScreenPos p = tile_screen_pos(col, row, layer);
    auto x = p.x, y = p.y;
    draw_hline(x, y, static_cast<int16_t>(x + 19), HIGHLIGHT_COLOUR);
    draw_hline(x, static_cast<int16_t>(y + 22), static_cast<int16_t>(x + 19), HIGHLIGHT_COLOUR);
    draw_vline(static_cast<int16_t>(x + 19), y, static_cast<int16_t>(y + 22), HIGHLIGHT_COLOUR);
    draw_vline(x, y, static_cast<int16_t>(y + 22), HIGHLIGHT_COLOUR);
}

// A save file may bring a count outside the list; never write beyond it.
// A full list gives up its oldest pair so the newest can still be taken back.
UndoRecord& next_undo_slot()
{
    if (undo_count < 0) undo_count = 0;
    if (undo_count >= UNDO_CAPACITY) {
        std::move(undo_list.begin() + 1, undo_list.end(), undo_list.begin());
        undo_count = UNDO_CAPACITY - 1;
    }
    return undo_list[undo_count];
}

void remove_pair(TileCode code, int col, int row, int layer)
{
    UndoRecord& r = next_undo_slot();
    r.second_code = code;
    r.second_col = static_cast<int16_t>(col);
    r.second_row = static_cast<int16_t>(row);
    r.second_layer = static_cast<int16_t>(layer);
    r.first_code = board.at(selected_pos);
    r.first_col = selected_pos.col;
    r.first_row = selected_pos.row;
    r.first_layer = selected_pos.layer;
    ++undo_count;
    board.at(col, row, layer) = NO_TILE;
    board.at(selected_pos) = NO_TILE;
    tiles_left = static_cast<int16_t>(tiles_left - 2);
}

bool record_fits(const UndoRecord& r)
{
    return valid_code(r.second_code) && valid_code(r.first_code) &&
           on_grid(r.second_col, r.second_row, r.second_layer) && on_grid(r.first_col, r.first_row, r.first_layer);
}

}  // namespace

int is_blocked(int col, int row, int layer)
{
    if (layer == 4) return 0;
    if (holds_tile(col, row, layer + 1)) return 1;
    if (col == 0 || col == 14) return 0;
    if (col == 13) return holds_tile(14, 3, 0);
    if ((col == 6 || col == 7) && (row == 3 || row == 4) && layer == 3) return holds_tile(6, 3, 4);
    if (col == 1 && (row == 3 || row == 4)) return holds_tile(0, 3, 0);
    if (col == 12 && (row == 3 || row == 4)) return holds_tile(13, 3, 0);
    return holds_tile(col - 1, row, layer) && holds_tile(col + 1, row, layer);
}

int tiles_match(TileCode a, TileCode b)
{
    auto season = [](TileCode c) { return c >= 22 && c <= 25; };
    auto flower = [](TileCode c) { return c >= 35 && c <= 38; };
    return (season(a) && season(b)) || (flower(a) && flower(b)) || a == b;
}

void select_tile(int col, int row, int layer)
{
    TileCode code = board.at(col, row, layer);
    if (!valid_code(code)) return;   // no picture to show for an empty or foreign cell
    draw_preview(code);
    if (is_blocked(col, row, layer)) {
        show_refusal(REFUSE_NOT_FREE);
        deselect_and_redraw();
        return;
    }
    draw_highlight(col, row, layer);
    TilePos here{static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(layer)};
    if (selected_code == NO_TILE) {
        selected_code = code;
        selected_pos = here;
        return;
    }
    if (here == selected_pos) {
        deselect_and_redraw();
        return;
    }
    if (tiles_match(selected_code, code))
        remove_pair(code, col, row, layer);
    else
        show_refusal(REFUSE_NO_MATCH);
    deselect_and_redraw();
    if (tiles_left == 0) announce_win();
}

void select_at_cursor()
{
    int layer = top_layer_at(cursor_col, cursor_row);
    if (board.at(cursor_col, cursor_row, layer) == NO_TILE) {
        show_refusal(REFUSE_NO_TILE);
        return;
    }
    select_tile(cursor_col, cursor_row, layer);
}

void show_refusal(int kind)
{
    static constexpr std::array<int, 3> picture_of{1, 0, 2};   // indexed by RefusalKind
    if (kind < 0 || kind > 2) return;
    put_sprite(269, 40, refusal_sprites[picture_of[kind]]);
    wait_key_or_click();
    fill_rect(269, 40, 299, 50, 1);
}

void wait_key_or_click()
{
    for (;;) {
        if (platform::console_key_waiting()) {
            if (platform::console_read_key() == 0) platform::console_read_key();
            return;
        }
        if (mouse_buttons() != 0) {
            while (mouse_buttons() != 0) {
            }
            return;
        }
    }
}

int undo_move()
{
    if (undo_count < 1 || allow_undo == 0) return -1;
    int top = std::min<int>(undo_count, UNDO_CAPACITY) - 1;
    const UndoRecord& r = undo_list[top];
    if (!record_fits(r)) return -1;   // a damaged save must not write outside the board
    undo_count = static_cast<int16_t>(top);
    board.at(r.second_col, r.second_row, r.second_layer) = r.second_code;
    board.at(r.first_col, r.first_row, r.first_layer) = r.first_code;
    tiles_left = static_cast<int16_t>(tiles_left + 2);
    return 0;
}

}  // namespace qv
