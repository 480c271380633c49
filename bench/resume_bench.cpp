// resume_bench.cpp: what keeping the game in progress costs a move on the desktop: the run file written whole and synced.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "model/board.h"
#include "model/options.h"
#include "model/rules.h"
#include "platform/backend.h"
#include "store/game_files.h"
#include "store/resume.h"
#include "tests/store/db_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each round a pair taken and the run kept, then the pair undone and the run kept: two moves, two writes.
void BM_KeepRunPerMove(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / "qv-bench-resume", previous = fs::current_path();
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    platform::detail::use_services({.runs_end_without_warning = true});
    qv::record_to_board(dbtest::deal_record(4242), qv::board);
    qv::write_current_game();
    qv::undo_count = 0;
    qv::allow_undo = 1;
    qv::forget_run();
    for (auto _ : state) {
        dbtest::take_a_matching_pair();
        qv::keep_run();
        qv::undo_move();
        qv::keep_run();
    }
    state.SetItemsProcessed(2 * state.iterations());
    qv::forget_run();
    platform::detail::use_services({});
    qv::allow_undo = 0;
    fs::current_path(previous);
    fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_KeepRunPerMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
