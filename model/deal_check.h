// deal_check.h: whether a board, a record or an undo list read from a file could belong to a real game.
#pragma once

#include <array>
#include <cstdint>

#include "model/board.h"
#include "model/rules.h"

namespace qv {

// 1 when (col, row, layer) is one of the 144 positions of the standard layout.
bool is_layout_position(int col, int row, int layer);

// A board as dealt: a tile on each of the 144 layout positions, NO_TILE everywhere else, and the
// tiles are the deck's: four or two of each kind, as builtin_deck holds them.
bool is_complete_deal(const Board& b);
bool is_complete_deal(const BoardRecord& r);
bool is_complete_deal(const uint8_t* record);   // the 1200 bytes of a record, where they lie

// A board in play: tiles only on layout positions, each a tile code; any number of them.
bool is_live_board(const Board& b);

// An undo record names two tile codes at layout positions.
bool is_undo_record(const UndoRecord& r);
// A count of 0..72, and every record below it an undo record; those beyond it are not looked at.
bool is_undo_list(const std::array<UndoRecord, UNDO_CAPACITY>& list, int count);

// An undo list that fits the live board: taken back from the last record, each pair goes onto two
// cells that are empty by then, so no undo ever covers a tile and tiles_left stays the tiles shown.
bool undo_list_fits(const Board& live, const std::array<UndoRecord, UNDO_CAPACITY>& list, int count);

// A live board that `start` leaves by removing matching pairs: every tile still there lies where
// `start` has that same tile, and the tiles gone pair off by their classes. The order of play is
// not looked at.
bool comes_from_start(const Board& start, const Board& live);

}  // namespace qv
