// picking.h: which cell of a board a point of the play screen chooses.
#pragma once

#include "model/board.h"

namespace qv {

enum PickKind : int { PICK_TILE, PICK_PREVIEW, PICK_NOTHING };

struct Pick {
    PickKind kind;
    TilePos pos;   // meaningful for PICK_TILE
};

// Screen pixel (x, y); tests the layers from the top down, each within its box.
Pick pick_at(const Board& b, int x, int y);

}  // namespace qv
