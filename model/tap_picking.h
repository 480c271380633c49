// tap_picking.h: which tile a finger's tap chooses: the free tile whose face lies nearest the touched point.
#pragma once

#include <cstdint>

#include "model/board.h"
#include "model/picking.h"

namespace qv {

// A tile's face on the screen, pixels inclusive at both ends.
struct FaceBox {
    int16_t x1, y1, x2, y2;
};
using FaceOf = FaceBox (*)(TilePos p);

// How far from the touched point a face may lie and still be meant, in 1/16 screen pixels across and
// down (the screen's pixels are not square on the player's screen, so the two differ).
struct TapReach {
    int32_t across16, down16;
};

// Screen pixel (x, y), taken at its centre. The free tile whose face is nearest, within reach (of two
// faces touched, where a higher tile covers the edge of one below, the one whose middle is nearer).
// With none within reach, on the preview box, or with a reach of zero: the exact pick, so that a
// blocked tile or an empty place is refused as a click's would be.
Pick pick_by_tap(const Board& b, const PickGeometry& g, int x, int y, TapReach reach, FaceOf face_of);

}  // namespace qv
