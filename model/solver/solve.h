// solve.h: the two searches in turn, for the entries of solver.cpp and live_game.cpp.
#pragma once

#include <cstdint>

#include "model/solver.h"
#include "model/solver/move_search.h"

namespace qv::solver {

struct SolveRun {
    SolveResult result;
    uint64_t work;   // counted against the budget: positions and loose clearings
};

// The search over moves first, within `by_moves` of the allowance; what it leaves undecided goes to the search
// over partners. `lost`, when given, holds positions already shown lost, by the same tiles with the same codes
// (a board of the same game), and gets those this search shows, the board itself among them.
SolveRun solve(const Board& b, uint64_t budget, uint64_t by_moves, const SolveDeck& kinds_of, LostTable* lost = nullptr);

}  // namespace qv::solver
