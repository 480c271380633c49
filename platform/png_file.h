// png_file.h: 8-bit palette PNG images of screen indices, in the default palette.
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

// Writes WIDTH x HEIGHT palette indices, row by row, as a PNG; the index TRANSPARENT (0..255), if
// given, shows nothing. On failure returns false, with the file closed and removed rather than
// left half-written.
bool write_indexed_png(const char* path, const uint8_t* pixels, int width, int height, int transparent = -1);

// The same picture into an open stream (standard output, say), left open: false when libpng failed or
// the stream has an error so far; the caller's flush and close tell the rest.
bool write_indexed_png(std::FILE* out, const uint8_t* pixels, int width, int height, int transparent = -1);

// A picture whose pixels are palette indices or -1 for clear, written small: its palette holds only the colours
// it uses, the clear one first and transparent. False as above, or when the picture uses all 256 colours and
// has a clear pixel.
bool write_png_with_clear(const char* path, const int* pixels, int width, int height);

}  // namespace platform
