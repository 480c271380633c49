// solver_bench.cpp: the solver over the first thousand deals of each generator, clock seeds 0 to 999
// (QV_SOLVE_DEALS=65536 takes every clock second a game can start at).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "bench/solve_tally.h"
#include "model/board.h"
#include "model/deal.h"
#include "model/solver.h"
#include "tests/support/scripted_win.h"

namespace {

// atoi turns text that is no number into 0, so such a value falls back to 1000 along with zero and
// negatives. Values above 65536 are cut to 65536: first_deal takes a 16-bit seed, and seed 65536
// would deal clock 0 again.
int deal_count()
{
    const char* v = std::getenv("QV_SOLVE_DEALS");
    const int n = v ? std::atoi(v) : 1000;
    return n < 1 ? 1000 : n > 65536 ? 65536 : n;
}

// The board a game started at that clock second deals first.
qv::Board first_deal(uint16_t seed, void (*generator)())
{
    // Each deal lands in the one global board; returning it by value keeps this deal when the next
    // seed overwrites it.
    qvtest::deal_for_clock(seed, generator);
    return qv::board;
}

// Whether the two tiles of a kind with only two lie in one column, one above the other: a deal with no
// solution known at once, as the lower can never be free while the upper lies.
bool two_of_a_kind_stacked(const qv::Board& b)
{
    std::array<int, qv::TILE_KINDS> count{};
    for (const qv::TilePos& p : qv::layout_table) ++count[qv::match_class(b.at(p))];
    for (const qv::TilePos& p : qv::layout_table) {
        const qv::TileCode kind = qv::match_class(b.at(p));
        if (count[kind] != 2) continue;
        for (int layer = p.layer + 1; layer < qv::LAYERS && b.at(p.col, p.row, layer) != qv::NO_TILE; ++layer)
            if (qv::match_class(b.at(p.col, p.row, layer)) == kind) return true;
    }
    return false;
}

void solve_deals(benchmark::State& state, void (*generator)())
{
    const int deals = deal_count();
    std::vector<qv::Board> boards;
    for (int s = 0; s < deals; ++s) boards.push_back(first_deal(static_cast<uint16_t>(s), generator));
    for (auto _ : state) {
        qvbench::SolveTally tally;
        int stacked = 0;
        uint64_t positions = 0;
        for (int s = 0; s < deals; ++s) {
            const qv::SolveResult r = tally.add(s, [&] { return qv::solve_board(boards[s]); });
            positions += r.positions;
            stacked += r.outcome == qv::SolveOutcome::no_solution && two_of_a_kind_stacked(boards[s]);
        }
        tally.report(state, "slowest_seed");
        state.counters["lost_at_once"] = stacked;
        state.counters["positions"] = static_cast<double>(positions);
    }
}

BENCHMARK_CAPTURE(solve_deals, bottom_up, qv::deal_bottom_up)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_deals, hard, qv::deal_shuffled)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
