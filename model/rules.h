// rules.h: the free-tile rule, matching, taking a pair off the board with its undo record, and undo.
#pragma once

#include <array>
#include <cstdint>

#include "model/board.h"

namespace qv {

struct UndoRecord {
    int16_t second_code, second_col, second_row, second_layer;
    int16_t first_code, first_col, first_row, first_layer;
};
constexpr int UNDO_CAPACITY = 72;
extern std::array<UndoRecord, UNDO_CAPACITY> undo_list;
extern int16_t undo_count;

// 1 when the tile in that cell of b may not be taken; the cell must hold a tile.
int is_blocked(const Board& b, int col, int row, int layer);
int is_blocked(int col, int row, int layer);   // on the live board
int tiles_match(TileCode a, TileCode b);
// Takes the pair off the live board, lowers tiles_left and appends its undo record;
// `second` is the tile picked last. Both must hold matching free tiles.
void remove_pair(TilePos first, TilePos second);
int undo_move();

}  // namespace qv
