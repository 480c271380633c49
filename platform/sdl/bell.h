// bell.h: the speaker tone of the windowed backend.
#pragma once

namespace platform::sdl {

void play_bell();   // returns at once; no audio device means no sound

// The audio device runs a thread that wakes the process all the time it is open, so it is open only
// while a tone sounds and for a moment after (beeps often come in a row).
int bell_pending_ms();   // 0 when the device is closed, else how long until bell_tidy can close it
void bell_tidy();        // closes the device once the tone is over

}  // namespace platform::sdl
