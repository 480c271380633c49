// saving.cpp: the save and restore commands of the play screen.
#include "session/saving.h"

#include "res/assets.h"
#include "store/game_files.h"
#include "view/board_render.h"

namespace qv {

void save_game()
{
    if (!ok(save_game_file())) beep();
}

void restore_game()
{
    if (!ok(restore_game_file())) {
        beep();
        return;
    }
    redraw_play_screen();   // with the win picture when the saved game was won
}

}  // namespace qv
