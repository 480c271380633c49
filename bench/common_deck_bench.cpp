// common_deck_bench.cpp: the solver on fully random deals of the common deck, with the share that has no solution
// (QV_COMMON_DEALS deals from a fixed seed, 2,000 unless set).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "bench/solve_tally.h"
#include "model/board.h"
#include "model/solver.h"
#include "tests/support/common_deck.h"

namespace {

constexpr uint64_t COMMON_DEALS_SEED = 2027;

int deal_count()
{
    const char* v = std::getenv("QV_COMMON_DEALS");
    const int n = v ? std::atoi(v) : 2000;
    return n < 1 ? 2000 : n;
}

void solve_common_deals(benchmark::State& state)
{
    const int deals = deal_count();
    for (auto _ : state) {
        qvtest::DealRandom rng{COMMON_DEALS_SEED};
        qvbench::SolveTally tally;
        for (int d = 0; d < deals; ++d) {
            const qv::Board b = qvtest::common_deal(rng);
            tally.add(d, [&] { return qv::solve_board_with_deck(b, qvtest::common_deck()); });
        }
        // The share without solution, with its 95 % interval (Wilson's, sound near 0 as well).
        const double n = deals, p = tally.lost / n, z = 1.959964;
        const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
        const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
        tally.report(state, "slowest_deal");
        state.counters["lost_pct"] = 100 * p;
        state.counters["lost_pct_low"] = 100 * (centre - half);
        state.counters["lost_pct_high"] = 100 * (centre + half);
    }
}

BENCHMARK(solve_common_deals)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
