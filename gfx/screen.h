// screen.h: the screen's size and the colours that every screen of the game gives the same role.
#pragma once

#include "platform/platform.h"

namespace qv {

constexpr int SCREEN_WIDTH = platform::SCREEN_WIDTH, SCREEN_HEIGHT = platform::SCREEN_HEIGHT;

// Indices of the default palette.
constexpr int BACKGROUND = 1;   // behind every screen, and the paper of the font
constexpr int WHITE = 15;       // panel fields and the ink of the font
constexpr int FRAME = 39;       // frames and rules

}  // namespace qv
