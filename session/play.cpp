// play.cpp: choosing tiles on the play screen: marking, the preview and highlight, refusals and their waits.
#include "session/play.h"

#include <array>

#include "gfx/video.h"
#include "input/mouse.h"
#include "input/poll.h"
#include "model/board.h"
#include "model/picking.h"
#include "model/tap_picking.h"
#include "model/rules.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "session/win.h"
#include "view/board_render.h"

namespace qv {

namespace {

constexpr int PREVIEW_COLOUR = 52;
constexpr int HIGHLIGHT_COLOUR = 39;

void draw_preview(TileCode code)
{
    put_sprite(260, 125, tile_sprites[code]);
    draw_hline(259, 124, 280, PREVIEW_COLOUR);
    draw_hline(259, 148, 280, PREVIEW_COLOUR);
    draw_vline(259, 124, 148, PREVIEW_COLOUR);
    draw_vline(280, 124, 148, PREVIEW_COLOUR);
}

FaceBox face_of(TilePos p)
{
    const ScreenPos o = tile_screen_pos(p.col, p.row, p.layer);
    return {o.x, o.y, static_cast<int16_t>(o.x + 19), static_cast<int16_t>(o.y + 22)};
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

}  // namespace

void select_tile(int col, int row, int layer)
{
    TileCode code = board.at(col, row, layer);
    if (!is_tile_code(code)) return;   // no picture to show for an empty or foreign cell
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
        remove_pair(selected_pos, here);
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
            read_key();
            return;
        }
        if (mouse_buttons() != 0) {
            wait_for_release();
            return;
        }
    }
}

void board_click_handler()
{
    wait_for_release();
    int16_t mx = 0, my = 0;
    mouse_position(mx, my);
    // A finger's tap takes the nearest free tile; the mouse picks exactly.
    const platform::PressReach reach = platform::press_reach();
    const Pick p = reach.across16 > 0 ? pick_by_tap(board, mx / 2, my, {reach.across16, reach.down16}, face_of)
                                      : pick_at(board, mx / 2, my);
    switch (p.kind) {
    case PICK_PREVIEW: fill_rect(259, 124, 280, 148, 1); break;
    case PICK_TILE: select_tile(p.pos.col, p.pos.row, p.pos.layer); break;
    case PICK_NOTHING: show_refusal(REFUSE_NO_TILE); break;
    }
}

}  // namespace qv
