// rules.h: the free-tile rule, matching, selection, refusals and undo.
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

enum RefusalKind : int { REFUSE_NOT_FREE = 0, REFUSE_NO_MATCH = 1, REFUSE_NO_TILE = 2 };

int is_blocked(int col, int row, int layer);
int tiles_match(TileCode a, TileCode b);
void select_tile(int col, int row, int layer);
void select_at_cursor();
void show_refusal(int kind);
void wait_key_or_click();
int undo_move();

}  // namespace qv
