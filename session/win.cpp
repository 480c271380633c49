// win.cpp: the win picture and the recording of the won board.
#include "session/win.h"

#include "res/assets.h"
#include "store/database.h"
#include "store/play_record.h"
#include "view/board_render.h"

namespace qv {

void announce_win()
{
    draw_win_picture();
    if (record_won_board() == Recorded::failed) beep();
    record_board_cleared();
}

}  // namespace qv
