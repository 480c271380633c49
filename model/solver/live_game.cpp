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
    // A board after a lost one is lost too: so back from the live board 1, 2, 3, 4, 8, 16 ... pairs until
    // one clears (most games are lost by their last pair), then halve the gap between it and the nearest
    // lost one. All the boards are of one game, so the positions one search showed lost, the board it
    // began from among them, are known to every later one.
    solver::LostTable lost;
    LossResult r{SolveOutcome::no_solution, 0, 0};
    uint64_t work = 0;
    auto ask = [&](int back) {
        const solver::SolveRun s = solver::solve(boards[boards.size() - 1 - static_cast<size_t>(back)],
                                                 budget - std::min(budget, work), SOLVE_BY_MOVES, game_deck(), &lost);
        r.positions += s.result.positions;
        work += s.work;
        return s.result.outcome;
    };
    const int most = static_cast<int>(played.size());
    SolveOutcome o = ask(0);
    if (o != SolveOutcome::no_solution) {
        r.outcome = o;
        return r;
    }
    int lost_at = 0, clears_at = std::min(1, most);   // pairs back: a board known lost, the one to ask
    while (clears_at > lost_at && (o = ask(clears_at)) == SolveOutcome::no_solution) {
        lost_at = clears_at;
        clears_at = std::min(clears_at < 4 ? clears_at + 1 : 2 * clears_at, most);
    }
    if (o == SolveOutcome::undecided) r.outcome = o;
    if (clears_at == lost_at || o == SolveOutcome::undecided) return r;   // not even the start clears, or cannot say
    while (clears_at - lost_at > 1) {
        const int mid = lost_at + (clears_at - lost_at) / 2;
        o = ask(mid);
        if (o == SolveOutcome::undecided) return {SolveOutcome::undecided, 0, r.positions};
        (o == SolveOutcome::solved ? clears_at : lost_at) = mid;
    }
    r.moves_back = clears_at;
    return r;
}

}  // namespace qv
