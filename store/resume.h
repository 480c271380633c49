// resume.h: the game in progress kept in a file of its own, where the machine may end a run without warning.
#pragma once

#include <cstdint>

#include "store/results.h"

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

// What a start found in the run file, and the player's line for it.
#define QV_RUN_TAKEN(X)                                                                           \
    X(none, nullptr)                          /* no run file, or a machine that keeps none */     \
    X(back, "Your game in progress is back")  /* as a restore takes a save back */                \
    /* The file could not be taken up: now RUN_BAD_FILE, or where it cannot be moved, left as it  \
       is and never written this run. The game as it was. */                                      \
    X(unreadable, "Your game in progress could not be read; a new game starts")
QV_ENUM_WITH_LINES(RunTaken, QV_RUN_TAKEN)

// Takes the game in progress back from the run file. Draws nothing.
RunTaken take_up_run();

// The run ended normally: the next one starts anew.
void forget_run();

}  // namespace qv
