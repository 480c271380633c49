// solver.h: a search for a sequence of pairs that clears a board, or the proof that none does.
#pragma once

#include <cstdint>
#include <vector>

#include "model/board.h"

namespace qv {

enum class SolveOutcome : uint8_t {
    solved,        // `pairs` clears the board
    no_solution,   // the whole search found none
    undecided,     // the budget ran out first
    not_a_board,   // a tile off the layout, or a code outside 0..44
};

struct SolvedPair {
    TilePos first, second;
};

struct SolveResult {
    SolveOutcome outcome;
    std::vector<SolvedPair> pairs;   // in playing order when solved
    uint64_t positions;              // positions the search looked at
};

// The search's allowance, counted in positions looked at and loose clearings run: a search that uses it
// all takes about 1.5 s, and every first deal of either generator is decided within it.
constexpr uint64_t SOLVE_BUDGET = 1'200'000;

// The search over moves' first share of it; the search over partners takes twice as much, then each four times more.
constexpr uint64_t SOLVE_BY_MOVES = 10'000;

// Looks at the tiles of b as they lie (any part of a deal may be gone); b is not changed.
SolveResult solve_board(const Board& b, uint64_t budget = SOLVE_BUDGET);
// Each search alone, for checking one against the other.
SolveResult solve_board_by_partners(const Board& b, uint64_t budget = SOLVE_BUDGET);
SolveResult solve_board_by_moves(const Board& b, uint64_t budget = SOLVE_BUDGET);

}  // namespace qv
