// deal_bench.cpp: the cost of a new game's deck mixing and deal, and of writing its current-game file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "model/board.h"
#include "model/deal.h"
#include "store/game_files.h"

namespace {

// A new game ends by writing the current-game file; keep it out of the working directory.
struct ScratchDir {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path path = std::filesystem::temp_directory_path() / "qv-bench-deal";
    ScratchDir()
    {
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
    }
    ~ScratchDir()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
};

// A blocked file name leaves only the dealing itself to measure.
void block_current_game_file() { std::filesystem::create_directory(qv::CURRENT_GAME_FILE); }

void new_game_with(benchmark::State& state, void (*generator)(), bool write_file)
{
    ScratchDir dir;
    if (!write_file) block_current_game_file();
    qv::deck = qv::builtin_deck;
    qv::seed_random(1234);
    for (auto _ : state) {
        qv::prepare_deck();
        generator();
        if (write_file) qv::write_current_game();   // as a new game of the session does
        benchmark::DoNotOptimize(qv::board.cells.data());
    }
}

void BM_PrepareDeck(benchmark::State& state)
{
    qv::seed_random(1234);
    for (auto _ : state) {
        qv::prepare_deck();
        benchmark::DoNotOptimize(qv::deck.data());
    }
}

void BM_NewGameBottomUp(benchmark::State& state) { new_game_with(state, qv::deal_bottom_up, false); }
void BM_NewGameShuffled(benchmark::State& state) { new_game_with(state, qv::deal_shuffled, false); }
void BM_NewGameBottomUpWithFile(benchmark::State& state) { new_game_with(state, qv::deal_bottom_up, true); }

void BM_WriteCurrentGame(benchmark::State& state)
{
    ScratchDir dir;
    qv::seed_random(1234);
    qv::prepare_deck();
    qv::deal_bottom_up();
    for (auto _ : state) qv::write_current_game();
}

}  // namespace

BENCHMARK(BM_PrepareDeck);
BENCHMARK(BM_NewGameBottomUp);
BENCHMARK(BM_NewGameShuffled);
BENCHMARK(BM_NewGameBottomUpWithFile);
BENCHMARK(BM_WriteCurrentGame);
