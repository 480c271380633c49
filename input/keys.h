// keys.h: the key codes get_key returns for the keys the game names.
#pragma once

namespace qv {

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_F1 = 256 + 59;
constexpr int KEY_UP = 256 + 72;
constexpr int KEY_LEFT = 256 + 75;
constexpr int KEY_RIGHT = 256 + 77;
constexpr int KEY_DOWN = 256 + 80;

}  // namespace qv
