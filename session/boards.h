// boards.h: reading a stored board with its messages, and making one the live game.
#pragma once

#include <cstdint>

#include "model/board.h"

namespace qv {

// Record n into record_buffer: 0, or -1 after "Cannot open database" or "Database read error".
int read_db_board(int16_t n);

// Record n becomes the live game and the current-game file: 0, or -1 after a message with the
// game unchanged. The caller redraws.
int load_stored_board(int16_t n);

// A complete deal becomes the live game, new (nothing taken, nothing to undo, nothing marked), and
// the current-game file. The caller redraws.
void start_board(const BoardRecord& deal);

}  // namespace qv
