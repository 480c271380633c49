// png_file.cpp: the one palette-PNG writer, for the script's screen images, the art's contact sheets and the icons.
#include "platform/png_file.h"

#include "platform/platform.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace platform {
namespace {

[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing with a destructor may live in this frame.
bool write_stream(std::FILE* f, const uint8_t* pixels, int width, int height, int transparent)
{
    // Failures are the caller's to tell, once: libpng's own lines stay off standard error.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
        const uint32_t argb = palette_argb(static_cast<uint8_t>(i));
        colours[i] = {static_cast<png_byte>(argb >> 16), static_cast<png_byte>(argb >> 8), static_cast<png_byte>(argb)};
    }
    png_set_PLTE(png, info, colours, 256);
    if (transparent >= 0 && transparent < 256) {
        png_byte alpha[256];
        for (int i = 0; i < 256; ++i) alpha[i] = i == transparent ? 0 : 255;
        png_set_tRNS(png, info, alpha, transparent + 1, nullptr);   // the indices after it stay opaque
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_indexed_png(const char* path, const uint8_t* pixels, int width, int height, int transparent)
{
    if (!path || !pixels || width <= 0 || height <= 0) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool written = write_stream(f, pixels, width, height, transparent);
    if (std::fclose(f) == 0 && written) return true;
    // Take away a half-written picture, never a device, pipe or link that stood at the path.
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular) std::remove(path);
    return false;
}

bool write_indexed_png(std::FILE* out, const uint8_t* pixels, int width, int height, int transparent)
{
    if (!out || !pixels || width <= 0 || height <= 0) return false;
    return write_stream(out, pixels, width, height, transparent) && !std::ferror(out);
}

bool write_png_with_clear(const char* path, const int* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0) return false;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::array<bool, 256> used{};
    for (size_t i = 0; i < n; ++i)
        if (pixels[i] >= 0) used[static_cast<size_t>(pixels[i] & 0xFF)] = true;
    const auto free = std::find(used.begin(), used.end(), false);
    if (free == used.end()) return false;
    const auto clear = static_cast<uint8_t>(free - used.begin());
    std::vector<uint8_t> indices(n);
    for (size_t i = 0; i < n; ++i) indices[i] = pixels[i] < 0 ? clear : static_cast<uint8_t>(pixels[i]);
    return write_indexed_png(path, indices.data(), width, height, clear);
}

}  // namespace platform
