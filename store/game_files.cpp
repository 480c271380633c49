// game_files.cpp: the current-game file, the save file and restoring from it.
#include "store/game_files.h"

#include <cstdio>

#include "model/board.h"

namespace qv {

void write_current_game()
{
    std::FILE* f = std::fopen(CURRENT_GAME_FILE, "wb");
    if (!f) return;   // the deal stands; nothing else changes
    BoardRecord record;
    board_to_record(board, record);
    std::fwrite(record.data(), 1, record.size(), f);
    std::fclose(f);
}

// Saving and restoring arrive with the save slot; until then the commands do nothing.
void save_game() {}
void restore_game() {}

}  // namespace qv
