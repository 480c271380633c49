// keys.cpp: desktop keys and typed text turned into DOS console codes.
#include "platform/sdl/keys.h"

#include <SDL.h>

#include <array>

#include "platform/keys.h"

namespace platform::sdl {

namespace {

using keys::code_of;

struct Extended {
    int32_t keycode;
    int code;
};

constexpr std::array<Extended, 20> EXTENDED = {{
    {SDLK_UP, code_of("Up")}, {SDLK_DOWN, code_of("Down")}, {SDLK_LEFT, code_of("Left")}, {SDLK_RIGHT, code_of("Right")},
    {SDLK_HOME, code_of("Home")}, {SDLK_END, code_of("End")}, {SDLK_PAGEUP, code_of("PgUp")}, {SDLK_PAGEDOWN, code_of("PgDn")},
    {SDLK_INSERT, code_of("Ins")}, {SDLK_DELETE, code_of("Del")},
    {SDLK_F1, code_of("F1")}, {SDLK_F2, code_of("F2")}, {SDLK_F3, code_of("F3")}, {SDLK_F4, code_of("F4")},
    {SDLK_F5, code_of("F5")}, {SDLK_F6, code_of("F6")}, {SDLK_F7, code_of("F7")}, {SDLK_F8, code_of("F8")},
    {SDLK_F9, code_of("F9")}, {SDLK_F10, code_of("F10")},
}};

// With Num Lock off the keypad is the cursor block; with it on, its digits arrive as text.
constexpr std::array<Extended, 10> KEYPAD = {{
    {SDLK_KP_8, code_of("Up")}, {SDLK_KP_2, code_of("Down")}, {SDLK_KP_4, code_of("Left")}, {SDLK_KP_6, code_of("Right")},
    {SDLK_KP_7, code_of("Home")}, {SDLK_KP_1, code_of("End")}, {SDLK_KP_9, code_of("PgUp")}, {SDLK_KP_3, code_of("PgDn")},
    {SDLK_KP_0, code_of("Ins")}, {SDLK_KP_PERIOD, code_of("Del")},
}};

// A misspelt name would give 0, a key that types nothing.
constexpr bool all_named(const auto& table)
{
    for (const Extended& e : table)
        if (e.code == 0) return false;
    return true;
}
static_assert(all_named(EXTENDED) && all_named(KEYPAD));

int code_in(const auto& table, int32_t keycode)
{
    for (const Extended& e : table)
        if (e.keycode == keycode) return e.code;
    return 0;
}

}  // namespace

int key_press_code(int32_t keycode, uint16_t mods, int scancode)
{
    switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return code_of("Enter");
    case SDLK_ESCAPE: return code_of("Esc");
    case SDLK_BACKSPACE: return code_of("Backspace");
    case SDLK_TAB: return code_of("Tab");
    default: break;
    }
    if (int code = code_in(EXTENDED, keycode)) return code;
    if (!(mods & KMOD_NUM))
        if (int code = code_in(KEYPAD, keycode)) return code;
    // Ctrl+letter gives no text; AltGr layouts report Ctrl+Alt and do give text.
    bool ctrl = mods & KMOD_CTRL, alt = mods & (KMOD_ALT | KMOD_MODE);
    if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z) return keycode - SDLK_a + 1;
    // A layout without Latin letters: the key's place on the keyboard says which letter it is.
    if (ctrl && !alt && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return scancode - SDL_SCANCODE_A + 1;
    return 0;
}

int cp437_code(uint32_t cp) { return keys::cp437_code(cp); }

std::vector<int> text_codes(const char* utf8)
{
    std::vector<int> codes;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t cp = *p;
        int extra = cp < 0x80 ? 0 : cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : -1;
        if (extra < 0) {   // a stray continuation byte
            ++p;
            continue;
        }
        if (extra > 0) cp &= 0x3F >> extra;
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (!ok) continue;
        if (int code = cp437_code(cp)) codes.push_back(code);
    }
    return codes;
}

}  // namespace platform::sdl
