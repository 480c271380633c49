// icon.cpp: draws the desktop icon, two stacked tiles as on the board, as a square PNG of any size.
//   icon OUT.png TILES.dat SIZE
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/png_file.h"
#include "res/sprites.h"
#include "tools/packed_set.h"

namespace {

constexpr int BASE = 32;        // the motif is drawn once at this size, then scaled
constexpr int BACKGROUND = 1;   // the colours of the play screen and of the board's tile sides
constexpr int SIDE_LIGHT = 18;
constexpr int SIDE_EDGE = 26;
constexpr int LOWER_TILE = 35;  // under the star only its edges show, as in a stack on the board
constexpr int UPPER_TILE = 40;
constexpr int TILE_W = 20, TILE_H = 23;

using Picture = std::vector<unsigned char>;   // SIZE x SIZE palette indices

void put(Picture& p, int x, int y, int colour)
{
    if (x >= 0 && x < BASE && y >= 0 && y < BASE) p[static_cast<size_t>(y) * BASE + x] = static_cast<unsigned char>(colour);
}

// The tile's face, then its side down and to the left, stroke by stroke as the board draws it.
void draw_tile(Picture& p, int x, int y, const qv::Sprite* face)
{
    for (int j = 0; j < face->height; ++j)
        for (int i = 0; i < face->width; ++i) put(p, x + i, y + j, face->pixels[j * face->width + i]);
    auto stroke = [&](int sx, int sy, int colour) {
        for (int k = 1; k <= 3; ++k) put(p, sx - k, sy + k, colour);
        put(p, sx - 4, sy + 4, SIDE_EDGE);
    };
    stroke(x, y, SIDE_EDGE);
    for (int i = 1; i < TILE_H - 1; ++i) stroke(x, y + i, SIDE_LIGHT);
    stroke(x, y + TILE_H - 1, SIDE_EDGE);
    for (int i = 1; i < TILE_W - 1; ++i) stroke(x + i, y + TILE_H - 1, SIDE_LIGHT);
    stroke(x + TILE_W - 1, y + TILE_H - 1, SIDE_EDGE);
}

// A tile one layer up sits 5 pixels right and 5 up, as on the board.
Picture motif(qv::SpriteSet tiles)
{
    Picture p(BASE * BASE, BACKGROUND);
    draw_tile(p, 5, 5, tiles[LOWER_TILE]);
    draw_tile(p, 10, 0, tiles[UPPER_TILE]);
    return p;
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
