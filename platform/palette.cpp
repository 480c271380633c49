// palette.cpp: the 256-colour default palette that mode 13h comes up with, in 6-bit components.
#include "platform/platform.h"

namespace platform {
namespace {

using Palette = std::array<std::array<uint8_t, 3>, 256>;

// The 24 hues of each colour block, as indices 0..4 into that block's five levels:
// blue to magenta to red to yellow to green to cyan and back towards blue.
constexpr uint8_t hue_steps[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

// Nine blocks of 24 colours from index 32: three intensities, each at high, medium and low saturation.
constexpr uint8_t block_levels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};

constexpr uint8_t first_sixteen[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
};

constexpr uint8_t greys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                               0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

constexpr Palette make_palette()
{
    Palette p{};
    for (int i = 0; i < 16; ++i) p[i] = {first_sixteen[i][0], first_sixteen[i][1], first_sixteen[i][2]};
    for (int i = 0; i < 16; ++i) p[16 + i] = {greys[i], greys[i], greys[i]};
    for (int b = 0; b < 9; ++b)
        for (int h = 0; h < 24; ++h) {
            const uint8_t* lv = block_levels[b];
            p[32 + b * 24 + h] = {lv[hue_steps[h][0]], lv[hue_steps[h][1]], lv[hue_steps[h][2]]};
        }
    return p;   // 248..255 stay black
}

}  // namespace

const Palette default_palette = make_palette();

static_assert(make_palette()[1][2] == 0x2A && make_palette()[15][0] == 0x3F);
static_assert(palette_8bit(0x2A) == 170);

}  // namespace platform
