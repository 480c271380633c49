// label_text.h: reads back the text that draw_label left on a screen, by the ink of the loaded font's glyphs.
#pragma once

#include <cstdint>
#include <string>

#include "res/font.h"

namespace qvtest {

// The text from label cell (col, row), trailing blanks dropped; '?' where no glyph's ink fits.
// The font must be loaded with paper colour 1 and the given ink.
inline std::string label_at(const uint8_t* screen, int col, int row, uint8_t ink, int len = 38)
{
    std::string s;
    for (int c = col; c < col + len && c < 40; ++c) {
        char found = '?';
        for (int code = 32; code < 127 && found == '?'; ++code) {
            const qv::Sprite& g = qv::glyph_table[static_cast<size_t>(code)];
            bool same = g.pixels && g.width == 8 && g.height == 8;
            for (int y = 0; y < 8 && same; ++y)
                for (int x = 0; x < 8 && same; ++x)
                    same = (g.pixels[y * 8 + x] != 1) == (screen[(row * 10 + y) * 320 + c * 8 + x] == ink);
            if (same) found = static_cast<char>(code);
        }
        s += found;
    }
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace qvtest
