// icon.cpp: draws the desktop icon, two stacked tiles as on the board, as a square PNG of any size.
//   icon OUT.png TILES.dat SIZE
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/png_file.h"
#include "res/assets.h"
#include "res/sprites.h"
#include "tools/packed_set.h"
#include "view/board_render.h"

namespace {

constexpr int BASE = 32;        // the motif is drawn once at this size, then scaled
constexpr int BACKGROUND = 1;   // the colour of the play screen
constexpr int LOWER_TILE = 35;  // under the star only its edges show, as in a stack on the board
constexpr int UPPER_TILE = 40;
constexpr int COL = 1, ROW = 1; // a grid place whose stack lies clear of the screen's edges

using Picture = std::vector<unsigned char>;   // SIZE x SIZE palette indices

// Drawn by the board's own tile drawing on the screen, then cut out: a tile one layer up sits
// 5 pixels right and 5 up, so the stack's corner is 5 left of and 5 above the lower tile.
Picture motif(qv::SpriteSet tiles)
{
    qv::tile_sprites = tiles;
    std::memset(platform::frame_buffer, BACKGROUND, sizeof platform::frame_buffer);
    qv::draw_tile(COL, ROW, 0, LOWER_TILE);
    qv::draw_tile(COL, ROW, 1, UPPER_TILE);
    const qv::ScreenPos p = qv::tile_screen_pos(COL, ROW, 0);
    const int left = p.x - 5, top = p.y - 5;
    Picture out(BASE * BASE);
    for (int y = 0; y < BASE; ++y)
        for (int x = 0; x < BASE; ++x)
            out[static_cast<size_t>(y) * BASE + x] = platform::frame_buffer[(top + y) * platform::SCREEN_WIDTH + left + x];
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
            std::array<int, 256> count{};
            int best = base[static_cast<size_t>(y0) * BASE + x0];
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const int c = base[static_cast<size_t>(sy) * BASE + sx];
                    if (++count[c] > count[best]) best = c;
                }
            out[static_cast<size_t>(y) * size + x] = static_cast<unsigned char>(best);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const int size = argc == 4 ? std::atoi(argv[3]) : 0;
    if (size < 16 || size > 1024) {
        std::fputs("usage: icon OUT.png TILES.dat SIZE (16 to 1024)\n", stderr);
        return 2;
    }
    qv::SpriteSet tiles = qvtool::read_packed_set(argv[2]);
    if (!tiles || qv::sprite_set_size(tiles) <= UPPER_TILE) {
        std::fprintf(stderr, "%s: not the tile set\n", argv[2]);
        return 1;
    }
    const Picture icon = scaled(motif(tiles), size);
    qv::free_sprite_set(tiles);
    if (!platform::write_indexed_png(argv[1], icon.data(), size, size)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
