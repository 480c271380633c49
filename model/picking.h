// picking.h: which cell of a board a point of the play screen chooses, from the screen's places given as data.
#pragma once

#include <array>

#include "model/board.h"

namespace qv {

enum PickKind : int { PICK_TILE, PICK_PREVIEW, PICK_NOTHING };

struct Pick {
    PickKind kind;
    TilePos pos;   // meaningful for PICK_TILE
};

// Screen pixels, ends included.
struct ScreenBox {
    int x1, y1, x2, y2;
};

// One layer's hit box and the inverse of its tile placement: col = (x - dx) / 20, row = (y + dy) / 23.
struct LayerPick {
    int layer;
    ScreenBox box;
    int dx, dy;
};

// Where the play screen shows what a click may choose; the screen's drawing owns the figures.
struct PickGeometry {
    ScreenBox preview;
    int board_right, board_bottom;   // the first x and the first y past the board
    ScreenBox top_tile;              // the single tile of the top layer
    TilePos top_pos;
    std::array<LayerPick, 4> layers;   // from the top down; the last box holds the whole board
};

// Screen pixel (x, y); tests the layers from the top down, each within its box.
Pick pick_at(const Board& b, const PickGeometry& g, int x, int y);

}  // namespace qv
