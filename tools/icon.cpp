// icon.cpp: draws the desktop icon, two stacked tiles as on the board, clear around them: a square PNG
// of any size, or the window's icon as a C++ source of ARGB pixels.
//   icon OUT.png|OUT.cpp TILES.dat SIZE
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/png_file.h"
#include "res/sprites.h"
#include "view/board_render.h"

namespace {

constexpr int BASE = 32;        // the motif is drawn once at this size, then scaled
constexpr int CLEAR = -1;       // a pixel the tiles leave uncovered
constexpr int LOWER_TILE = qv::FIRST_FLOWER;  // under the star only its edges show, as in a stack on the board
constexpr int UPPER_TILE = 40;
constexpr int COL = 1, ROW = 1; // a grid place whose stack lies clear of the screen's edges

using Picture = std::vector<int>;   // SIZE x SIZE palette indices, or CLEAR

// The stack as the board's own tile drawing puts it on the screen, cut out: a tile one layer up sits
// 5 pixels right and 5 up, so the stack's corner is 5 left of and 5 above the lower tile.
std::vector<uint8_t> drawn_on(qv::SpriteSet tiles, int background)
{
    std::memset(platform::frame_buffer, background, sizeof platform::frame_buffer);
    qv::draw_tile_picture(qv::tile_screen_pos(COL, ROW, 0), tiles[LOWER_TILE]);
    qv::draw_tile_picture(qv::tile_screen_pos(COL, ROW, 1), tiles[UPPER_TILE]);
    const qv::ScreenPos p = qv::tile_screen_pos(COL, ROW, 0);
    const int left = p.x - 5, top = p.y - 5;
    std::vector<uint8_t> out(BASE * BASE);
    for (int y = 0; y < BASE; ++y)
        for (int x = 0; x < BASE; ++x)
            out[static_cast<size_t>(y) * BASE + x] = platform::frame_buffer[(top + y) * platform::SCREEN_WIDTH + left + x];
    return out;
}

// Drawn on two backgrounds: where they differ, the tiles left the screen showing through.
Picture motif(qv::SpriteSet tiles)
{
    const std::vector<uint8_t> a = drawn_on(tiles, 0), b = drawn_on(tiles, 1);
    Picture out(BASE * BASE);
    for (size_t i = 0; i < out.size(); ++i) out[i] = a[i] == b[i] ? a[i] : CLEAR;
    return out;
}

// Larger: each pixel repeated. Smaller: each output pixel takes the colour most of its source
// block has, so thin lines of pixel art survive better than by dropping rows.
Picture scaled(const Picture& base, int size)
{
    Picture out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int x0 = x * BASE / size, y0 = y * BASE / size;
            const int x1 = std::max(x0 + 1, (x + 1) * BASE / size), y1 = std::max(y0 + 1, (y + 1) * BASE / size);
            std::array<int, 257> count{};   // the last for CLEAR
            int best = base[static_cast<size_t>(y0) * BASE + x0];
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const int c = base[static_cast<size_t>(sy) * BASE + sx];
                    if (++count[c < 0 ? 256 : c] > count[best < 0 ? 256 : best]) best = c;
                }
            out[static_cast<size_t>(y) * size + x] = best;
        }
    return out;
}

// The pixels as ARGB words, for the window.
bool write_source(const char* path, const Picture& icon, int size)
{
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f, "// window_icon.cpp: drawn by tools/icon.cpp from the tile art; do not edit.\n"
                    "#include \"platform/sdl/window_icon.h\"\n\n"
                    "static_assert(platform::sdl::WINDOW_ICON_SIZE == %d);\n\n"
                    "const uint32_t platform::sdl::window_icon[%d] = {",
                 size, size * size);
    for (size_t i = 0; i < icon.size(); ++i) {
        const uint32_t argb = icon[i] >= 0 ? platform::palette_argb(static_cast<uint8_t>(icon[i])) : 0;
        std::fprintf(f, "%s0x%08X,", i % 8 ? " " : "\n    ", static_cast<unsigned>(argb));
    }
    std::fputs("\n};\n", f);
    const bool written = !std::ferror(f);
    if (std::fclose(f) == 0 && written) return true;
    std::remove(path);
    return false;
}

bool ends_with(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int size = argc == 4 ? std::atoi(argv[3]) : 0;
    const std::string out = argc == 4 ? argv[1] : "";
    if (size < 16 || size > 1024 || !(ends_with(out, ".png") || ends_with(out, ".cpp"))) {
        std::fputs("usage: icon OUT.png|OUT.cpp TILES.dat SIZE (16 to 1024)\n", stderr);
        return 2;
    }
    qv::SpriteSet tiles = qv::unpack_sprite_set(argv[2]);
    if (!tiles || qv::sprite_set_size(tiles) <= UPPER_TILE) {
        std::fprintf(stderr, "%s: not the tile set\n", argv[2]);
        return 1;
    }
    const Picture icon = scaled(motif(tiles), size);
    qv::free_sprite_set(tiles);
    if (!(ends_with(out, ".png") ? platform::write_png_with_clear(argv[1], icon.data(), size, size) : write_source(argv[1], icon, size))) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
