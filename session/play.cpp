// play.cpp: choosing tiles on the play screen: marking, the preview and highlight, refusals and their waits.
#include "session/play.h"

#include <array>

#include "gfx/screen.h"
#include "gfx/video.h"
#include "input/mouse.h"
#include "input/poll.h"
#include "model/board.h"
#include "model/picking.h"
#include "model/tap_picking.h"
#include "model/rules.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "session/dialogs.h"
#include "session/win.h"
#include "view/board_render.h"
#include "view/play_screen.h"

namespace qv {

namespace {

// Turns a click or the cursor's cell into a tile and plays it. board_click_handler and
// select_at_cursor both lead to select_tile, which keeps the first tile in selected_code and
// selected_pos and, on the second, removes the pair or refuses it. A refusal holds the game until
// a key or click, and then its picture is erased.
constexpr int PREVIEW_COLOUR = 52;
constexpr int HIGHLIGHT_COLOUR = 39;

void draw_preview(TileCode code)
{
    constexpr ScreenBox r = PREVIEW_BOX;
    put_sprite(PREVIEW_POS.x, PREVIEW_POS.y, tile_sprites[code]);
    draw_hline(r.x1, r.y1, r.x2, PREVIEW_COLOUR);
    draw_hline(r.x1, r.y2, r.x2, PREVIEW_COLOUR);
    draw_vline(r.x1, r.y1, r.y2, PREVIEW_COLOUR);
    draw_vline(r.x2, r.y1, r.y2, PREVIEW_COLOUR);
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
    // A blocked tile also costs the player the tile marked before it, as the selection is dropped
    // once the refusal has been answered.
    if (is_blocked(col, row, layer)) {
        show_refusal(REFUSE_NOT_FREE);
        deselect_and_redraw();
        return;
    }
    draw_highlight(col, row, layer);
    TilePos here{static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(layer)};
    // NO_TILE in selected_code means nothing is marked yet, so this tile becomes the first of a
    // pair and its highlight stays.
    if (selected_code == NO_TILE) {
        selected_code = code;
        selected_pos = here;
        return;
    }
    // Must come before the match test: a tile picked twice would be compared with itself and could
    // reach remove_pair as both halves.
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
    // The top layer found may still be an empty cell, which is refused here because select_tile
    // would return without a word.
    if (board.at(cursor_col, cursor_row, layer) == NO_TILE) {
        show_refusal(REFUSE_NO_TILE);
        return;
    }
    select_tile(cursor_col, cursor_row, layer);
}

void show_refusal(int kind)
{
    // Only the pictures need this mapping: REFUSE_NOT_FREE (0) shows sprite 1 and REFUSE_NO_MATCH
    // (1) shows sprite 0, while words_of is indexed by kind directly.
    static constexpr std::array<int, 3> picture_of{1, 0, 2};   // indexed by RefusalKind
    static constexpr std::array<const char*, 3> words_of{
        "That tile is not free: a tile lies on it, or beside it on both sides.",
        "These two tiles do not match.",
        "There is no tile there.",
    };
    if (kind < 0 || kind > 2) return;
    put_sprite(269, 40, refusal_sprites[picture_of[kind]]);
    ask_for_a_key(words_of[kind]);
    wait_key_or_click();
    platform::stop_asking();
    fill_rect(269, 40, 299, 50, BACKGROUND);
}

void wait_key_or_click()
{
    for (;;) {
        if (platform::console_key_waiting()) {
            // The key is taken out of the queue, so it does not also act as a command afterwards.
            read_key();
            return;
        }
        if (mouse_buttons() != 0) {
            // Waiting for the release keeps the same press from being seen again as a new click.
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
    // Mouse x counts two to a screen column, so it is halved while y is not: 300, 80 picks at 150,
    // 80. A reach of 0 across means an exact pick.
    const Pick p = reach.across16 > 0
                       ? pick_by_tap(board, PLAY_SCREEN_PICKS, mx / 2, my, {reach.across16, reach.down16}, tile_face)
                       : pick_at(board, PLAY_SCREEN_PICKS, mx / 2, my);
    switch (p.kind) {
    // Clicking the preview only erases it; a marked tile stays marked.
    case PICK_PREVIEW: fill_rect(PREVIEW_BOX.x1, PREVIEW_BOX.y1, PREVIEW_BOX.x2, PREVIEW_BOX.y2, BACKGROUND); break;
    case PICK_TILE: select_tile(p.pos.col, p.pos.row, p.pos.layer); break;
    case PICK_NOTHING: show_refusal(REFUSE_NO_TILE); break;
    }
}

}  // namespace qv
