// database.h: the board database of won boards.
#pragma once

namespace qv {

void announce_win();

}  // namespace qv
