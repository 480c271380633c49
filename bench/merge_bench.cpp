// merge_bench.cpp: merging two full databases, against reading both and writing the result once with cat and cp.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/board.h"
#include "store/merge.h"
#include "tests/store/db_fixture.h"

namespace {

namespace fs = std::filesystem;
using dbtest::deal_record;

constexpr int FULL = 32767;

void write_db(const fs::path& p, const std::vector<qv::BoardRecord>& records)
{
    std::ofstream(p, std::ios::binary) << dbtest::db_bytes(records);
}

// The databases, made once: 32767 boards of our own; another file of 32767 sharing every own board;
// and, since a merge may not pass 32767 boards, 16384 own boards with a file of 32767 sharing all of
// them and bringing 16383 new ones, so that the merge writes a full database.
struct Fixture {
    fs::path dir = fs::temp_directory_path() / "qv-bench-merge";
    Fixture()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<qv::BoardRecord> boards;
        for (int i = 0; i < FULL + FULL / 2; ++i) boards.push_back(deal_record(static_cast<uint16_t>(i)));
        std::vector<qv::BoardRecord> own(boards.begin(), boards.begin() + FULL);
        std::vector<qv::BoardRecord> copy(own.rbegin(), own.rend());
        write_db(dir / "own-full.db", own);
        write_db(dir / "other-shared.db", copy);

        std::vector<qv::BoardRecord> half(boards.begin(), boards.begin() + FULL / 2 + 1);
        std::vector<qv::BoardRecord> other;
        for (int i = 0; i <= FULL / 2; ++i) {
            other.push_back(half[static_cast<size_t>(FULL / 2 - i)]);
            if (i < FULL / 2) other.push_back(boards[static_cast<size_t>(FULL + i)]);
        }
        write_db(dir / "own-half.db", half);
        write_db(dir / "other-half.db", other);
    }
    ~Fixture() { fs::remove_all(dir); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

struct InDir {
    fs::path previous = fs::current_path();
    explicit InDir(const fs::path& p) { fs::current_path(p); }
    ~InDir() { fs::current_path(previous); }
};

// The whole file work of a merge: three files, the merge, the flush to disk, backup and rename.
void merge_file(benchmark::State& state, const char* own, const char* other)
{
    InDir in(fixture().dir);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(own, "quorvane.db", fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (qv::merge_database_file(other, nullptr) != qv::MergeResult::merged) state.SkipWithError("merge failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(own) + fs::file_size(other)));
}

// The floor: read both files and write a file the size of the result once, with the system's tools.
void floor_tools(benchmark::State& state, const char* own, const char* other)
{
    InDir in(fixture().dir);
    fs::copy_file(own, "quorvane.db", fs::copy_options::overwrite_existing);
    if (qv::merge_database_file(other, nullptr) != qv::MergeResult::merged) state.SkipWithError("merge failed");
    const std::string cmd = std::string("cat ") + own + " " + other + " >/dev/null && cp quorvane.db floor.db && sync floor.db";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("cat, cp or sync failed");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(own) + fs::file_size(other)));
}

// merge_records alone, streams open and no flush to disk: the merge's own work.
void records_only(benchmark::State& state, const char* own, const char* other)
{
    InDir in(fixture().dir);
    for (auto _ : state) {
        std::FILE* a = std::fopen(own, "rb");
        std::FILE* b = std::fopen(other, "rb");
        std::FILE* c = std::fopen("out.db", "wb");
        if (qv::merge_records(a, b, c, nullptr) != qv::MergeResult::merged) state.SkipWithError("merge failed");
        std::fclose(a), std::fclose(b), std::fclose(c);
    }
}

void BM_MergeFull_AllShared(benchmark::State& s) { merge_file(s, "own-full.db", "other-shared.db"); }
void BM_FloorFull_AllShared(benchmark::State& s) { floor_tools(s, "own-full.db", "other-shared.db"); }
void BM_MergeRecordsFull_AllShared(benchmark::State& s) { records_only(s, "own-full.db", "other-shared.db"); }
void BM_MergeHalf_HalfNew(benchmark::State& s) { merge_file(s, "own-half.db", "other-half.db"); }
void BM_FloorHalf_HalfNew(benchmark::State& s) { floor_tools(s, "own-half.db", "other-half.db"); }
void BM_MergeRecordsHalf_HalfNew(benchmark::State& s) { records_only(s, "own-half.db", "other-half.db"); }

BENCHMARK(BM_MergeFull_AllShared)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FloorFull_AllShared)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MergeRecordsFull_AllShared)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MergeHalf_HalfNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FloorHalf_HalfNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_MergeRecordsHalf_HalfNew)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
