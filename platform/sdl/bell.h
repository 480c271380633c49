// bell.h: the speaker tone of the windowed backend.
#pragma once

namespace platform::sdl {

void play_bell();   // returns at once; no audio device means no sound

}  // namespace platform::sdl
