// keys.h: what a desktop key press or typed text gives on the DOS console.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::sdl {

// The console code of a key press (SDL keycode and modifier bits), for the keys that
// give no text: 1..255 a character, 256 + scan code an extended key, 0 nothing
// (either not a console key, or its character comes through text input instead).
// The scancode (the key's place) gives Ctrl+letter on layouts whose letters are not Latin.
int key_press_code(int32_t keycode, uint16_t mods, int scancode = 0);

// The code page 437 code of a Unicode character, 0 when it has none.
int cp437_code(uint32_t codepoint);

// The console codes of typed UTF-8 text; characters without a code are dropped.
std::vector<int> text_codes(const char* utf8);

}  // namespace platform::sdl
