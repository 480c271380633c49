// tile_places_js.cpp: writes where each cell's tile picture lies on the screen (view/board_render.h) as a
// JavaScript module, so that the page rings a tile where the game draws it.
//   qv_tile_places_js OUT.js
#include <cstdio>

#include "model/board.h"
#include "view/board_render.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: qv_tile_places_js OUT.js\n", stderr);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::fprintf(stderr, "qv_tile_places_js: cannot write '%s'\n", argv[1]);
        return 1;
    }
    std::fputs("// tile_places.js: made by the build from view/board_render.cpp; a tile picture's top left corner on the\n"
               "// 320 x 200 screen, by cell (column, row, layer), and the picture's size.\n"
               "export const TILE_WIDTH = 20, TILE_HEIGHT = 23;\nconst places = [",
               f);
    for (int col = 0; col < qv::COLS; ++col)
        for (int row = 0; row < qv::ROWS; ++row)
            for (int layer = 0; layer < qv::LAYERS; ++layer) {
                const qv::ScreenPos p = qv::tile_screen_pos(col, row, layer);
                std::fprintf(f, "%s%d,%d", col || row || layer ? "," : "", p.x, p.y);
            }
    std::fprintf(f, "];\nexport function tilePlace(col, row, layer) {\n"
                    "  const i = 2 * ((col * %d + row) * %d + layer);\n"
                    "  return { x: places[i], y: places[i + 1] };\n}\n",
                 qv::ROWS, qv::LAYERS);
    return std::fclose(f) == 0 ? 0 : 1;
}
