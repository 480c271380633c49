// picking.cpp: which cell of a board a point of the play screen chooses.
#include "model/picking.h"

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

// True when the cell holds a tile; then it is the pick.
bool try_cell(const Board& b, int col, int row, int layer, Pick& out)
{
    if (b.at(col, row, layer) == NO_TILE) return false;
    out = {PICK_TILE, {static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(layer)}};
    return true;
}

}  // namespace

Pick pick_at(const Board& b, int x, int y)
{
    Pick p{PICK_NOTHING, {0, 0, 0}};
    if (inside(x, y, 259, 124, 280, 148)) return {PICK_PREVIEW, {0, 0, 0}};
    // Also keeps every cell computed below on the grid.
    if (y >= 184 || x >= 305 || x < 0 || y < 0) return p;
    if (inside(x, y, 156, 61, 172, 80) && try_cell(b, 6, 3, 4, p)) return p;
    for (const LayerBox& box : layer_boxes)
        if (inside(x, y, box.x1, box.y1, box.x2, box.y2) &&
            try_cell(b, (x - box.dx) / 20, (y + box.dy) / 23, box.layer, p))
            return p;
    try_cell(b, (x - 5) / 20, y / 23, 0, p);
    return p;
}

}  // namespace qv
