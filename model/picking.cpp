// picking.cpp: turning a mouse click on the play screen into the choice of a tile.
#include "model/picking.h"

#include "gfx/video.h"
#include "input/mouse.h"
#include "model/board.h"
#include "model/rules.h"

namespace qv {

namespace {

// One layer's hit box and the inverse of its tile placement: col = (x - dx) / 20, row = (y + dy) / 23.
struct LayerBox {
    int layer;
    int x1, y1, x2, y2;
    int dx, dy;
};

constexpr LayerBox layer_boxes[] = {
    {3, 141, 55, 178, 98, 15, 15},
    {2, 116, 37, 192, 126, 10, 10},
    {1, 90, 19, 208, 155, 5, 5},
};

bool inside(int x, int y, int x1, int y1, int x2, int y2) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }

// Tries one cell; true when it held a tile and was chosen.
bool try_cell(int col, int row, int layer)
{
    if (board.at(col, row, layer) == NO_TILE) return false;
    select_tile(col, row, layer);
    return true;
}

}  // namespace

void board_click_handler()
{
    while (mouse_buttons() != 0) {
    }
    int16_t mx = 0, my = 0;
    mouse_position(mx, my);
    const int x = mx / 2, y = my;

    if (inside(x, y, 259, 124, 280, 148)) {
        fill_rect(259, 124, 280, 148, 1);
        return;
    }
    // Also keeps every cell computed below on the grid.
    if (y >= 184 || x >= 305 || x < 0 || y < 0) {
        show_refusal(REFUSE_NO_TILE);
        return;
    }
    if (inside(x, y, 156, 61, 172, 80) && try_cell(6, 3, 4)) return;
    for (const LayerBox& b : layer_boxes)
        if (inside(x, y, b.x1, b.y1, b.x2, b.y2) && try_cell((x - b.dx) / 20, (y + b.dy) / 23, b.layer)) return;
    if (!try_cell((x - 5) / 20, y / 23, 0)) show_refusal(REFUSE_NO_TILE);
}

}  // namespace qv
