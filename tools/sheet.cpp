// sheet.cpp: draws every image of a packed sprite set (or the font) on one PNG, for looking at the art.
//   sheet OUT.png IN.dat [--scale N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/screen.h"
#include "platform/png_file.h"
#include "res/sprites.h"

namespace {

constexpr int GAP = 2;          // pixels between images, in the game's background colour
constexpr int MAX_COLUMNS = 16;

// Palette indices, not colours, one byte per pixel, row by row without padding; width and height
// already include the scale.
struct Canvas {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

Canvas lay_out(qv::SpriteSet set, int scale)
{
    const int count = qv::sprite_set_size(set);
    // Every cell takes the widest width and the tallest height in the set, so images of mixed
    // sizes still line up.
    int cell_w = 1, cell_h = 1;
    for (int i = 0; i < count; ++i) cell_w = std::max<int>(cell_w, set[i]->width), cell_h = std::max<int>(cell_h, set[i]->height);
    // At least one column keeps the division valid for an empty set, which gives a blank 5 x 5
    // sheet at scale 1. With 40 images: 16 columns, (40 + 15) / 16 = 3 rows.
    const int columns = std::clamp(count, 1, MAX_COLUMNS), rows = std::max(1, (count + columns - 1) / columns);
    Canvas c;
    c.width = (GAP + columns * (cell_w + GAP)) * scale;
    c.height = (GAP + rows * (cell_h + GAP)) * scale;
    c.pixels.assign(static_cast<size_t>(c.width) * c.height, qv::BACKGROUND);
    for (int i = 0; i < count; ++i) {
        const qv::Sprite* s = set[i];
        // With cells 20 wide at scale 2, image 17 falls in column 1 of row 1, so x0 = (2 + 22) * 2
        // = 48.
        const int x0 = (GAP + (i % columns) * (cell_w + GAP)) * scale, y0 = (GAP + (i / columns) * (cell_h + GAP)) * scale;
        // Walks the enlarged pixels and divides back to the source; a smaller image sits at its
        // cell's top left, the rest staying background.
        for (int y = 0; y < s->height * scale; ++y)
            for (int x = 0; x < s->width * scale; ++x)
                c.pixels[static_cast<size_t>(y0 + y) * c.width + x0 + x] = s->pixels[(y / scale) * s->width + x / scale];
    }
    return c;
}

int usage()
{
    std::fputs("usage: sheet OUT.png IN.dat [--scale N]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) return usage();
    int scale = 1;
    if (argc == 5) {
        if (std::string(argv[3]) != "--scale") return usage();
        scale = std::atoi(argv[4]);
        // Text that is no number reads as 0 and is refused here too.
        if (scale < 1 || scale > 16) return usage();
    }
    qv::SpriteSet set = qv::unpack_sprite_set(argv[2]);
    if (!set) {
        std::fprintf(stderr, "%s: not a packed sprite set\n", argv[2]);
        return 1;
    }
    const Canvas sheet = lay_out(set, scale);
    // The canvas holds its own copy of the pixels, so the set can go before the write.
    qv::free_sprite_set(set);
    if (!platform::write_indexed_png(argv[1], sheet.pixels.data(), sheet.width, sheet.height)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
