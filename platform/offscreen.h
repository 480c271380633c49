// offscreen.h: a backend with a picture and no window, for programs that only draw into files.
#pragma once

namespace platform {

// Mode 13h opens at once; there is no input, no time and no sound.
void start_offscreen();

}  // namespace platform
