// favicon.cpp: the page's favicon: one tile drawn as the board draws it, written as a 32 x 32 icon file.
//   qv_favicon OUT.ico TILES.dat
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "res/assets.h"
#include "res/sprites.h"
#include "tools/packed_set.h"
#include "view/board_render.h"

namespace {

constexpr int SIZE = 32;
constexpr int TILE = 35;              // a flower, bright on the tab strip
constexpr int COL = 1, ROW = 1;       // a grid place whose tile lies clear of the screen's edges
constexpr int SIDE = 4;               // the board draws each tile's side this far down and to the left
constexpr int AREA_W = 20 + SIDE, AREA_H = 23 + SIDE;

void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An icon file of one 32-bit image: directory, bitmap header, rows bottom-up in B, G, R, A, then the mask.
std::vector<uint8_t> icon_file(const std::vector<int>& picture)   // palette index per pixel, -1 clear
{
    constexpr uint32_t MASK_BYTES = SIZE * SIZE / 8, IMAGE_BYTES = 40 + SIZE * SIZE * 4 + MASK_BYTES;
    std::vector<uint8_t> out;
    put16(out, 0), put16(out, 1), put16(out, 1);
    out.push_back(SIZE), out.push_back(SIZE), out.push_back(0), out.push_back(0);
    put16(out, 1), put16(out, 32), put32(out, IMAGE_BYTES), put32(out, 22);
    put32(out, 40), put32(out, SIZE), put32(out, SIZE * 2), put16(out, 1), put16(out, 32);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = SIZE - 1; y >= 0; --y)
        for (int x = 0; x < SIZE; ++x) {
            const int p = picture[static_cast<size_t>(y * SIZE + x)];
            const auto& c = platform::default_palette[p < 0 ? 0 : p];
            out.push_back(platform::palette_8bit(c[2]));
            out.push_back(platform::palette_8bit(c[1]));
            out.push_back(platform::palette_8bit(c[0]));
            out.push_back(p < 0 ? 0 : 255);
        }
    for (int y = SIZE - 1; y >= 0; --y)
        for (int byte = 0; byte < SIZE / 8; ++byte) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                if (picture[static_cast<size_t>(y * SIZE + byte * 8 + b)] < 0) bits |= static_cast<uint8_t>(0x80 >> b);
            out.push_back(bits);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: qv_favicon OUT.ico TILES.dat\n", stderr);
        return 2;
    }
    qv::SpriteSet tiles = qvtool::read_packed_set(argv[2]);
    if (!tiles || qv::sprite_set_size(tiles) <= TILE) {
        std::fprintf(stderr, "qv_favicon: cannot read the tiles of '%s'\n", argv[2]);
        return 1;
    }
    qv::tile_sprites = tiles;
    // Colour 0, black, is in none of the tile art: what stays 0 is clear.
    std::memset(platform::frame_buffer, 0, sizeof platform::frame_buffer);
    qv::draw_tile(COL, ROW, 0, TILE);
    const qv::ScreenPos p = qv::tile_screen_pos(COL, ROW, 0);
    const int left = p.x - SIDE, top = p.y, ox = (SIZE - AREA_W) / 2, oy = (SIZE - AREA_H) / 2;
    std::vector<int> picture(SIZE * SIZE, -1);
    for (int y = 0; y < AREA_H; ++y)
        for (int x = 0; x < AREA_W; ++x) {
            const int v = platform::frame_buffer[(top + y) * platform::SCREEN_WIDTH + left + x];
            picture[static_cast<size_t>((oy + y) * SIZE + ox + x)] = v == 0 ? -1 : v;
        }
    const std::vector<uint8_t> bytes = icon_file(picture);
    std::FILE* f = std::fopen(argv[1], "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(argv[1]);
        std::fprintf(stderr, "qv_favicon: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
