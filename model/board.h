// board.h: tile codes and their kinds, the live board, the standard layout, the deck, the counters and the board record.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

using TileCode = int16_t;
constexpr TileCode NO_TILE = -1;

// The 45 tile kinds are codes 0..44. Their classes: the four seasons match each other, as do the four
// flowers; every other kind matches only itself.
constexpr int TILE_KINDS = 45;
constexpr TileCode FIRST_SEASON = 22, LAST_SEASON = 25, FIRST_FLOWER = 35, LAST_FLOWER = 38;
constexpr bool is_tile_code(int code) { return code >= 0 && code < TILE_KINDS; }
// The lowest code of a kind's class: two tiles match exactly when these are equal.
constexpr TileCode match_class(TileCode code)
{
    return code >= FIRST_SEASON && code <= LAST_SEASON   ? FIRST_SEASON
           : code >= FIRST_FLOWER && code <= LAST_FLOWER ? FIRST_FLOWER
                                                         : code;
}

struct TilePos {
    int16_t col, row, layer;
    friend bool operator==(const TilePos&, const TilePos&) = default;
};

constexpr int COLS = 15, ROWS = 8, LAYERS = 5;
constexpr int CELL_COUNT = COLS * ROWS * LAYERS;   // 600
constexpr int TILE_COUNT = 144;
constexpr int BOARD_RECORD_SIZE = CELL_COUNT * 2;  // 1200

constexpr int cell_index(int col, int row, int layer) { return col * 40 + row * 5 + layer; }

struct Board {
    std::array<TileCode, CELL_COUNT> cells;
    TileCode& at(int col, int row, int layer) { return cells[cell_index(col, row, layer)]; }
    TileCode at(int col, int row, int layer) const { return cells[cell_index(col, row, layer)]; }
    TileCode& at(TilePos p) { return at(p.col, p.row, p.layer); }
    TileCode at(TilePos p) const { return at(p.col, p.row, p.layer); }
};

using BoardRecord = std::array<uint8_t, BOARD_RECORD_SIZE>;

extern Board board;                                  // the live board
extern const std::array<TilePos, TILE_COUNT> layout_table;
extern std::array<TilePos, TILE_COUNT> working_layout;
extern std::array<TileCode, TILE_COUNT> deck;
extern const std::array<TileCode, TILE_COUNT> builtin_deck;   // the deck's order at start

extern int16_t tiles_left;                           // -1 until the first deal
extern int16_t cursor_col, cursor_row;
extern TileCode selected_code;
extern TilePos selected_pos;

extern BoardRecord record_buffer, compare_buffer;    // scratch records for the game files

int16_t top_layer_at(int col, int row);

// The 1200-byte file form: cells in array order, 16-bit little-endian.
void board_to_record(const Board& b, BoardRecord& out);
void record_to_board(const BoardRecord& in, Board& b);

}  // namespace qv
