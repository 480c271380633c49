// win.cpp: the win picture and the recording of the won board.
#include "session/win.h"

#include "gfx/video.h"
#include "res/assets.h"
#include "store/database.h"
#include "store/play_record.h"

namespace qv {

void announce_win()
{
    put_sprite(135, 75, win_sprite);
    if (record_won_board() == Recorded::failed) beep();
    record_board_cleared();
}

}  // namespace qv
