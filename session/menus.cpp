// menus.cpp: the database menu with the board browser, and the options menu.
#include "session/menus.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "gfx/screen.h"
#include "gfx/video.h"
#include "input/poll.h"
#include "model/board.h"
#include "model/deal.h"
#include "model/options.h"
#include "res/assets.h"
#include "res/font.h"
#include "session/boards.h"
#include "session/dialogs.h"
#include "session/format.h"
#include "session/merge_dialog.h"
#include "session/panels.h"
#include "store/database.h"
#include "store/settings.h"
#include "view/board_render.h"

namespace qv {

int16_t last_db_choice = 0;
int16_t last_options_choice = 0;

namespace {

constexpr int BOX_COLOUR = 3, EMPTY_BOX_COLOUR = 5;
constexpr int BUTTON_COLOUR = 11, SYMBOL_COLOUR = 9;
constexpr int BUTTON_LIT_COLOUR = 13, SYMBOL_LIT_COLOUR = 15;
constexpr int16_t BUTTON_TOP = 125, BUTTON_BOTTOM = 145;
// In drawing pixels; the browser's regions use the same places doubled, so 255 to 270 becomes 510
// to 540.
constexpr int16_t LEFT_X = 255, ENTER_X = 275, RIGHT_X = 295;   // each button is 16 wide

// The values are the positions of the items in the text given to popup_menu(), so both must change
// together. RETURN_TO_GAME is also a result of database_menu().
enum DbChoice : int { PLAY_RANDOM = 0, SELECT_BOARD = 1, MERGE = 2, RETURN_TO_GAME = 3 };

// "There are 7 won boards.", the number on a box of its own. A negative count is a damaged
// database, and says so.
void draw_count_line(int count)
{
    if (count < 0) {
        draw_message(DATABASE_READ_ERROR);
        return;
    }
    std::array<char, 8> number{};
    if (count != 0)
        format_text(number.data(), number.size(), "%d", {count});
    else
        std::strcpy(number.data(), "no");
    const int len = static_cast<int>(std::strlen(number.data()));
    // "There is" is one letter shorter than "There are", so for a count of 1 the number, its box
    // and the words after it all move one column left.
    const int one = count == 1 ? 1 : 0;
    draw_label(2, 18, one ? "There is" : "There are");
    // For 7 the number stands in column 12 and the words start at 14; for "no", two letters long,
    // they start at 15.
    draw_label(len + 13 - one, 18, one ? "won board." : "won boards.");
    // Painted before the number, which it would otherwise cover. Column 12 is x 96.
    fill_rect(static_cast<int16_t>(96 - 8 * one), 179, static_cast<int16_t>(8 * len + 96 - 8 * one), 188,
              count != 0 ? BOX_COLOUR : EMPTY_BOX_COLOUR);
    draw_label(12 - one, 18, number.data());
}

void paint_button(int16_t x, int background) { fill_rect(x, BUTTON_TOP, static_cast<int16_t>(x + 15), BUTTON_BOTTOM, background); }

// Two runs of lines form a triangle: the left end moves from x 266 out to 259 at y 135, then back
// to 266 at y 142. Both runs draw the middle row. paint_right() mirrors this with its tip at x
// 306.
void paint_left(int background, int symbol)
{
    paint_button(LEFT_X, background);
    for (int k = 0; k <= 7; ++k) draw_hline(static_cast<int16_t>(266 - k), static_cast<int16_t>(128 + k), 266, symbol);
    for (int k = 7; k <= 14; ++k) draw_hline(static_cast<int16_t>(252 + k), static_cast<int16_t>(128 + k), 266, symbol);
}

void paint_enter(int background, int symbol)
{
    paint_button(ENTER_X, background);
    fill_rect(279, 129, 286, 141, symbol);
}

void paint_right(int background, int symbol)
{
    paint_button(RIGHT_X, background);
    for (int k = 0; k <= 7; ++k) draw_hline(299, static_cast<int16_t>(128 + k), static_cast<int16_t>(299 + k), symbol);
    for (int k = 7; k <= 14; ++k) draw_hline(299, static_cast<int16_t>(128 + k), static_cast<int16_t>(313 - k), symbol);
}

// The regions answer with the same keys as the keyboard, so board_browser() handles both in one
// switch. Clearing first removes the regions of the screen before. Registering once is enough,
// since the browser returns after any question or message.
void register_browser_regions()
{
    clear_click_regions();
    clear_hover_regions();
    add_click_region(510, BUTTON_TOP, 540, BUTTON_BOTTOM, KEY_LEFT, 0, 0);
    add_click_region(590, BUTTON_TOP, 620, BUTTON_BOTTOM, KEY_RIGHT, 0, 0);
    add_click_region(550, BUTTON_TOP, 580, BUTTON_BOTTOM, KEY_ENTER, 0, 0);
    add_hover_region(510, BUTTON_TOP, 540, BUTTON_BOTTOM, draw_left_button_lit, draw_left_button);
    add_hover_region(590, BUTTON_TOP, 620, BUTTON_BOTTOM, draw_right_button_lit, draw_right_button);
    add_hover_region(550, BUTTON_TOP, 580, BUTTON_BOTTOM, draw_enter_button_lit, draw_enter_button);
}

// Gives load_stored_board()'s result, or -1 when nothing was loaded; any result but 0 brings the
// database menu up again. The test for 0 must stay ahead of the modulus, which would divide by
// zero.
int play_random_board(int count)
{
    if (count == 0) {
        show_message("No boards stored yet");
        return -1;
    }
    if (count < 0) {   // a damaged database: no modulus of it picks a stored board
        show_message(DATABASE_READ_ERROR);
        return -1;
    }
    if (!confirm_erase()) return -1;
    return load_stored_board(static_cast<int16_t>(next_random() % count));
}

// Closes the bracket that the menu text opens. The blank after "ON)" makes both states four
// characters long, so an item keeps its length when flipped.
const char* state_text(int16_t flag) { return flag != 0 ? "ON) " : "OFF)"; }

}  // namespace

void draw_left_button() { paint_left(BUTTON_COLOUR, SYMBOL_COLOUR); }
void draw_left_button_lit() { paint_left(BUTTON_LIT_COLOUR, SYMBOL_LIT_COLOUR); }
void draw_enter_button() { paint_enter(BUTTON_COLOUR, SYMBOL_COLOUR); }
void draw_enter_button_lit() { paint_enter(BUTTON_LIT_COLOUR, SYMBOL_LIT_COLOUR); }
void draw_right_button() { paint_right(BUTTON_COLOUR, SYMBOL_COLOUR); }
void draw_right_button_lit() { paint_right(BUTTON_LIT_COLOUR, SYMBOL_LIT_COLOUR); }

int database_menu()
{
    const int count = read_db_count();   // read once; the menu does not change it while open
    for (;;) {
        // Inside the loop because the browser or a message may have drawn over the screen before
        // the menu comes back.
        clear_screen(BACKGROUND);
        draw_count_line(count);
        const int choice =
            popup_menu("Play Random Board|Select Board|Merge Databases|Return To Game", last_db_choice);
        if (choice < 0) return -1;
        // Stored only after Esc is ruled out, so the next menu never starts on item -1.
        last_db_choice = static_cast<int16_t>(choice);
        // Random play and the browser return to the menu when they yield no game. A merge leaves
        // at once, whatever its outcome, so the count read above is not shown again after the
        // database may have changed.
        switch (choice) {
        case PLAY_RANDOM:
            if (play_random_board(count) == 0) return 0;
            break;
        case SELECT_BOARD:
            if (int r = board_browser(count); r >= 0) return r;
            break;
        case MERGE: return merge_databases();
        default: return RETURN_TO_GAME;
        }
    }
}

// Each pass reads, checks and draws board i, then waits for one key. Esc, a failed read or a
// refused confirmation gives -1, which takes database_menu() back to its menu.
int board_browser(int count)
{
    int16_t i = 0;
    clear_screen(BACKGROUND);
    draw_left_button();
    draw_enter_button();
    draw_right_button();
    register_browser_regions();
    Board shown;
    for (;;) {
        if (read_db_board(i) != 0) return -1;
        // Beyond the count (none counted, or a damaged count) nothing is stored, whatever the file holds.
        if (i >= count) {
            show_message(DATABASE_READ_ERROR);
            return -1;
        }
        record_to_board(record_buffer, shown);
        draw_board(shown);   // every stored board covers the same cells, so no clearing between them
        // Stored boards are indexed from 0 but shown from 1: with a count of 3, i runs from 0 to 2
        // and the counter from 1 to 3. At either end the key only beeps and the same board is
        // drawn again.
        draw_counter(i + 1);
        switch (get_key()) {
        case KEY_ENTER: return confirm_erase() ? load_stored_board(i) : -1;
        case KEY_ESC: return -1;
        case KEY_UP:
        case KEY_LEFT:
            if (i > 0)
                --i;
            else
                beep();
            break;
        case KEY_RIGHT:
        case KEY_DOWN:
            if (i < count - 1)
                ++i;
            else
                beep();
            break;
        default: break;
        }
    }
}

void options_menu()
{
    clear_screen(BACKGROUND);
    show_options_button();
    for (;;) {
        // Built anew on each pass so that it shows the flags as they now stand. The full text
        // takes 78 characters and a zero, well within the buffer.
        std::array<char, 128> text{};
        format_text(text.data(), text.size(),
                    "Allow Undo (Currently %s|Generate Hard Boards (Currently %s|Return To Game",
                    {state_text(allow_undo), state_text(hard_boards)});
        const int choice = popup_menu(text.data(), last_options_choice);
        if (choice < 0) return;
        last_options_choice = static_cast<int16_t>(choice);
        if (choice == 0)
            allow_undo = allow_undo == 0 ? 1 : 0;
        else if (choice == 1)
            hard_boards = hard_boards == 0 ? 1 : 0;
        else
            return;
        // Reached only after a flip, so each change is passed on at once and leaving by Esc has
        // nothing left to store.
        keep_settings();
    }
}

}  // namespace qv
