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
// COLOURS, when given, are the default palette's indices the picture's COUNT indices stand for (a small
// palette, packed hardest: the site's icons); else the picture's indices are the whole default palette's.
bool write_stream(std::FILE* f, const uint8_t* pixels, int width, int height, int transparent,
                  const uint8_t* colours = nullptr, int count = 256)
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
    if (colours) png_set_compression_level(png, 9);
    png_color rgb[256];
    for (int i = 0; i < count; ++i) {
        const uint32_t argb = palette_argb(colours ? colours[i] : static_cast<uint8_t>(i));
        rgb[i] = {static_cast<png_byte>(argb >> 16), static_cast<png_byte>(argb >> 8), static_cast<png_byte>(argb)};
    }
    png_set_PLTE(png, info, rgb, count);
    if (transparent >= 0 && transparent < count) {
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

// Takes away a half-written picture, never a device, pipe or link that stood at the path.
void remove_regular(const char* path)
{
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular) std::remove(path);
}

}  // namespace

bool write_indexed_png(const char* path, const uint8_t* pixels, int width, int height, int transparent)
{
    if (!path || !pixels || width <= 0 || height <= 0) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool written = write_stream(f, pixels, width, height, transparent);
    if (std::fclose(f) == 0 && written) return true;
    remove_regular(path);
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
    const bool any_clear = std::any_of(pixels, pixels + n, [](int p) { return p < 0; });
    // The palette holds the colours the picture uses and no more, the clear one first.
    std::array<uint8_t, 256> colours{};
    std::array<uint8_t, 256> index_of{};
    int count = any_clear ? 1 : 0;
    for (int c = 0; c < 256; ++c)
        if (used[static_cast<size_t>(c)]) {
            if (count == 256) return false;   // all 256 colours and a clear pixel
            colours[static_cast<size_t>(count)] = static_cast<uint8_t>(c);
            index_of[static_cast<size_t>(c)] = static_cast<uint8_t>(count++);
        }
    if (count == 0) count = 1;   // an empty picture still has a palette
    std::vector<uint8_t> indices(n);
    for (size_t i = 0; i < n; ++i) indices[i] = pixels[i] < 0 ? 0 : index_of[static_cast<size_t>(pixels[i] & 0xFF)];
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool written = write_stream(f, indices.data(), width, height, any_clear ? 0 : -1, colours.data(), count);
    if (std::fclose(f) == 0 && written) return true;
    remove_regular(path);
    return false;
}

}  // namespace platform
