// picking.cpp: which cell of a board a point of the play screen chooses.
#include "model/picking.h"

namespace qv {

namespace {

bool inside(int x, int y, const ScreenBox& r) { return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2; }

// True when the cell holds a tile; then it is the pick.
bool try_cell(const Board& b, int col, int row, int layer, Pick& out)
{
    if (b.at(col, row, layer) == NO_TILE) return false;
    out = {PICK_TILE, {static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(layer)}};
    return true;
}

}  // namespace

Pick pick_at(const Board& b, const PickGeometry& g, int x, int y)
{
    Pick p{PICK_NOTHING, {0, 0, 0}};
    if (inside(x, y, g.preview)) return {PICK_PREVIEW, {0, 0, 0}};
    // Also keeps every cell computed below on the grid.
    if (y >= g.board_bottom || x >= g.board_right || x < 0 || y < 0) return p;
    if (inside(x, y, g.top_tile) && try_cell(b, g.top_pos.col, g.top_pos.row, g.top_pos.layer, p)) return p;
    for (const LayerPick& l : g.layers)
        if (inside(x, y, l.box) && try_cell(b, (x - l.dx) / 20, (y + l.dy) / 23, l.layer, p)) return p;
    return p;
}

}  // namespace qv
