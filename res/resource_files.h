// resource_files.h: the seven resource files the game reads, each with its pictures' number and size.
#pragma once

#include <array>

namespace qv {

struct ResourceFile {
    const char* name;
    int count;           // glyphs or sprites it holds, all of them used
    int width, height;   // of each
};

// The build reads these lines too (res/resource_files.cmake): it packs, installs and tests the same
// files. Keep one file a line, in this form.
inline constexpr ResourceFile FONT_FILE{"fnt07x07.dat", 256, 8, 8};
inline constexpr ResourceFile TILE_FILE{"sym20x23.dat", 45, 20, 23};
inline constexpr ResourceFile DIGIT_FILE{"sym10x10.dat", 11, 10, 10};
inline constexpr ResourceFile BUTTON_FILE{"sym30x15.dat", 6, 30, 15};
inline constexpr ResourceFile REFUSAL_FILE{"sym30x10.dat", 3, 30, 10};
inline constexpr ResourceFile CORNER_BUTTON_FILE{"sym16x16.dat", 2, 16, 16};
inline constexpr ResourceFile WIN_FILE{"sym50x50.dat", 1, 50, 50};

inline constexpr std::array<ResourceFile, 7> RESOURCE_FILES{
    FONT_FILE, TILE_FILE, DIGIT_FILE, BUTTON_FILE, REFUSAL_FILE, CORNER_BUTTON_FILE, WIN_FILE};

}  // namespace qv
