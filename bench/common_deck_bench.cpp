// common_deck_bench.cpp: the solver on fully random deals of the common deck, with the share that has no solution
// (QV_COMMON_DEALS deals from a fixed seed, 2,000 unless set).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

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
        int solved = 0, lost = 0, undecided = 0, slowest_deal = 0;
        double total = 0, slowest = 0;
        for (int d = 0; d < deals; ++d) {
            const qv::Board b = qvtest::common_deal(rng);
            auto start = std::chrono::steady_clock::now();
            qv::SolveResult r = qv::solve_board_with_deck(b, qvtest::common_deck());
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            total += ms;
            if (ms > slowest) slowest = ms, slowest_deal = d;
            solved += r.outcome == qv::SolveOutcome::solved;
            lost += r.outcome == qv::SolveOutcome::no_solution;
            undecided += r.outcome == qv::SolveOutcome::undecided;
        }
        // The share without solution, with its 95 % interval (Wilson's, sound near 0 as well).
        const double n = deals, p = lost / n, z = 1.959964;
        const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
        const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
        state.counters["solved"] = solved;
        state.counters["no_solution"] = lost;
        state.counters["undecided"] = undecided;
        state.counters["mean_ms"] = total / deals;
        state.counters["slowest_ms"] = slowest;
        state.counters["slowest_deal"] = slowest_deal;
        state.counters["lost_pct"] = 100 * p;
        state.counters["lost_pct_low"] = 100 * (centre - half);
        state.counters["lost_pct_high"] = 100 * (centre + half);
    }
}

BENCHMARK(solve_common_deals)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
