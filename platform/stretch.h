// stretch.h: the window's picture: the 320 x 200 screen shown at 4:3, and its stretch with sharp pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

constexpr int ASPECT_W = 4, ASPECT_H = 3;   // 320 x 200 filled a 4:3 monitor
constexpr int PICTURE_WIDTH = SCREEN_WIDTH;                            // the window's picture at scale 1
constexpr int PICTURE_HEIGHT = SCREEN_WIDTH * ASPECT_H / ASPECT_W;     // 240

// The screen stretched to PICTURE_WIDTH·scale x PICTURE_HEIGHT·scale, each pixel taken from the source
// pixel the window's nearest-neighbour stretch takes: 16.16 fixed point, stepping from half a step in.
std::vector<uint8_t> stretched_picture(const uint8_t* screen, int scale);

}  // namespace platform
