// winscript.cpp: writes a script that plays a whole game to the win with the keyboard cursor and leaves,
// for the runner's figure of a whole scripted game. The first clock from 1000 whose deal a small
// depth-first search clears is the one played.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"

namespace {

using qv::NO_TILE;
using qv::TilePos;
using Move = std::pair<TilePos, TilePos>;

bool solve(int left, std::vector<Move>& moves, long& budget)
{
    if (left == 0) return true;
    if (--budget < 0) return false;
    std::vector<TilePos> open;
    for (TilePos p : qv::layout_table)
        if (qv::board.at(p) != NO_TILE && !qv::is_blocked(p.col, p.row, p.layer)) open.push_back(p);
    for (size_t i = 0; i < open.size(); ++i)
        for (size_t j = i + 1; j < open.size(); ++j) {
            const TilePos a = open[i], b = open[j];
            const qv::TileCode ca = qv::board.at(a), cb = qv::board.at(b);
            if (!qv::tiles_match(ca, cb)) continue;
            qv::board.at(a) = NO_TILE, qv::board.at(b) = NO_TILE;
            moves.push_back({a, b});
            if (solve(left - 2, moves, budget)) return true;
            moves.pop_back();
            qv::board.at(a) = ca, qv::board.at(b) = cb;
            if (budget < 0) return false;
        }
    return false;
}

std::string steps(int& col, int& row, TilePos to)
{
    std::string s;
    for (; col < to.col; ++col) s += "key Right\n";
    for (; col > to.col; --col) s += "key Left\n";
    for (; row < to.row; ++row) s += "key Down\n";
    for (; row > to.row; --row) s += "key Up\n";
    return s + "key Enter\n";
}

}  // namespace

int main()
{
    for (int clock = 1000; clock < 1200; ++clock) {
        qv::deck = qv::builtin_deck;   // as the program starts: the deck in its first order
        qv::seed_random(static_cast<uint16_t>(clock & 0xFFFF));
        qv::prepare_deck();
        qv::deal_bottom_up();
        std::vector<Move> moves;
        long budget = 20000;
        if (!solve(qv::TILE_COUNT, moves, budget)) continue;
        std::string script = "mouse none\nclock " + std::to_string(clock) + "\n";
        int col = 0, row = 0;
        for (auto [a, b] : moves) {
            script += steps(col, row, a);   // two statements: each walk starts where the last one ended
            script += steps(col, row, b);
        }
        script += "wait 50\nkey Esc\nkey Enter\n";   // the win shown, then leave
        std::fputs(script.c_str(), stdout);
        return 0;
    }
    std::fputs("no deal solved\n", stderr);
    return 1;
}
