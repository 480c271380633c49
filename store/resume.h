// resume.h: the game in progress kept in a file of its own, where the machine may end a run without warning.
#pragma once

#include <cstdint>

namespace qv {

// Never the save file: that slot is the player's. Same form as a save.
constexpr const char* RUN_FILE = "quorvane.run";

// Where a run may end other than by the game's own Esc, puts the game now in the run file when it
// differs from what the file was last given. Elsewhere nothing. Draws nothing; a failed write is
// tried again next time.
void keep_run();

// A run file that cannot be taken up goes here, replacing an earlier one, so that the player's game
// is never written over by the next turn.
constexpr const char* RUN_BAD_FILE = "quorvane.run.bad";

enum class RunTaken : uint8_t {
    none,         // no run file, or a machine that keeps none: the game as it was
    back,         // the game in progress, as a restore takes a save back
    unreadable,   // the run file could not be taken up: now RUN_BAD_FILE, or where it cannot be
                  // moved, left as it is and never written this run; the game as it was
};

// Takes the game in progress back from the run file. Draws nothing.
RunTaken take_up_run();

// The run ended normally: the next one starts anew.
void forget_run();

}  // namespace qv
