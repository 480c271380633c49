// game_files.h: the current-game file, the save file and restoring from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/board.h"
#include "store/formats.h"
#include "store/results.h"

namespace qv {

constexpr const char* CURRENT_GAME_FILE = "quorvane.tmp";
constexpr const char* SAVE_FILE = "quorvane.sav";

// The starting board of the game in play, as it was dealt, loaded or restored: what a win records
// and a save stores. The current-game file is its copy on disk; the game never reads it back, so a
// stale or foreign file there can never stand in for the game played. All zero (no deal) before
// the first game.
extern BoardRecord starting_board;

// The live board, just dealt or loaded, becomes the starting board, and is written to the
// current-game file as a save is (beside it, synced, renamed); failed leaves the file as it was,
// the game stands, and the caller rings the bell.
IoResult write_current_game();

// The board in a current-game file, for tools that act on a game's directory from outside: true
// when the file holds a whole record that is a complete deal.
bool read_current_game(BoardRecord& out);

// Puts the starting board, the live board and the undo list in the save file; failed with the
// save file as it was. Draws nothing.
IoResult save_game_file();

// Takes the game back from the save file once the whole file has passed its checks: ok with the
// live board, the undo list, tiles_left and the current-game file replaced and nothing marked, or
// failed with all of them as they were. Draws nothing.
IoResult restore_game_file();

// The save file's form of the game now, with its starting board: false when there is no game
// (no complete deal to start from). Other files of the game keep a game in the same form.
using SaveBytes = std::array<uint8_t, SAVE_FILE_SIZE>;
bool game_to_save_bytes(SaveBytes& out);

// As restore_game_file, from a file of that form at `path`.
IoResult restore_game_from(const char* path);

}  // namespace qv
