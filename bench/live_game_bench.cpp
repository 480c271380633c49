// live_game_bench.cpp: the check after every pair a player takes, over games of the first thousand deals
// played by pairs drawn at random (QV_COACH_DEALS sets how many deals), and the count back to the losing pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "model/solver.h"
#include "tests/support/scripted_win.h"
#include "tests/support/solver_boards.h"

namespace {

int deal_count()
{
    const char* v = std::getenv("QV_COACH_DEALS");
    const int n = v ? std::atoi(v) : 1000;
    return n < 1 ? 1000 : n > 65536 ? 65536 : n;
}

double ms_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// One game: the deal at clock second `seed`, then a pair drawn at random from the free ones (the draws
// seeded by the deal) until none is left.
struct Game {
    qv::Board start;
    std::vector<qv::SolvedPair> played;
};
Game random_game(uint16_t seed)
{
    qvtest::deal_for_clock(seed, qv::deal_bottom_up);
    Game g{qv::board, {}};
    qv::Board b = g.start;
    std::mt19937 rng(seed);
    for (auto pairs = qvtest::free_pairs(b, qv::game_deck()); !pairs.empty(); pairs = qvtest::free_pairs(b, qv::game_deck())) {
        const auto [x, y] = pairs[rng() % pairs.size()];
        b.at(x) = b.at(y) = qv::NO_TILE;
        g.played.push_back({x, y});
    }
    return g;
}

std::vector<Game> games()
{
    std::vector<Game> out;
    for (int s = 0; s < deal_count(); ++s) out.push_back(random_game(static_cast<uint16_t>(s)));
    return out;
}

double at_fraction(std::vector<double> v, double f)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(f * static_cast<double>(v.size())))];
}

// After every pair the check asks whether the board can still be cleared, and how many pairs lost it;
// once it has said so it is quiet for the rest of the game, as the page is.
void coach_checks(benchmark::State& state, uint64_t budget)
{
    const std::vector<Game> all = games();
    for (auto _ : state) {
        std::vector<double> times;
        int undecided = 0, told = 0, one_back = 0, lost_from_start = 0;
        double k_sum = 0;
        for (const Game& g : all) {
            std::vector<qv::SolvedPair> played;
            for (const qv::SolvedPair& p : g.played) {
                played.push_back(p);
                const auto t = std::chrono::steady_clock::now();
                const qv::LossResult r = qv::find_losing_moves(g.start, played, budget);
                times.push_back(ms_since(t));
                undecided += r.outcome == qv::SolveOutcome::undecided;
                if (r.outcome != qv::SolveOutcome::no_solution) continue;
                ++told;
                lost_from_start += r.moves_back == 0;
                one_back += r.moves_back == 1;
                k_sum += r.moves_back;
                break;
            }
        }
        state.counters["checks"] = static_cast<double>(times.size());
        state.counters["median_ms"] = at_fraction(times, 0.5);
        state.counters["p99_ms"] = at_fraction(times, 0.99);
        state.counters["slowest_ms"] = at_fraction(times, 1.0);
        state.counters["undecided"] = undecided;
        state.counters["told_lost"] = told;
        state.counters["lost_from_start"] = lost_from_start;
        state.counters["one_back"] = one_back;
        state.counters["mean_back"] = told > lost_from_start ? k_sum / (told - lost_from_start) : 0;
    }
}

// The count back over a whole game played on long after its loss, as find_losing_moves makes it (each
// search after the first given the positions the ones before showed lost) and by a fresh search of every
// board on the way back.
int count_back_afresh(const Game& g)
{
    std::vector<qv::Board> boards{g.start};
    for (const qv::SolvedPair& p : g.played) {
        boards.push_back(boards.back());
        boards.back().at(p.first) = boards.back().at(p.second) = qv::NO_TILE;
    }
    for (int back = 0; back < static_cast<int>(boards.size()); ++back)
        if (qv::solve_board(boards[boards.size() - 1 - back]).outcome != qv::SolveOutcome::no_solution) return back;
    return 0;
}

void count_back(benchmark::State& state, bool afresh)
{
    const std::vector<Game> all = games();
    for (auto _ : state) {
        std::vector<double> times;
        double k_sum = 0;
        for (const Game& g : all) {
            const auto t = std::chrono::steady_clock::now();
            k_sum += afresh ? count_back_afresh(g) : qv::find_losing_moves(g.start, g.played).moves_back;
            times.push_back(ms_since(t));
        }
        state.counters["mean_back"] = k_sum / static_cast<double>(all.size());
        state.counters["median_ms"] = at_fraction(times, 0.5);
        state.counters["p99_ms"] = at_fraction(times, 0.99);
        state.counters["slowest_ms"] = at_fraction(times, 1.0);
    }
}

BENCHMARK_CAPTURE(count_back, sharing_what_is_lost, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(count_back, afresh, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coach_checks, coach_budget, qv::COACH_BUDGET)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(coach_checks, solve_budget, qv::SOLVE_BUDGET)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
