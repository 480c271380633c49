// solve_tally.h: the outcomes and times of the solver over many deals, for the benchmarks' counters.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "model/solver.h"

namespace qvbench {

struct SolveTally {
    int deals = 0, solved = 0, lost = 0, undecided = 0, slowest_deal = 0;
    double total_ms = 0, slowest_ms = 0;

    // Runs one solve, timed, and counts its outcome; `deal` names it when it is the slowest.
    template <typename Solve>
    qv::SolveResult add(int deal, Solve solve)
    {
        const auto start = std::chrono::steady_clock::now();
        qv::SolveResult r = solve();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++deals;
        total_ms += ms;
        if (ms > slowest_ms) slowest_ms = ms, slowest_deal = deal;
        solved += r.outcome == qv::SolveOutcome::solved;
        lost += r.outcome == qv::SolveOutcome::no_solution;
        undecided += r.outcome == qv::SolveOutcome::undecided;
        return r;
    }
    void report(benchmark::State& state, const char* slowest_name) const
    {
        state.counters["solved"] = solved;
        state.counters["no_solution"] = lost;
        state.counters["undecided"] = undecided;
        state.counters["mean_ms"] = total_ms / deals;
        state.counters["slowest_ms"] = slowest_ms;
        state.counters[slowest_name] = slowest_deal;
    }
};

}  // namespace qvbench
