// screen_text.h: reads the text on a 320x200 screen back through the glyphs of the loaded font.
#pragma once

#include <cstdint>
#include <string>

#include "res/font.h"

namespace qvtest {

constexpr char NO_GLYPH = '\x7f';   // a cell that no glyph covers exactly

// The code of the glyph that covers text cell (col, row) exactly, printable ones first where
// glyphs look alike (the blank and the space); NO_GLYPH where none does.
inline char char_at(const uint8_t* screen, int col, int row)
{
    auto covers = [&](int code) {
        const qv::Sprite& g = qv::glyph_table[static_cast<size_t>(code)];
        if (!g.pixels || g.width != 8 || g.height != 8) return false;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (screen[(row * 8 + y) * 320 + col * 8 + x] != g.pixels[y * 8 + x]) return false;
        return true;
    };
    for (int code = 32; code < 127; ++code)
        if (covers(code)) return static_cast<char>(code);
    for (int code = 0; code < 256; ++code)
        if ((code < 32 || code >= 127) && covers(code)) return static_cast<char>(code);
    return NO_GLYPH;
}

// Frees the loaded font and leaves the table as a fresh process has it: no glyphs.
inline void unload_font()
{
    for (qv::Sprite& g : qv::glyph_table) delete[] g.pixels;
    qv::glyph_table.fill(qv::Sprite{});
}

// The text of `len` cells from (col, row), without trailing blanks.
inline std::string text_at(const uint8_t* screen, int row, int col = 0, int len = 40)
{
    std::string s;
    for (int c = col; c < col + len && c < 40; ++c) s += char_at(screen, c, row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

inline std::string text_at(const std::string& screen, int row, int col = 0, int len = 40)
{
    return text_at(reinterpret_cast<const uint8_t*>(screen.data()), row, col, len);
}

}  // namespace qvtest
