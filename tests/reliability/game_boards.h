// game_boards.h: real deals as board records, databases of them, and the one-operation helper.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "reliability/game_run.h"
#include "store/db_fixture.h"

namespace qvrel {

inline std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// The starting board of the deal of a seed, as its 1200-byte record.
inline std::string deal(int seed) { return dbtest::record_bytes(dbtest::deal_record(static_cast<uint16_t>(seed))); }

// That deal with one tile changed to another kind: no deal lays it.
inline std::string changed_deal(int seed)
{
    return dbtest::record_bytes(dbtest::one_kind_changed(dbtest::deal_record(static_cast<uint16_t>(seed))));
}

inline std::string database(const std::vector<int>& seeds)
{
    std::string db = dbtest::count_bytes(static_cast<int>(seeds.size()));
    for (int s : seeds) db += deal(s);
    return db;
}

// The layer of helpers/write_shim.c in `mode`, acting at step `at` (0: only counting, into "steps.txt").
inline Faults shim(const char* mode, long at)
{
    Faults f;
    const char* asan = std::getenv("ASAN_OPTIONS");
    // A preloaded library comes before the sanitizer's runtime; that order is meant here.
    f.env = {std::string("LD_PRELOAD=") + QV_WRITE_SHIM, std::string("QV_SHIM_MODE=") + mode,
             "QV_SHIM_AT=" + std::to_string(at), "QV_SHIM_COUNT=" + (fs::current_path() / "steps.txt").string(),
             std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
    return f;
}

// One operation of the game's file code (helpers/file_op.cpp) in the working directory.
inline Run file_op(const std::vector<std::string>& args, const Faults& faults = {})
{
    return run_program(QV_FILE_OP, args, faults);
}

}  // namespace qvrel
