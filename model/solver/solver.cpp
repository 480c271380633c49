// solver.cpp: the two searches taking turns, each with a growing share of the allowance, and the entries.
#include "model/solver.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "model/rules.h"
#include "model/solver/move_search.h"
#include "model/solver/partner_search.h"
#include "model/solver/solve.h"

namespace qv {

namespace solver {

namespace {

SolveDeck build_game_deck()
{
    SolveDeck d{};
    for (int code = 0; code < TILE_KINDS; ++code) {
        int first = 0;
        while (!tiles_match(static_cast<TileCode>(first), static_cast<TileCode>(code))) ++first;
        d.kind_of_code[code] = static_cast<int8_t>(first);
    }
    return d;
}

struct Solver {
    Puzzle pz;
    MoveSearch moves{pz};
    PartnerSearch partners{pz};
    std::array<int16_t, N> order, partner_of;   // the search over partners' win
    int round = 0;
    uint64_t allowance = 2000;

    bool read(const Board& b, const SolveDeck& kinds_of);
    SolveOutcome by_moves_until(uint64_t limit);
    SolveOutcome by_partners_until(uint64_t limit);
    SolveOutcome in_turn(uint64_t budget, uint64_t by_moves);
    std::vector<SolvedPair> partners_in_order() const;
};

// False for a tile off the layout, a code the deck has not, or more than eight of a kind.
bool Solver::read(const Board& b, const SolveDeck& kinds_of)
{
    const Geometry& g = geometry();
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        TileCode code = b.cells[cell];
        if (code == NO_TILE) continue;
        int16_t t = g.tile_at[cell];
        const int c = code < 0 || code >= TILE_KINDS ? -1 : kinds_of.kind_of_code[code];
        if (t == NONE || c < 0 || c >= KINDS) return false;
        if (pz.member_count[c] == MOST_OF_A_KIND) return false;
        pz.present.add(t);
        pz.kind_of[t] = static_cast<int8_t>(c);
        pz.place_in_kind[t] = pz.member_count[c];
        pz.members[c][pz.member_count[c]++] = t;
        pz.kind_tiles[c].add(t);
    }
    pz.find_waits();
    return true;
}

// Restarts with a growing allowance and a shaken order: a line of play gone wrong early costs only its
// allowance, and what was found lost stays known.
SolveOutcome Solver::by_moves_until(uint64_t limit)
{
    for (; pz.work() < limit; ++round) {
        pz.budget = std::min(limit, pz.work() + allowance);
        pz.out_of_budget = false;
        moves.test_splits_every = round == 0 ? MoveSearch::FIRST_ROUND_TESTS_SPLITS_EVERY : MoveSearch::TEST_SPLITS_EVERY;
        moves.shake = round == 0 ? 0 : 127;   // outweighs up to seven points of freeing: wins hide off the greedy line
        moves.noise_state = static_cast<uint64_t>(round) * 0x9E3779B97F4A7C15ull;
        if (moves.search(MoveSearch::Bans{})) return SolveOutcome::solved;
        if (!pz.out_of_budget) return SolveOutcome::no_solution;
        allowance = allowance * 13 / 10;   // 30 % a round: many rounds, as a win mostly needs only a new start
    }
    return SolveOutcome::undecided;
}

SolveOutcome Solver::by_partners_until(uint64_t limit)
{
    std::array<int16_t, N> partner;
    std::array<uint8_t, N> may_pair{};
    partner.fill(NONE);
    for (int c : pz.kinds) partners.may_pair_among_open(partner, may_pair, c);
    pz.budget = limit;
    pz.out_of_budget = false;
    Kinds why = 0;
    if (partners.pair_up(partner, may_pair, PartnerSearch::Known{}, order, partner_of, why)) return SolveOutcome::solved;
    return pz.out_of_budget ? SolveOutcome::undecided : SolveOutcome::no_solution;
}

// The search over moves finds most wins soonest, the search over partners most proofs: each in turn, with
// a growing share. A win by the search over moves leaves its line in `moves.path`.
SolveOutcome Solver::in_turn(uint64_t budget, uint64_t by_moves)
{
    SolveOutcome outcome = SolveOutcome::undecided;
    for (uint64_t share = by_moves; outcome == SolveOutcome::undecided && pz.work() < budget; share *= 4) {
        if (share > 0) {
            outcome = by_moves_until(std::min(budget, pz.work() + share));
            if (outcome != SolveOutcome::undecided) break;
        }
        while (!moves.path.empty()) moves.put_back();
        outcome = by_partners_until(share == 0 ? budget : std::min(budget, pz.work() + 2 * share));
    }
    return outcome;
}

// The search over partners' win: the clearing took each pair of partners in one step.
std::vector<SolvedPair> Solver::partners_in_order() const
{
    std::vector<std::pair<int16_t, int16_t>> by_step;
    for (int t = 0; t < N; ++t)
        if (pz.present.has(t) && partner_of[t] > t) by_step.emplace_back(order[t], static_cast<int16_t>(t));
    std::sort(by_step.begin(), by_step.end());
    std::vector<SolvedPair> pairs;
    for (auto [step, t] : by_step) pairs.push_back({layout_table[t], layout_table[partner_of[t]]});
    return pairs;
}

}  // namespace

SolveRun solve(const Board& b, uint64_t budget, uint64_t by_moves, const SolveDeck& kinds_of, LostTable* lost)
{
    auto s = std::make_unique<Solver>();
    Puzzle& pz = s->pz;
    pz.budget = budget;
    if (!s->read(b, kinds_of)) return {{SolveOutcome::not_a_board, {}, 0}, 0};
    for (int c = 0; c < KINDS; ++c) {
        if (pz.member_count[c] % 2 != 0) return {{SolveOutcome::no_solution, {}, 0}, 0};
        if (pz.member_count[c] > 0) pz.kinds.push_back(c);
    }
    if (lost) std::swap(s->moves.lost, *lost);
    const TileSet board = pz.present;
    const SolveOutcome outcome = s->in_turn(budget, by_moves);
    SolveRun run{{outcome, {}, pz.positions}, pz.work()};
    if (outcome == SolveOutcome::solved && !s->moves.path.empty()) {
        for (auto [x, y] : s->moves.path) run.result.pairs.push_back({layout_table[x], layout_table[y]});
    } else if (outcome == SolveOutcome::solved) {
        run.result.pairs = s->partners_in_order();
    }
    if (lost) {
        if (outcome == SolveOutcome::no_solution) s->moves.lost.add(board);
        std::swap(s->moves.lost, *lost);
    }
    return run;
}

}  // namespace solver

const SolveDeck& game_deck()
{
    static const SolveDeck d = solver::build_game_deck();
    return d;
}

SolveResult solve_board(const Board& b, uint64_t budget) { return solver::solve(b, budget, SOLVE_BY_MOVES, game_deck()).result; }

SolveResult solve_board_by_partners(const Board& b, uint64_t budget) { return solver::solve(b, budget, 0, game_deck()).result; }

SolveResult solve_board_by_moves(const Board& b, uint64_t budget) { return solver::solve(b, budget, budget, game_deck()).result; }

SolveResult solve_board_with_deck(const Board& b, const SolveDeck& kinds_of, uint64_t budget, uint64_t by_moves)
{
    return solver::solve(b, budget, by_moves, kinds_of).result;
}

}  // namespace qv
