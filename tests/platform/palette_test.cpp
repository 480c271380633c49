// palette_test.cpp: the default palette's landmarks.
#include <gtest/gtest.h>

#include "platform/platform.h"

// Looks up chosen indexes of default_palette and converts each component with palette_8bit, so a
// wrong table entry or a wrong conversion shows up as a mismatch on the 0 to 255 scale.
TEST(Palette, LandmarkColours)
{
    using platform::default_palette;
    using platform::palette_8bit;
    struct Case { int index; uint8_t r, g, b; };
    const Case cases[] = {
        {0, 0, 0, 0},        {1, 0, 0, 170},      {7, 170, 170, 170}, {15, 255, 255, 255},
        {6, 170, 85, 0},     {16, 0, 0, 0},       {31, 255, 255, 255}, {32, 0, 0, 255},
        {40, 255, 0, 0},     {44, 255, 255, 0},   {48, 0, 255, 0},    {52, 0, 255, 255},
        {248, 0, 0, 0},      {255, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto& e = default_palette[c.index];
        // The streamed index tells which row failed.
        EXPECT_EQ(palette_8bit(e[0]), c.r) << c.index;
        EXPECT_EQ(palette_8bit(e[1]), c.g) << c.index;
        EXPECT_EQ(palette_8bit(e[2]), c.b) << c.index;
    }
}
