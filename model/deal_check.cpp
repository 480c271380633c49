// deal_check.cpp: whether a board, a record or an undo list read from a file could belong to a real game.
#include "model/deal_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qv {

namespace {

std::array<bool, CELL_COUNT> build_layout_mask()
{
    std::array<bool, CELL_COUNT> mask{};
    for (const TilePos& p : layout_table) mask[static_cast<std::size_t>(cell_index(p.col, p.row, p.layer))] = true;
    return mask;
}

using KindCounts = std::array<int16_t, TILE_KINDS>;

KindCounts count_kinds(const std::array<TileCode, TILE_COUNT>& tiles)
{
    KindCounts n{};
    for (TileCode c : tiles) ++n[static_cast<std::size_t>(c)];
    return n;
}

// The layout and the deck are constant-initialised in their own file, so these may read them at start-up.
const std::array<bool, CELL_COUNT> layout_mask = build_layout_mask();
const KindCounts deck_kinds = count_kinds(builtin_deck);

// Every cell is empty or a tile code; layout cells must hold a tile when `kinds` is given (the
// tiles of each kind counted there), others never do.
bool cells_fit(const Board& b, KindCounts* kinds)
{
    for (std::size_t i = 0; i < CELL_COUNT; ++i) {
        const TileCode c = b.cells[i];
        if (c == NO_TILE) {
            if (kinds && layout_mask[i]) return false;
        } else if (!layout_mask[i] || !is_tile_code(c)) {
            return false;
        } else if (kinds) {
            ++(*kinds)[static_cast<std::size_t>(c)];
        }
    }
    return true;
}

}  // namespace

bool is_layout_position(int col, int row, int layer)
{
    if (col < 0 || col >= COLS || row < 0 || row >= ROWS || layer < 0 || layer >= LAYERS) return false;
    return layout_mask[static_cast<std::size_t>(cell_index(col, row, layer))];
}

bool is_complete_deal(const Board& b)
{
    // Every position holds a tile; they must also be the deck's tiles, or no deal made the board.
    KindCounts kinds{};
    return cells_fit(b, &kinds) && kinds == deck_kinds;
}

namespace {

// The record form of an empty cell off the layout: both bytes 0xFF. Byte for byte over the record,
// 0xFF where a cell off the layout lies and 0 on the layout, read as 64-bit words.
std::array<uint64_t, BOARD_RECORD_SIZE / 8> build_empty_mask()
{
    std::array<uint8_t, BOARD_RECORD_SIZE> bytes{};
    for (std::size_t i = 0; i < CELL_COUNT; ++i)
        if (!layout_mask[i]) bytes[2 * i] = bytes[2 * i + 1] = 0xFF;
    std::array<uint64_t, BOARD_RECORD_SIZE / 8> mask{};
    std::memcpy(mask.data(), bytes.data(), bytes.size());
    return mask;
}

const std::array<uint64_t, BOARD_RECORD_SIZE / 8> empty_mask = build_empty_mask();

// The layout's cells in cell order, so a record's tiles are read without walking the empty cells.
std::array<uint16_t, TILE_COUNT> build_layout_cells()
{
    std::array<uint16_t, TILE_COUNT> cells{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < CELL_COUNT; ++i)
        if (layout_mask[i]) cells[n++] = static_cast<uint16_t>(i);
    return cells;
}

const std::array<uint16_t, TILE_COUNT> layout_cells = build_layout_cells();

}  // namespace

bool is_complete_deal(const BoardRecord& r) { return is_complete_deal(r.data()); }

// Read straight from the record's bytes: a merge checks every record of two whole databases.
bool is_complete_deal(const uint8_t* r)
{
    static_assert(BOARD_RECORD_SIZE % 8 == 0 && TILE_COUNT == 144);
    uint64_t off_layout = 0;   // any bit missing from the 0xFF bytes of the cells off the layout
    for (std::size_t k = 0; k < empty_mask.size(); ++k) {
        uint64_t w;
        std::memcpy(&w, r + 8 * k, 8);
        off_layout |= (w & empty_mask[k]) ^ empty_mask[k];
    }
    if (off_layout != 0) return false;
    KindCounts kinds{};
    for (const uint16_t i : layout_cells) {
        const unsigned code = r[2u * i] | static_cast<unsigned>(r[2u * i + 1]) << 8;
        if (code >= static_cast<unsigned>(TILE_KINDS)) return false;   // also NO_TILE, read as 0xFFFF
        ++kinds[code];
    }
    return kinds == deck_kinds;
}

bool is_live_board(const Board& b) { return cells_fit(b, nullptr); }

bool is_undo_record(const UndoRecord& r)
{
    return is_tile_code(r.second_code) && is_tile_code(r.first_code) &&
           is_layout_position(r.second_col, r.second_row, r.second_layer) &&
           is_layout_position(r.first_col, r.first_row, r.first_layer);
}

bool is_undo_list(const std::array<UndoRecord, UNDO_CAPACITY>& list, int count)
{
    if (count < 0 || count > UNDO_CAPACITY) return false;
    for (int i = 0; i < count; ++i)
        if (!is_undo_record(list[static_cast<std::size_t>(i)])) return false;
    return true;
}

bool undo_list_fits(const Board& live, const std::array<UndoRecord, UNDO_CAPACITY>& list, int count)
{
    if (!is_undo_list(list, count)) return false;
    Board b = live;
    for (int i = count - 1; i >= 0; --i) {
        const UndoRecord& r = list[static_cast<std::size_t>(i)];
        TileCode& second = b.at(r.second_col, r.second_row, r.second_layer);
        TileCode& first = b.at(r.first_col, r.first_row, r.first_layer);
        if (&second == &first || second != NO_TILE || first != NO_TILE) return false;
        second = r.second_code;
        first = r.first_code;
    }
    return true;
}

bool comes_from_start(const Board& start, const Board& live)
{
    std::array<int16_t, TILE_KINDS> gone{};   // tiles taken, by class
    for (std::size_t i = 0; i < CELL_COUNT; ++i) {
        const TileCode was = start.cells[i], now = live.cells[i];
        if (now == was) continue;
        if (now != NO_TILE || !is_tile_code(was)) return false;   // a tile changed, or one came from nowhere
        ++gone[static_cast<std::size_t>(match_class(was))];
    }
    return std::all_of(gone.begin(), gone.end(), [](int16_t n) { return n % 2 == 0; });
}

}  // namespace qv
