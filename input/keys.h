// keys.h: the key codes get_key returns for the keys the game names, taken from the platform's table.
#pragma once

#include <algorithm>

#include "platform/keys.h"

namespace qv {

constexpr int KEY_ENTER = platform::keys::code_of("Enter");
constexpr int KEY_ESC = platform::keys::code_of("Esc");
constexpr int KEY_BACKSPACE = platform::keys::code_of("Backspace");
constexpr int KEY_F1 = platform::keys::code_of("F1");
constexpr int KEY_UP = platform::keys::code_of("Up");
constexpr int KEY_LEFT = platform::keys::code_of("Left");
constexpr int KEY_RIGHT = platform::keys::code_of("Right");
constexpr int KEY_DOWN = platform::keys::code_of("Down");
static_assert(std::min({KEY_ENTER, KEY_ESC, KEY_BACKSPACE, KEY_F1, KEY_UP, KEY_LEFT, KEY_RIGHT, KEY_DOWN}) > 0,
              "a key the game names is missing from platform/keys.h");

}  // namespace qv
