// board.cpp: board model
#include "model/board.h"

// Placeholder until this file is written.
namespace qv {
Board board; const std::array<TilePos, TILE_COUNT> layout_table{}; std::array<TilePos, TILE_COUNT> working_layout; std::array<TileCode, TILE_COUNT> deck; const std::array<TileCode, TILE_COUNT> builtin_deck{};
int16_t tiles_left = -1, cursor_col = 0, cursor_row = 0; TileCode selected_code = NO_TILE; TilePos selected_pos; BoardRecord record_buffer, compare_buffer;
int16_t top_layer_at(int, int) { return 0; } void board_to_record(const Board&, BoardRecord&) {} void record_to_board(const BoardRecord&, Board&) {}
}  // namespace qv
