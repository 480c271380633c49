// play_record.h: the record of play: boards started and cleared, runs of cleared boards, the fastest clear.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "store/formats.h"

namespace qv {

// A file of its own beside the others, never part of the database: the player may share that one.
constexpr const char* PLAY_RECORD_FILE = "quorvane.rec";

constexpr uint32_t NO_SECONDS = platform::NO_FIGURE;   // no board cleared yet

struct PlayRecord {
    uint32_t started = 0, cleared = 0;
    uint32_t run = 0, best_run = 0;            // cleared boards in a row
    uint32_t fewest_seconds = NO_SECONDS;      // from a board's start to its last pair
    uint32_t last_seconds = NO_SECONDS;        // the board cleared last
    int64_t board_started_at = 0;              // seconds since 1970
    bool board_open = false;                   // the board in play was started and is neither cleared nor left
};

// The file's bytes, as store/formats.h lays them out.
using PlayRecordBytes = std::array<uint8_t, PLAY_RECORD_SIZE>;

void play_record_to_bytes(const PlayRecord& r, PlayRecordBytes& out);

enum class RecordRead : uint8_t { read, missing, damaged };
// Bytes as a file held them: `damaged` for a wrong length, mark, version or check, or counts that
// cannot be (more cleared than started, a run longer than the best).
RecordRead play_record_from_bytes(const uint8_t* data, std::size_t size, PlayRecord& out);
RecordRead read_play_record(const char* path, PlayRecord& out);

// A new board: one left unfinished ends the run.
void board_started(PlayRecord& r, int64_t now);
// The last pair of the board in play went: true when it counts, once a board.
bool board_cleared(PlayRecord& r, int64_t now);

// The game's record file: read at the start, then kept up. Where the machine keeps no record, or the
// file is damaged (it is left as it is), these do nothing. A failed write is tried with the next change.
void take_up_play_record();
void record_board_started();
bool record_board_cleared();
const PlayRecord& play_record();
bool play_record_kept();

}  // namespace qv
