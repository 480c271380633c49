// resume.h: the game in progress kept in a file of its own, where the machine may end a run without warning.
#pragma once

namespace qv {

// Never the save file: that slot is the player's. Same form as a save.
constexpr const char* RUN_FILE = "quorvane.run";

// Where runs end without warning, puts the game now in the run file when it differs from what the
// file was last given. Elsewhere nothing. Draws nothing; a failed write is tried again next time.
void keep_run();

// Takes the game in progress back from the run file as a restore does: 0, or -1 with the game as
// it was (no run file, a damaged one, or a machine that keeps none). Draws nothing.
int take_up_run();

// The run ended normally: the next one starts anew.
void forget_run();

}  // namespace qv
