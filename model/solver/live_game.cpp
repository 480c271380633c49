// live_game.cpp: a game in progress: the pair to take next, and how many pairs back the board was lost.
#include <algorithm>

#include "model/rules.h"
#include "model/solver.h"
#include "model/solver/solve.h"

namespace qv {

namespace {

// Whether p holds a tile that is free on b.
bool free_on(const Board& b, const TilePos& p)
{
    return p.col >= 0 && p.col < COLS && p.row >= 0 && p.row < ROWS && p.layer >= 0 && p.layer < LAYERS &&
           b.at(p) != NO_TILE && !is_blocked(b, p.col, p.row, p.layer);
}

}  // namespace

HintResult hint_pair(const Board& live, uint64_t budget)
{
    // The first pair of a line that clears the board is free, matches, and leaves a board the rest clears.
    const SolveResult r = solve_board(live, budget);
    HintResult h{r.outcome, {NO_PLACE, NO_PLACE}, r.positions};
    if (r.outcome == SolveOutcome::solved && !r.pairs.empty()) h.pair = r.pairs.front();
    return h;
}

LossResult find_losing_moves(const Board& start, const std::vector<SolvedPair>& played, uint64_t budget)
{
    // The board after each pair played: boards[k] lies after the first k.
    std::vector<Board> boards{start};
    for (const SolvedPair& p : played) {
        Board b = boards.back();
        if (p.first == p.second || !free_on(b, p.first) || !free_on(b, p.second) || !tiles_match(b.at(p.first), b.at(p.second)))
            return {SolveOutcome::not_a_board, 0, 0};
        b.at(p.first) = NO_TILE;
        b.at(p.second) = NO_TILE;
        boards.push_back(b);
    }
    // Back from the live board one pair at a time. Every board on the way is the last one with a pair put
    // back, so the positions one search showed lost, the board it began from among them, are known to the next.
    solver::LostTable lost;
    LossResult r{SolveOutcome::no_solution, 0, 0};
    uint64_t work = 0;
    for (int back = 0; back < static_cast<int>(boards.size()); ++back) {
        const solver::SolveRun s = solver::solve(boards[boards.size() - 1 - back], budget - std::min(budget, work),
                                                 SOLVE_BY_MOVES, game_deck(), &lost);
        r.positions += s.result.positions;
        work += s.work;
        if (s.result.outcome == SolveOutcome::no_solution) continue;
        if (s.result.outcome == SolveOutcome::undecided) r.outcome = SolveOutcome::undecided;
        else if (back == 0) r.outcome = SolveOutcome::solved;
        else r.moves_back = back;
        return r;
    }
    return r;
}

}  // namespace qv
