// rules.cpp: rules
#include "model/rules.h"

// Placeholder until this file is written.
namespace qv {
std::array<UndoRecord, UNDO_CAPACITY> undo_list; int16_t undo_count = 0; int is_blocked(int, int, int) { return 0; } int tiles_match(TileCode, TileCode) { return 0; } void select_tile(int, int, int) {} void select_at_cursor() {} void show_refusal(int) {} void wait_key_or_click() {} int undo_move() { return -1; }
}  // namespace qv
