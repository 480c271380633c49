// database.cpp: the board database of won boards.
#include "store/database.h"

#include "gfx/video.h"
#include "res/assets.h"

namespace qv {

// Recording the won board joins this once the database exists.
void announce_win() { put_sprite(135, 75, win_sprite); }

}  // namespace qv
