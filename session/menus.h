// menus.h: the database menu with the board browser, and the options menu.
#pragma once

#include <cstdint>

namespace qv {

extern int16_t last_db_choice;        // the database menu's item chosen last, for the whole run
extern int16_t last_options_choice;   // the same for the options menu

// -1 after Esc, 0 when a stored board is now the live game, 3 for "Return To Game",
// or what the merge gave. The caller redraws the play screen.
int database_menu();

// Shows the stored boards one by one from the first; 0 when the board on show became the live
// game, -1 otherwise.
int board_browser(int count);

// Flips allow_undo and hard_boards until the player returns.
void options_menu();

// The browser's buttons in their two looks; without arguments, so they serve as hover callbacks.
void draw_left_button();
void draw_left_button_lit();
void draw_enter_button();
void draw_enter_button_lit();
void draw_right_button();
void draw_right_button_lit();

}  // namespace qv
