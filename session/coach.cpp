// coach.cpp: the game's side of a machine that coaches the player beside the picture (a page).
#include "session/coach.h"

#include "input/mouse.h"
#include "input/poll.h"
#include "model/deal.h"
#include "model/rules.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "store/game_files.h"
#include "store/resume.h"
#include "view/board_render.h"

namespace qv {

namespace {

// More than any machine asks: a generator that keeps dealing unwanted boards still deals one.
constexpr int MOST_PASSED_OVER = 1000;

// Moves taken back as the game's own undo takes each, with one redraw, and no question: the player asked
// outside the picture.
void take_back_requested()
{
    const int asked = platform::take_back_request();
    if (asked <= 0) return;
    int undone = 0;
    while (undone < asked && undo_move() == 0) ++undone;
    if (undone == 0) {
        beep();   // undo not allowed, or nothing to take back
        return;
    }
    if (mouse_present) mouse_hide();
    redraw_play_screen();
    if (mouse_present) mouse_show();
    keep_run();
    show_game_if_changed();
}

}  // namespace

void deal_wanted_board()
{
    const DealState state = deal_state();
    int pass = platform::deals_to_pass_over(state.data(), state.size());
    for (pass = pass < MOST_PASSED_OVER ? pass : MOST_PASSED_OVER; pass > 0; --pass) {
        deal_board();
        prepare_deck();
    }
    deal_board();
}

void show_game_if_changed()
{
    if (!platform::watches_game()) return;
    static SaveBytes shown{}, now{};
    static bool any_shown = false;
    if (!game_to_save_bytes(now) || (any_shown && now == shown)) return;
    shown = now;
    any_shown = true;
    platform::show_game(now.data(), now.size());
}

int get_play_key()
{
    if (!platform::watches_game()) return get_key();
    idle_hook = take_back_requested;   // only this screen's waits: a menu's keys stay the menu's
    const int key = get_key();
    idle_hook = nullptr;
    return key;
}

}  // namespace qv
