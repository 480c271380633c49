// win.h: the win picture and the recording of the won board.
#pragma once

namespace qv {

void announce_win();

}  // namespace qv
