// win.cpp: the win picture and the recording of the won board.
#include "session/win.h"

#include "gfx/video.h"
#include "res/assets.h"

namespace qv {

// Recording the won board joins this once the database exists.
void announce_win() { put_sprite(135, 75, win_sprite); }

}  // namespace qv
