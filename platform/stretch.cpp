// stretch.cpp: the screen stretched as the window shows it, for pictures written to files.
#include "platform/stretch.h"

namespace platform {

std::vector<uint8_t> stretched_picture(const uint8_t* screen, int scale)
{
    const int w = PICTURE_WIDTH * scale, h = PICTURE_HEIGHT * scale;
    const uint32_t step_x = (uint32_t{SCREEN_WIDTH} << 16) / static_cast<uint32_t>(w);
    const uint32_t step_y = (uint32_t{SCREEN_HEIGHT} << 16) / static_cast<uint32_t>(h);
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint32_t y_at = step_y / 2;
    for (int y = 0; y < h; ++y, y_at += step_y) {
        const uint8_t* row = screen + (y_at >> 16) * SCREEN_WIDTH;
        uint32_t x_at = step_x / 2;
        for (int x = 0; x < w; ++x, x_at += step_x) out[static_cast<size_t>(y) * w + x] = row[x_at >> 16];
    }
    return out;
}

}  // namespace platform
