// database_bench.cpp: recording a win in a database of 32,766 boards, against reading the file once and copying it once.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "model/board.h"
#include "store/database.h"
#include "store/game_files.h"
#include "tests/store/db_fixture.h"

namespace {

namespace fs = std::filesystem;
using dbtest::deal_record;

constexpr int BOARDS = qv::DB_MAX_BOARDS - 1;   // room for one more

struct Fixture {
    fs::path dir = fs::temp_directory_path() / "qv-bench-database";
    fs::path previous = fs::current_path();
    qv::BoardRecord last{}, fresh{};
    Fixture()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        std::ofstream out(qv::DATABASE_FILE, std::ios::binary);
        out << dbtest::count_bytes(BOARDS);
        for (int i = 0; i < BOARDS; ++i) {
            last = deal_record(static_cast<uint16_t>(i));
            out.write(reinterpret_cast<const char*>(last.data()), static_cast<long>(last.size()));
        }
        out.close();
        fresh = deal_record(static_cast<uint16_t>(BOARDS + 100));
        // A player's database lies on the disk already; its first fsync must not count 39 MB of writing.
        const int fd = ::open(qv::DATABASE_FILE, O_RDONLY);
        if (fd >= 0) ::fsync(fd), ::close(fd);
    }
    ~Fixture()
    {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

const auto db_size = [] { return static_cast<int64_t>(2 + 1200LL * BOARDS); };

// Takes the recorded board back off, so every round records into the same file.
void take_back_record()
{
    if (::truncate(qv::DATABASE_FILE, db_size()) != 0) return;
    std::fstream f(qv::DATABASE_FILE, std::ios::binary | std::ios::in | std::ios::out);
    f << dbtest::count_bytes(BOARDS);
}

void BM_RecordWin_NewBoard(benchmark::State& state)
{
    qv::starting_board = fixture().fresh;   // the game just won
    for (auto _ : state) {
        if (qv::record_won_board() != qv::Recorded::added) state.SkipWithError("not recorded");
        state.PauseTiming();
        take_back_record();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * db_size());
}

void BM_RecordWin_StoredLast(benchmark::State& state)
{
    qv::starting_board = fixture().last;
    for (auto _ : state)
        if (qv::record_won_board() != qv::Recorded::already_stored) state.SkipWithError("not found");
    state.SetBytesProcessed(state.iterations() * db_size());
}

// The floor the recording is held to: the file read once, in large pieces.
void BM_ReadDatabaseOnce(benchmark::State& state)
{
    fixture();
    static std::array<char, 1 << 16> buffer;
    for (auto _ : state) {
        std::FILE* f = std::fopen(qv::DATABASE_FILE, "rb");
        while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
        }
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * db_size());
}

// What copying to a temporary file and renaming would cost on top of the search: one copy, flushed.
void BM_CopyDatabaseOnce(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        fs::copy_file(qv::DATABASE_FILE, "copy.db", fs::copy_options::overwrite_existing);
        const int fd = ::open("copy.db", O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("fsync failed");
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * db_size());
}

BENCHMARK(BM_RecordWin_NewBoard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_RecordWin_StoredLast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_ReadDatabaseOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_CopyDatabaseOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
