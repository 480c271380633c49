// rules.cpp: the free-tile rule, matching, taking a pair off the board with its undo record, and undo.
#include "model/rules.h"

#include <algorithm>

#include "model/options.h"

namespace qv {

std::array<UndoRecord, UNDO_CAPACITY> undo_list;
int16_t undo_count = 0;

namespace {

bool holds_tile(const Board& b, int col, int row, int layer) { return b.at(col, row, layer) != NO_TILE; }

bool on_grid(int col, int row, int layer)
{
    return col >= 0 && col < COLS && row >= 0 && row < ROWS && layer >= 0 && layer < LAYERS;
}

// A save file may bring a count outside the list; never write beyond it.
// A full list gives up its oldest pair so the newest can still be taken back.
UndoRecord& next_undo_slot()
{
    if (undo_count < 0) undo_count = 0;
    if (undo_count >= UNDO_CAPACITY) {
        std::move(undo_list.begin() + 1, undo_list.end(), undo_list.begin());
        undo_count = UNDO_CAPACITY - 1;
    }
    return undo_list[undo_count];
}

bool record_fits(const UndoRecord& r)
{
    return is_tile_code(r.second_code) && is_tile_code(r.first_code) &&
           on_grid(r.second_col, r.second_row, r.second_layer) && on_grid(r.first_col, r.first_row, r.first_layer);
}

}  // namespace

int is_blocked(const Board& b, int col, int row, int layer)
{
    if (layer == 4) return 0;
    if (holds_tile(b, col, row, layer + 1)) return 1;
    if (col == 0 || col == 14) return 0;
    if (col == 13) return holds_tile(b, 14, 3, 0);
    if ((col == 6 || col == 7) && (row == 3 || row == 4) && layer == 3) return holds_tile(b, 6, 3, 4);
    if (col == 1 && (row == 3 || row == 4)) return holds_tile(b, 0, 3, 0);
    if (col == 12 && (row == 3 || row == 4)) return holds_tile(b, 13, 3, 0);
    return holds_tile(b, col - 1, row, layer) && holds_tile(b, col + 1, row, layer);
}

int is_blocked(int col, int row, int layer) { return is_blocked(board, col, row, layer); }

int tiles_match(TileCode a, TileCode b)
{
    return match_class(a) == match_class(b);
}

void remove_pair(TilePos first, TilePos second)
{
    UndoRecord& r = next_undo_slot();
    r.second_code = board.at(second);
    r.second_col = second.col;
    r.second_row = second.row;
    r.second_layer = second.layer;
    r.first_code = board.at(first);
    r.first_col = first.col;
    r.first_row = first.row;
    r.first_layer = first.layer;
    ++undo_count;
    board.at(second) = NO_TILE;
    board.at(first) = NO_TILE;
    tiles_left = static_cast<int16_t>(tiles_left - 2);
}

int undo_move()
{
    if (undo_count < 1 || allow_undo == 0) return -1;
    int top = std::min<int>(undo_count, UNDO_CAPACITY) - 1;
    const UndoRecord& r = undo_list[top];
    if (!record_fits(r)) return -1;   // a damaged save must not write outside the board
    undo_count = static_cast<int16_t>(top);
    board.at(r.second_col, r.second_row, r.second_layer) = r.second_code;
    board.at(r.first_col, r.first_row, r.first_layer) = r.first_code;
    tiles_left = static_cast<int16_t>(tiles_left + 2);
    return 0;
}

}  // namespace qv
