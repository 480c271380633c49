// run_start.h: how a run starts where the machine may end runs without warning: a board asked for, or the game in progress.
#pragma once

namespace qv {

// After the first deal, before it is drawn: the board the machine asks for (a shared link's code),
// else the game in progress, else the deal stands. Tells the player beside the picture. Draws nothing.
// True when the deal stands: a new board.
bool start_run();

}  // namespace qv
