// game_files.h: the current-game file, the save file and restoring from it.
#pragma once

namespace qv {

constexpr const char* CURRENT_GAME_FILE = "quorvane.tmp";
constexpr const char* SAVE_FILE = "quorvane.sav";

void write_current_game();   // the live board's record into the current-game file; failures are silent
void save_game();
void restore_game();

}  // namespace qv
