// keys.h: the console codes of the keys that type no character, by name, and the characters beyond ASCII; every backend's keys come from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::keys {

// The console gives a key that types no character as 0 and its scan code; get_key returns 256 + the scan code.
constexpr int EXTENDED = 256;

struct NamedKey {
    std::string_view name;   // as a scripted run writes it
    int code;
};

constexpr std::array<NamedKey, 25> NAMED{{
    {"Enter", 13}, {"Esc", 27}, {"Backspace", 8}, {"Tab", 9}, {"Space", 32},
    {"Up", EXTENDED + 72}, {"Down", EXTENDED + 80}, {"Left", EXTENDED + 75}, {"Right", EXTENDED + 77},
    {"Home", EXTENDED + 71}, {"End", EXTENDED + 79}, {"PgUp", EXTENDED + 73}, {"PgDn", EXTENDED + 81},
    {"Ins", EXTENDED + 82}, {"Del", EXTENDED + 83},
    {"F1", EXTENDED + 59}, {"F2", EXTENDED + 60}, {"F3", EXTENDED + 61}, {"F4", EXTENDED + 62}, {"F5", EXTENDED + 63},
    {"F6", EXTENDED + 64}, {"F7", EXTENDED + 65}, {"F8", EXTENDED + 66}, {"F9", EXTENDED + 67}, {"F10", EXTENDED + 68},
}};

// The code of a named key, 0 for a name that is none.
constexpr int code_of(std::string_view name)
{
    for (const NamedKey& k : NAMED)
        if (k.name == name) return k.code;
    return 0;
}

// The upper half of code page 437, as Unicode: the characters of the game's font beyond ASCII.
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

// Characters the font draws with another's glyph: beta with sharp s, mu with the micro sign.
constexpr std::array<std::array<uint32_t, 2>, 2> CP437_ALIASES{{{0x03B2, 0xE1}, {0x03BC, 0xE6}}};

// The code page 437 code of a Unicode character, 0 when the font has none.
constexpr int cp437_code(uint32_t cp)
{
    if (cp >= 32 && cp < 127) return static_cast<int>(cp);
    for (const auto& a : CP437_ALIASES)
        if (a[0] == cp) return static_cast<int>(a[1]);
    for (int i = 0; i < 128; ++i)
        if (CP437_HIGH[static_cast<size_t>(i)] == cp) return 128 + i;
    return 0;
}

}  // namespace platform::keys
