// events.h: the window's events as the DOS machine sees them: keys to the buffer, the pointer and buttons to the driver.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// Takes one event in, and records it; true for a button change, which the game must see before
// the next one. A close request runs the game's close handler and does not return.
bool take_event(const SDL_Event& e);

long long events_taken();   // every event taken so far, to tell a quiet question from a busy one

// Several moves between two questions: the game can see only where the pointer ended up, so one
// move is recorded for them, before the next button event or when the watch ends.
struct MoveWatch {
    MoveWatch();
    ~MoveWatch();
    MoveWatch(const MoveWatch&) = delete;
    MoveWatch& operator=(const MoveWatch&) = delete;
};

}  // namespace platform::sdl
