// play_screen.h: the places of the play screen that more than its drawing needs: the tile preview, the
// win picture, and what a click there picks.
#pragma once

#include "model/picking.h"
#include "model/tap_picking.h"
#include "view/board_render.h"

namespace qv {

constexpr ScreenPos PREVIEW_POS{260, 125};              // the chosen tile's picture
constexpr ScreenBox PREVIEW_BOX{259, 124, 280, 148};    // the picture and its frame
constexpr ScreenPos WIN_PICTURE_POS{135, 75};           // in the middle of the screen

// The inverse of tile_screen_pos, layer by layer. On layers 1 to 3 a cell takes the side band to the
// left of its picture and leaves the picture's rightmost 5 columns to the next; on layer 0 it is the
// picture itself, the three side tiles picked by their row as if they were not lowered.
constexpr PickGeometry PLAY_SCREEN_PICKS{
    PREVIEW_BOX,
    305, 184,
    {156, 61, 172, 80},
    {6, 3, 4},
    {{
        {3, {141, 55, 178, 98}, 15, 15},
        {2, {116, 37, 192, 126}, 10, 10},
        {1, {90, 19, 208, 155}, 5, 5},
        {0, {0, 0, 304, 183}, 5, 0},
    }},
};

// A tile's face, the picture without its side, for a finger's tap.
inline FaceBox tile_face(TilePos p)
{
    const ScreenPos o = tile_screen_pos(p.col, p.row, p.layer);
    return {o.x, o.y, static_cast<int16_t>(o.x + 19), static_cast<int16_t>(o.y + 22)};
}

}  // namespace qv
