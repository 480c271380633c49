// board.cpp: the live board, the standard layout, the deck, the counters and the board record.
#include "model/board.h"

namespace qv {

namespace {

// Both column ends are inclusive: {0, 0, 1, 12} stands for 12 positions.
struct RowRun {
    int16_t layer, row, first_col, last_col;
};

// The layout, bottom layer first, each layer row by row, each row left to right.
constexpr std::array<RowRun, 20> layout_runs{{
    {0, 0, 1, 12}, {0, 1, 3, 10}, {0, 2, 2, 11}, {0, 3, 0, 14},
    {0, 4, 1, 12}, {0, 5, 2, 11}, {0, 6, 3, 10}, {0, 7, 1, 12},
    {1, 1, 4, 9}, {1, 2, 4, 9}, {1, 3, 4, 9}, {1, 4, 4, 9}, {1, 5, 4, 9}, {1, 6, 4, 9},
    {2, 2, 5, 8}, {2, 3, 5, 8}, {2, 4, 5, 8}, {2, 5, 5, 8},
    {3, 3, 6, 7}, {3, 4, 6, 7},
}};

// The runs and the top tile fill the layout exactly.
constexpr int layout_positions()
{
    int n = 1;
    for (const RowRun& r : layout_runs) n += r.last_col - r.first_col + 1;
    return n;
}
static_assert(layout_positions() == TILE_COUNT, "layout must hold 144 positions");

constexpr std::array<TilePos, TILE_COUNT> build_layout()
{
    std::array<TilePos, TILE_COUNT> t{};
    int n = 0;
    for (const RowRun& r : layout_runs)
        for (int16_t c = r.first_col; c <= r.last_col; ++c) t[n++] = TilePos{c, r.row, r.layer};
    t[n++] = TilePos{6, 3, 4};   // the single top tile
    return t;
}

struct CodeRun {
    int16_t first, last, copies;
};

// Code 2 is split between both ends, two copies each, so it too totals four.
constexpr std::array<CodeRun, 7> deck_runs{{
    {2, 2, 2}, {3, 17, 4}, {18, 25, 2}, {26, 34, 4}, {35, 44, 2}, {0, 1, 4}, {2, 2, 2},
}};

constexpr int deck_tiles()
{
    int n = 0;
    for (const CodeRun& r : deck_runs) n += (r.last - r.first + 1) * r.copies;
    return n;
}
static_assert(deck_tiles() == TILE_COUNT, "deck must hold 144 tiles");

constexpr std::array<TileCode, TILE_COUNT> build_deck()
{
    std::array<TileCode, TILE_COUNT> d{};
    int n = 0;
    for (const CodeRun& r : deck_runs)
        for (int16_t code = r.first; code <= r.last; ++code)
            for (int k = 0; k < r.copies; ++k) d[n++] = code;
    return d;
}

// Zeroed cells would not do, since 0 is a valid tile code.
constexpr Board empty_board()
{
    Board b{};
    b.cells.fill(NO_TILE);
    return b;
}

}  // namespace

constinit Board board = empty_board();
constexpr std::array<TilePos, TILE_COUNT> layout_table = build_layout();
std::array<TilePos, TILE_COUNT> working_layout = layout_table;
constexpr std::array<TileCode, TILE_COUNT> builtin_deck = build_deck();
// prepare_deck does not reset this, so each deal goes on mixing the order the last one left.
std::array<TileCode, TILE_COUNT> deck = builtin_deck;

int16_t tiles_left = -1;
int16_t cursor_col = 0, cursor_row = 0;
TileCode selected_code = NO_TILE;
TilePos selected_pos{0, 0, 0};

BoardRecord record_buffer{}, compare_buffer{};

// Climbs until the first empty layer: with layers 0 to 2 filled it returns 2, and with layer 1
// empty it returns 0.
int16_t top_layer_at(int col, int row)
{
    // Layer 0 is left out on purpose: callers test the cell at the result themselves.
    int16_t layer = 1;
    while (layer < LAYERS && board.at(col, row, layer) != NO_TILE) ++layer;
    return static_cast<int16_t>(layer - 1);
}

void board_to_record(const Board& b, BoardRecord& out)
{
    for (int i = 0; i < CELL_COUNT; ++i) {
        // Going through unsigned makes NO_TILE (-1) 0xFFFF, stored as the bytes FF FF.
        auto v = static_cast<uint16_t>(b.cells[i]);
        out[2 * i] = static_cast<uint8_t>(v & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
}

// Decodes without checking codes; is_complete_deal calls this first and then tests the resulting
// cells.
void record_to_board(const BoardRecord& in, Board& b)
{
    for (int i = 0; i < CELL_COUNT; ++i) {
        auto v = static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        b.cells[i] = static_cast<TileCode>(v);
    }
}

}  // namespace qv
