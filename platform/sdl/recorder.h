// recorder.h: writes what the player does in a window as a replayable script.
#pragma once

#include <cstdint>

namespace platform::sdl {

// Opens the file named by QUORVANE_RECORD; without it every call below does nothing.
void recorder_start();
bool recording();   // QUORVANE_RECORD named a file

// Time as a replay counts it: 1 ms per input question, n per delay, real time while a key read blocks,
// and the whole rounds an idle game's loop would have made while the window slept.
void record_time(unsigned ms);

void record_clock(int64_t seconds);   // the first call is the one the generator is seeded from
void record_key(int code);
void record_move(int x, int y);
void record_button(int bit, bool down);
void record_close();

}  // namespace platform::sdl
