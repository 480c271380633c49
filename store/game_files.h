// game_files.h: the current-game file, the save file and restoring from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/board.h"

namespace qv {

constexpr const char* CURRENT_GAME_FILE = "quorvane.tmp";
constexpr const char* SAVE_FILE = "quorvane.sav";
constexpr std::size_t SAVE_FILE_SIZE = 3554;

void write_current_game();   // the live board's record into the current-game file; failures are silent

// The starting board from the current-game file: true when the file holds a whole record that is
// a complete deal.
bool read_current_game(BoardRecord& out);

// Puts the starting board, the live board and the undo list in the save file: 0, or -1 with the
// save file as it was. Draws nothing.
int save_game_file();

// Takes the game back from the save file once the whole file has passed its checks: 0 with the
// live board, the undo list, tiles_left and the current-game file replaced and nothing marked, or
// -1 with all of them as they were. Draws nothing.
int restore_game_file();

// The save file's form of the game now, with the current-game file's starting board: false when
// that file holds no complete deal. Other files of the game keep a game in the same form.
using SaveBytes = std::array<uint8_t, SAVE_FILE_SIZE>;
bool game_to_save_bytes(SaveBytes& out);

// As restore_game_file, from a file of that form at `path`.
int restore_game_from(const char* path);

}  // namespace qv
