// keys.cpp: desktop keys and typed text turned into DOS console codes.
#include "platform/sdl/keys.h"

#include <SDL.h>

#include <array>

namespace platform::sdl {

namespace {

constexpr int EXT = 256;

// The upper half of code page 437, as Unicode.
constexpr std::array<uint16_t, 128> CP437_HIGH = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Extended {
    int32_t keycode;
    int scan;
};

constexpr std::array<Extended, 20> EXTENDED = {{
    {SDLK_UP, 72}, {SDLK_DOWN, 80}, {SDLK_LEFT, 75}, {SDLK_RIGHT, 77},
    {SDLK_HOME, 71}, {SDLK_END, 79}, {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59}, {SDLK_F2, 60}, {SDLK_F3, 61}, {SDLK_F4, 62}, {SDLK_F5, 63},
    {SDLK_F6, 64}, {SDLK_F7, 65}, {SDLK_F8, 66}, {SDLK_F9, 67}, {SDLK_F10, 68},
}};

// With Num Lock off the keypad is the cursor block; with it on, its digits arrive as text.
constexpr std::array<Extended, 10> KEYPAD = {{
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77},
    {SDLK_KP_7, 71}, {SDLK_KP_1, 79}, {SDLK_KP_9, 73}, {SDLK_KP_3, 81},
    {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
}};

int scan_of(const auto& table, int32_t keycode)
{
    for (const Extended& e : table)
        if (e.keycode == keycode) return e.scan;
    return 0;
}

}  // namespace

int key_press_code(int32_t keycode, uint16_t mods, int scancode)
{
    switch (keycode) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: break;
    }
    if (int scan = scan_of(EXTENDED, keycode)) return EXT + scan;
    if (!(mods & KMOD_NUM))
        if (int scan = scan_of(KEYPAD, keycode)) return EXT + scan;
    // Ctrl+letter gives no text; AltGr layouts report Ctrl+Alt and do give text.
    bool ctrl = mods & KMOD_CTRL, alt = mods & (KMOD_ALT | KMOD_MODE);
    if (ctrl && !alt && keycode >= SDLK_a && keycode <= SDLK_z) return keycode - SDLK_a + 1;
    // A layout without Latin letters: the key's place on the keyboard says which letter it is.
    if (ctrl && !alt && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return scancode - SDL_SCANCODE_A + 1;
    return 0;
}

int cp437_code(uint32_t cp)
{
    if (cp >= 32 && cp < 127) return static_cast<int>(cp);
    if (cp == 0x03B2) return 0xE1;   // beta and sharp s share a glyph
    if (cp == 0x03BC) return 0xE6;   // as do mu and the micro sign
    for (int i = 0; i < 128; ++i)
        if (CP437_HIGH[i] == cp) return 128 + i;
    return 0;
}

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
