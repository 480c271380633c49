// window_icon.h: the window's icon, the desktop icon's drawing made at build time by tools/icon.cpp.
#pragma once

#include <cstdint>

namespace platform::sdl {

constexpr int WINDOW_ICON_SIZE = 64;
extern const uint32_t window_icon[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE];   // ARGB, row by row, clear around the tiles

}  // namespace platform::sdl
