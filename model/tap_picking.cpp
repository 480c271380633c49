// tap_picking.cpp: which tile a finger's tap chooses: the free tile whose face lies nearest the touched point.
#include "model/tap_picking.h"

#include "model/rules.h"

namespace qv {

namespace {

// How far the point p (1/16 pixels) lies outside the span of pixels lo..hi, in 1/16 pixels.
int64_t outside(int64_t p, int lo, int hi)
{
    const int64_t a = int64_t{lo} * 16, b = (int64_t{hi} + 1) * 16;
    return p < a ? a - p : p > b ? p - b : 0;
}

}  // namespace

Pick pick_by_tap(const Board& b, const PickGeometry& g, int x, int y, TapReach reach, FaceOf face_of)
{
    const Pick exact = pick_at(b, g, x, y);
    if (exact.kind == PICK_PREVIEW || reach.across16 <= 0 || reach.down16 <= 0) return exact;
    Pick p = exact;   // no free face within reach: what the mouse would pick, and its refusal
    // No reach needs to be wider than the screen; held there, the products below stay within 64 bits.
    constexpr int32_t widest = 320 * 16;
    reach = {reach.across16 < widest ? reach.across16 : widest, reach.down16 < widest ? reach.down16 : widest};
    const int64_t px = int64_t{x} * 16 + 8, py = int64_t{y} * 16 + 8;
    const int64_t rx2 = int64_t{reach.across16} * reach.across16, ry2 = int64_t{reach.down16} * reach.down16;
    // Distances are compared on the ellipse of the reach: (dx / rx)^2 + (dy / ry)^2, scaled by rx^2 ry^2.
    int64_t best = rx2 * ry2 + 1;   // within reach: on the ellipse or inside it
    int64_t best_middle = 0;
    for (int layer = 0; layer < LAYERS; ++layer)
        for (int col = 0; col < COLS; ++col)
            for (int row = 0; row < ROWS; ++row) {
                if (b.at(col, row, layer) == NO_TILE || is_blocked(b, col, row, layer)) continue;
                const FaceBox f = face_of({static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(layer)});
                const int64_t dx = outside(px, f.x1, f.x2), dy = outside(py, f.y1, f.y2);
                const int64_t d = dx * dx * ry2 + dy * dy * rx2;
                // A higher tile's picture covers the edge of the one beside it below: a finger on that edge
                // means either, the one whose middle is nearer more likely.
                const int64_t mx = px - (int64_t{f.x1} + f.x2 + 1) * 8, my = py - (int64_t{f.y1} + f.y2 + 1) * 8;
                const int64_t middle = mx * mx * ry2 + my * my * rx2;
                if (d < best || (d == best && middle < best_middle)) {
                    best = d;
                    best_middle = middle;
                    p = {PICK_TILE, {static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(layer)}};
                }
            }
    return p;
}

}  // namespace qv
