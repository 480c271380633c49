// geometry.cpp: the free-tile rule read off the game's own definition, once, as the solver's neighbours and masks.
#include "model/solver/geometry.h"

#include <algorithm>

#include "model/rules.h"

namespace qv::solver {

namespace {

int16_t tile_of(const Geometry& g, int col, int row, int layer)
{
    if (col < 0 || col >= COLS || row < 0 || row >= ROWS || layer < 0 || layer >= LAYERS) return NONE;
    return g.tile_at[cell_index(col, row, layer)];
}

// With every cell of the grid full but the one above, the fewest cells that still block tile t, by the
// rules' own test: none for an open side, one for a lone side tile, else one on each side. A cell the
// layout leaves empty is no tile, so a tile at a row's end keeps the one beside it.
void side_neighbours(const Geometry& g, int t, int16_t& l, int16_t& r)
{
    const TilePos& p = layout_table[t];
    Board b;
    b.cells.fill(0);
    if (p.layer + 1 < LAYERS) b.at(p.col, p.row, p.layer + 1) = NO_TILE;
    l = r = NONE;
    if (!is_blocked(b, p.col, p.row, p.layer)) return;
    // The rule only blocks more as cells fill, so emptying each cell it does not need leaves the fewest.
    const int own = cell_index(p.col, p.row, p.layer);
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        if (cell == own) continue;
        b.cells[cell] = NO_TILE;
        if (!is_blocked(b, p.col, p.row, p.layer)) b.cells[cell] = 0;
    }
    int found[2], n = 0;   // cells run by column first: left, then right
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        if (cell != own && b.cells[cell] != NO_TILE && n < 2) found[n++] = cell;
    l = g.tile_at[found[0]];
    r = g.tile_at[found[n - 1]];
}

Geometry build_geometry()
{
    Geometry g{};
    g.tile_at.fill(NONE);
    for (int t = 0; t < N; ++t) {
        const TilePos& p = layout_table[t];
        g.tile_at[cell_index(p.col, p.row, p.layer)] = static_cast<int16_t>(t);
    }
    for (int t = 0; t < N; ++t) {
        const TilePos& p = layout_table[t];
        g.up[t] = p.layer == 4 ? NONE : tile_of(g, p.col, p.row, p.layer + 1);
        side_neighbours(g, t, g.left[t], g.right[t]);
        for (int16_t n : {g.up[t], g.left[t], g.right[t]}) {
            if (n == NONE) continue;
            auto& list = g.dependants[n];
            auto end = list.begin() + g.dependant_count[n];
            if (std::find(list.begin(), end, t) == end) list[g.dependant_count[n]++] = static_cast<int16_t>(t);
            g.dependant_set[n].add(t);
        }
    }
    for (int t = 0; t < N; ++t) {
        auto bit = [](int16_t n) { return static_cast<uint8_t>(n == NONE ? NO_TILE_BIT : n); };
        g.up_bit[t] = bit(g.up[t]);
        g.left_bit[t] = bit(g.left[t]);
        g.right_bit[t] = bit(g.right[t]);
    }
    g.below_bit.fill(NO_TILE_BIT);
    for (int t = 0; t < N; ++t) {
        if (const int16_t u = g.up[t]; u != NONE) {
            g.below_bit[u] = static_cast<uint8_t>(t);
            int k = 0;
            while (k < g.up_shift_count && g.up_shifts[k].d != u - t) ++k;
            if (k == g.up_shift_count) g.up_shifts[g.up_shift_count++].d = static_cast<int16_t>(u - t);
            g.up_shifts[k].mask.add(t);
        }
        const int16_t l = g.left[t], r = g.right[t];
        if (l == NONE || r == NONE) continue;   // a side always open
        if (l == t - 1 && r == t + 1) {
            g.both_sides.add(t);
        } else if (l == r) {
            int k = 0;
            while (k < g.lone_side_count && !(g.lone_sides[k].by == l && g.lone_sides[k].word == t >> 6)) ++k;
            if (k == g.lone_side_count) g.lone_sides[g.lone_side_count++] = {static_cast<uint8_t>(l), static_cast<uint8_t>(t >> 6), 0};
            g.lone_sides[k].bits |= uint64_t{1} << (t & 63);
            g.lone_by.add(l);
        } else {
            g.odd_sides[g.odd_side_count++] = {static_cast<int16_t>(t), l, r};
        }
    }
    return g;
}

}  // namespace

const Geometry& geometry()
{
    static const Geometry g = build_geometry();
    return g;
}

}  // namespace qv::solver
