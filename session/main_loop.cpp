// main_loop.cpp: the play screen's turns, its command table and new boards.
#include "session/main_loop.h"

#include "input/poll.h"
#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "res/assets.h"
#include "session/coach.h"
#include "session/help.h"
#include "session/panels.h"
#include "session/play.h"
#include "session/run_start.h"
#include "session/saving.h"
#include "store/game_files.h"
#include "store/play_record.h"
#include "store/resume.h"
#include "session/menus.h"
#include "view/board_render.h"

namespace qv {

namespace {

struct Rect {
    int16_t x1, y1, x2, y2;
    const char* words;   // the question the frame asks, for a machine that shows it in words
};

struct Panel {
    Procedure show, hide;
};

constexpr Panel command_panel{show_command_panel, hide_command_panel};
constexpr Panel top_panel{show_top_panel, hide_top_panel};

constexpr Rect exit_rect{576, 173, 639, 188, "Leave the game?"};
constexpr Rect new_rect{576, 124, 639, 140, "Deal a new board?"};
constexpr Rect save_rect{576, 141, 639, 156, "Save this game in place of the saved one?"};
constexpr Rect restore_rect{576, 157, 639, 172, "Go back to the saved game?"};
constexpr Rect help_rect{576, 0, 639, 16, "Show the help pages?"};
constexpr Rect undo_rect{576, 17, 639, 32, "Take back the last pair?"};

// Confirmations and menus empty the tables, so they are rebuilt every turn.
void register_play_regions()
{
    clear_click_regions();
    clear_hover_regions();
    add_hover_region(576, 124, 639, 189, show_command_panel, hide_command_panel);
    add_click_region(576, 125, 639, 140, 'N', 0, 0);
    add_click_region(576, 141, 639, 156, 'S', 0, 0);
    add_click_region(576, 157, 639, 172, 'R', 0, 0);
    add_click_region(576, 173, 639, 188, KEY_ESC, 0, 0);
    add_hover_region(576, 0, 639, 32, show_top_panel, hide_top_panel);
    add_click_region(576, 0, 639, 16, '?', 0, 0);
    add_click_region(576, 17, 639, 32, 'u', 0, 0);
    add_hover_region(0, 0, 32, 16, show_menu_button, hide_menu_button);
    add_click_region(0, 0, 32, 16, 'M', 0, 0);
    add_hover_region(0, 173, 32, 189, show_options_button, hide_options_button);
    add_click_region(0, 173, 32, 189, 'P', 0, 0);
    // confirm_command sets this handler to null, so without this line clicks on tiles would stop
    // working after the first confirmation.
    outside_click_handler = board_click_handler;
}

// Without a mouse the panel is drawn so the framed button can be seen.
void show_for_keyboard(const Panel& p)
{
    if (!mouse_present) p.show();
}

void hide_for_keyboard(const Panel& p)
{
    if (!mouse_present) p.hide();
}

int ask(const Panel& p, const Rect& r)
{
    show_for_keyboard(p);
    return confirm_command(r.x1, r.y1, r.x2, r.y2, r.words);
}

// The help pages leave the screen cleared.
void run_help()
{
    show_help_page();
    redraw_board();
    show_tiles_left();
}

// A non-zero result from undo_move means nothing was taken back, so the screen stays as it is.
void take_back()
{
    if (undo_move() != 0)
        beep();
    else
        redraw_play_screen();
}

// Adding count first keeps the remainder from going negative: with count 8, -1 gives 7 and 8 gives
// 0. The value must not be below -count.
int16_t wrap(int value, int count) { return static_cast<int16_t>((value + count) % count); }

// The commands that ask first, each with the panel whose button is framed.
struct Confirmed {
    int key;
    const Panel& panel;
    Rect rect;
    Procedure run;
};

const Confirmed confirmed_commands[] = {
    {'N', command_panel, new_rect, new_game},
    {'S', command_panel, save_rect, save_game},
    {'R', command_panel, restore_rect, restore_game},
    {'?', top_panel, help_rect, run_help},
    {'u', top_panel, undo_rect, take_back},
};

// Runs one command; false when the player confirmed leaving.
bool run_command(int key)
{
    // The table is searched before the switch. Answering no still returns true, because only a
    // confirmed Esc ends the loop.
    for (const Confirmed& c : confirmed_commands)
        if (key == c.key) {
            if (ask(c.panel, c.rect)) c.run();
            hide_for_keyboard(c.panel);
            return true;
        }
    switch (key) {
    case KEY_ENTER: select_at_cursor(); break;
    case KEY_ESC:
        if (ask(command_panel, exit_rect)) return false;
        hide_for_keyboard(command_panel);
        break;
    // F1 opens help at once, while '?' goes through the table and asks first.
    case KEY_F1:
        show_for_keyboard(top_panel);
        run_help();
        hide_for_keyboard(top_panel);
        break;
    // The menus clear the whole screen, so the play screen is redrawn whatever they return.
    case 'M': database_menu(); redraw_play_screen(); break;
    case 'P': options_menu(); redraw_play_screen(); break;
    case KEY_UP: cursor_row = wrap(cursor_row - 1, ROWS); break;
    case KEY_DOWN: cursor_row = wrap(cursor_row + 1, ROWS); break;
    case KEY_LEFT: cursor_col = wrap(cursor_col - 1, COLS); break;
    case KEY_RIGHT: cursor_col = wrap(cursor_col + 1, COLS); break;
    default: break;
    }
    return true;
}

// Each turn's game, kept where runs end without warning and shown where the machine watches it.
void keep_turn()
{
    keep_run();
    show_game_if_changed();
}

int next_key()
{
    if (mouse_present)
        register_play_regions();
    else
        draw_cursor(1);
    int key = get_play_key();
    if (!mouse_present) draw_cursor(0);
    return key;
}

}  // namespace

void main_loop()
{
    take_up_play_record();
    deal_wanted_board();
    if (!ok(write_current_game())) beep();
    tiles_left = TILE_COUNT;
    selected_code = NO_TILE;
    if (start_run()) record_board_started();
    redraw_board();
    show_tiles_left();
    keep_turn();
    while (run_command(next_key())) keep_turn();   // a pair taken, undone, a new board: each turn's game
}

void new_game()
{
    prepare_deck();
    deal_wanted_board();
    if (!ok(write_current_game())) beep();
    tiles_left = TILE_COUNT;
    selected_code = NO_TILE;
    record_board_started();
    redraw_play_screen();
}

}  // namespace qv
