// scripted_win.h: for scripted wins: a clock's deal and a way through it, the cursor keys to a tile, a picture in a dump.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "res/sprites.h"

namespace qvtest {

using Move = std::pair<qv::TilePos, qv::TilePos>;

// As the program's start: the deck in its first order, the generator seeded from the clock.
inline void deal_for_clock(int clock, void (*generator)() = qv::deal_bottom_up)
{
    qv::deck = qv::builtin_deck;
    qv::seed_random(static_cast<uint16_t>(clock & 0xFFFF));
    qv::prepare_deck();
    generator();
}

// The places of the live board's free tiles, in the layout's order.
inline std::vector<qv::TilePos> free_tiles()
{
    std::vector<qv::TilePos> out;
    for (qv::TilePos p : qv::layout_table)
        if (qv::board.at(p) != qv::NO_TILE && !qv::is_blocked(p.col, p.row, p.layer)) out.push_back(p);
    return out;
}

// Depth-first over the free pairs of the live board, with a budget of positions; the board is left cleared on success.
inline bool solve(int left, std::vector<Move>& moves, long& budget)
{
    if (left == 0) return true;
    if (--budget < 0) return false;
    const std::vector<qv::TilePos> open = free_tiles();
    for (size_t i = 0; i < open.size(); ++i)
        for (size_t j = i + 1; j < open.size(); ++j) {
            const qv::TilePos a = open[i], b = open[j];
            const qv::TileCode ca = qv::board.at(a), cb = qv::board.at(b);
            if (!qv::tiles_match(ca, cb)) continue;
            qv::board.at(a) = qv::NO_TILE, qv::board.at(b) = qv::NO_TILE;
            moves.push_back({a, b});
            if (solve(left - 2, moves, budget)) return true;
            moves.pop_back();
            qv::board.at(a) = ca, qv::board.at(b) = cb;
            if (budget < 0) return false;
        }
    return false;
}

// The first clock in [from, to) whose deal solves within a small search, with its solution; -1 for none.
inline std::pair<int, std::vector<Move>> solvable_deal(int from, int to)
{
    for (int clock = from; clock < to; ++clock) {
        deal_for_clock(clock);
        std::vector<Move> moves;
        long budget = 20000;
        if (solve(qv::TILE_COUNT, moves, budget)) return {clock, moves};
    }
    return {-1, {}};
}

// The arrow keys that take the keyboard cursor from (col, row) to the tile's place, which becomes (col, row).
inline std::string cursor_to(int& col, int& row, qv::TilePos to)
{
    std::string s;
    for (; col < to.col; ++col) s += "key Right\n";
    for (; col > to.col; --col) s += "key Left\n";
    for (; row < to.row; ++row) s += "key Down\n";
    for (; row > to.row; --row) s += "key Up\n";
    return s;
}

// The picture at (x0, y0) of a 320 x 200 screen dump equals the sprite.
inline bool dump_shows(const std::string& dump, int x0, int y0, const qv::Sprite* s)
{
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            if (static_cast<uint8_t>(dump[static_cast<size_t>((y0 + y) * 320 + x0 + x)]) != s->pixels[y * s->width + x])
                return false;
    return true;
}

}  // namespace qvtest
