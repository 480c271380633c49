// solver.h: a search for a sequence of pairs that clears a board, or the proof that none does.
//
// The words of the solver, each for one idea (model/solver/):
// - tile: one of the layout's 144 places, by its index in the layout; a tile lies (is on the board) or is gone.
// - kind: the tiles that match each other, numbered by the lowest code among them (the game's four seasons
//   are one kind, and its four flowers another). A tile's place in its kind numbers it among them.
// - partner: the tile a tile goes with when they are taken; a tile with none yet is open. A pairing gives
//   partners to the tiles of some kinds; `may_pair` holds, for an open tile, the tiles it may still go with.
// - split: one of the three ways four tiles of a kind go in two pairs; the search over moves bans them.
// - the loose clearing: tiles taken as loosely as any real game could take them, a tile with a partner with
//   it, an open tile alone once a tile it may go with is free or gone; tiles left prove a loss.
// - lost: a position the search over moves showed has no win; refuted: a pairing the search over partners
//   showed clears nothing, with its reason, the kinds whose partners it cannot keep.
// - the budget (a search's allowance): the work it may do, positions looked at plus loose clearings run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/board.h"

namespace qv {

enum class SolveOutcome : uint8_t {
    solved,        // `pairs` clears the board
    no_solution,   // the whole search found none
    undecided,     // the budget ran out first
    not_a_board,   // a tile off the layout, a code the deck has not, or more than eight of a kind
};

struct SolvedPair {
    TilePos first, second;
};

struct SolveResult {
    SolveOutcome outcome;
    std::vector<SolvedPair> pairs;   // in playing order when solved
    uint64_t positions;              // positions the search looked at
};

// A deck as the solver sees it: for each code, the lowest code it matches, or -1 for a code the deck has not.
struct SolveDeck {
    std::array<int8_t, TILE_KINDS> kind_of_code;
};
const SolveDeck& game_deck();   // the game's own, by its matching rule

// The search's allowance, counted in positions looked at and loose clearings run: a search that uses it
// all takes about 1.5 s, and every first deal of either generator is decided within it.
constexpr uint64_t SOLVE_BUDGET = 1'200'000;

// The allowance of the check after each pair a player takes (find_losing_moves) and of a hint: one that
// uses it all takes about 0.2 s natively and about 0.65 s in the browser's worker. Games of the first thousand
// deals played at random never ran out of it (docs/solver.md).
constexpr uint64_t COACH_BUDGET = 200'000;

// The search over moves' first share of it; the search over partners takes twice as much, then each four times more.
constexpr uint64_t SOLVE_BY_MOVES = 10'000;

// Looks at the tiles of b as they lie (any part of a deal may be gone); b is not changed.
SolveResult solve_board(const Board& b, uint64_t budget = SOLVE_BUDGET);
// Each search alone, for checking one against the other.
SolveResult solve_board_by_partners(const Board& b, uint64_t budget = SOLVE_BUDGET);
SolveResult solve_board_by_moves(const Board& b, uint64_t budget = SOLVE_BUDGET);
// Any of them for a board of another deck: `by_moves` 0 for the search over partners alone, `budget` for
// the search over moves alone.
SolveResult solve_board_with_deck(const Board& b, const SolveDeck& kinds_of, uint64_t budget = SOLVE_BUDGET,
                                  uint64_t by_moves = SOLVE_BY_MOVES);

// A game in progress (model/solver/live_game.cpp). `positions` counts those of every search asked; all of
// them share the one budget.
//
// solved: `pair` is free and matching and the board without it can still be cleared (on an empty board there
// is none: both tiles are NO_PLACE); no_solution: the board as it lies cannot be cleared; undecided: the budget
// ran out; not_a_board as for solve_board.
struct HintResult {
    SolveOutcome outcome;
    SolvedPair pair;
    uint64_t positions;
};
constexpr TilePos NO_PLACE{-1, -1, -1};
HintResult hint_pair(const Board& live, uint64_t budget = SOLVE_BUDGET);

// For a game played from `start` by the pairs `played` (in order): solved = the live board can still be
// cleared (moves_back 0); no_solution = it cannot, and `moves_back` = K >= 1 is the fewest pairs to take back
// so that the board can be cleared again, or 0 when not even `start` can be cleared; undecided = the budget
// ran out; not_a_board = `start` is none, or a pair of `played` was not free and matching when played.
struct LossResult {
    SolveOutcome outcome;
    int moves_back;
    uint64_t positions;
};
LossResult find_losing_moves(const Board& start, const std::vector<SolvedPair>& played, uint64_t budget = SOLVE_BUDGET);

}  // namespace qv
