// play_record.cpp: the record of play: boards started and cleared, runs of cleared boards, the fastest clear.
#include "store/play_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "model/crc32.h"
#include "platform/platform.h"
#include "store/durable.h"

namespace qv {

namespace {

// Packs a PlayRecord into a fixed 43-byte form and back, and keeps one such record up to date for
// the running game. The conversion and the counting rules work on whatever record they are given;
// the functions at the end apply them to the one shared record, then rewrite the whole file and
// show the figures. take_up_play_record has to come first, since starts and clears change nothing
// until it has set kept.
constexpr std::size_t COUNTS_AT = PLAY_RECORD_COUNTS_AT, STARTED_AT = PLAY_RECORD_STARTED_AT, OPEN_AT = PLAY_RECORD_OPEN_AT,
                      CRC_AT = PLAY_RECORD_CRC_AT;

// Low byte first whatever the machine's own order: 0x0102 in 2 bytes becomes 02 01. A count above
// 8 would shift past the word's width.
void put(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t get(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    // Widened before the shift, as a plain int could not be shifted by the 32 to 56 bits that the
    // upper bytes of the start time need.
    for (int i = 0; i < bytes; ++i) v |= uint64_t{p[i]} << (8 * i);
    return v;
}

std::array<uint32_t, 6> counts(const PlayRecord& r)
{
    // This order is the order in the file; play_record_from_bytes reads the same fields by offset,
    // so the two change together.
    return {r.started, r.cleared, r.run, r.best_run, r.fewest_seconds, r.last_seconds};
}

}  // namespace

void play_record_to_bytes(const PlayRecord& r, PlayRecordBytes& out)
{
    std::copy(std::begin(PLAY_RECORD_MARK), std::end(PLAY_RECORD_MARK), out.begin());
    put(&out[PLAY_RECORD_VERSION_AT], PLAY_RECORD_VERSION, 2);
    const auto c = counts(r);
    for (std::size_t i = 0; i < c.size(); ++i) put(&out[COUNTS_AT + 4 * i], c[i], 4);
    put(&out[STARTED_AT], static_cast<uint64_t>(r.board_started_at), 8);
    out[OPEN_AT] = r.board_open ? 1 : 0;
    // Comes last because it covers bytes 0 to 38, all that was put before it.
    put(&out[CRC_AT], crc32(out.data(), CRC_AT), 4);
}

RecordRead play_record_from_bytes(const uint8_t* data, std::size_t size, PlayRecord& out)
{
    // The length is tested first, so the reads after it stay within the data.
    if (size != PLAY_RECORD_SIZE || !std::equal(std::begin(PLAY_RECORD_MARK), std::end(PLAY_RECORD_MARK), data) ||
        get(data + PLAY_RECORD_VERSION_AT, 2) != PLAY_RECORD_VERSION ||
        get(data + CRC_AT, 4) != crc32(data, CRC_AT) || data[OPEN_AT] > 1)
        return RecordRead::damaged;
    PlayRecord r;
    r.started = static_cast<uint32_t>(get(data + COUNTS_AT, 4));
    r.cleared = static_cast<uint32_t>(get(data + COUNTS_AT + 4, 4));
    r.run = static_cast<uint32_t>(get(data + COUNTS_AT + 8, 4));
    r.best_run = static_cast<uint32_t>(get(data + COUNTS_AT + 12, 4));
    r.fewest_seconds = static_cast<uint32_t>(get(data + COUNTS_AT + 16, 4));
    r.last_seconds = static_cast<uint32_t>(get(data + COUNTS_AT + 20, 4));
    r.board_started_at = static_cast<int64_t>(get(data + STARTED_AT, 8));
    r.board_open = data[OPEN_AT] == 1;
    // Both times are set exactly when a board has been cleared: cleared 0 with a fewest of 50 is
    // refused.
    const bool timed = r.cleared > 0;
    if (r.cleared > r.started || r.run > r.best_run || r.best_run > r.cleared ||
        timed != (r.fewest_seconds != NO_SECONDS) || timed != (r.last_seconds != NO_SECONDS) ||
        (timed && r.fewest_seconds > r.last_seconds))
        return RecordRead::damaged;
    out = r;
    return RecordRead::read;
}

RecordRead read_play_record(const char* path, PlayRecord& out)
{
    File f = open_regular(path);   // a device or a pipe at the name is no record, and never waited on
    if (!f) return errno == EINVAL ? RecordRead::damaged : RecordRead::missing;
    // One byte to spare, so a longer file reads as 44 and fails the length test.
    uint8_t data[PLAY_RECORD_SIZE + 1];
    const std::size_t got = std::fread(data, 1, sizeof data, f.get());
    if (std::ferror(f.get()) != 0) return RecordRead::damaged;
    return play_record_from_bytes(data, got, out);
}

void board_started(PlayRecord& r, int64_t now)
{
    if (r.board_open) r.run = 0;   // left unfinished: a board lost
    ++r.started;
    r.board_started_at = now;
    r.board_open = true;
}

bool board_cleared(PlayRecord& r, int64_t now)
{
    if (!r.board_open) return false;   // cleared before, or started before the record was kept
    r.board_open = false;
    ++r.cleared;
    // The run grows before the comparison: run 2 and best 2 both become 3.
    r.best_run = std::max(r.best_run, ++r.run);
    // A clock set back gives 0, and the top stays one below NO_SECONDS, which marks no time at
    // all.
    const int64_t took = std::clamp<int64_t>(now - r.board_started_at, 0, NO_SECONDS - 1);
    r.last_seconds = static_cast<uint32_t>(took);
    r.fewest_seconds = std::min(r.fewest_seconds, r.last_seconds);
    return true;
}

// ---- The game's record file ----------------------------------------------------------------------

namespace {

PlayRecord record;
bool kept = false;     // the file was read, or there was none: this run keeps the record
bool written = true;   // the file holds what `record` holds

void show(bool just_cleared)
{
    platform::show_record({record.started, record.cleared, record.run, record.best_run, record.fewest_seconds,
                           record.last_seconds, just_cleared});
}

void write_and_show(bool just_cleared)
{
    PlayRecordBytes bytes;
    play_record_to_bytes(record, bytes);
    written = ok(replace_file(PLAY_RECORD_FILE, bytes.data(), bytes.size()));
    show(just_cleared);
}

}  // namespace

void take_up_play_record()
{
    if (!platform::watches_game()) return;
    record = PlayRecord{};
    const RecordRead got = read_play_record(PLAY_RECORD_FILE, record);
    kept = got != RecordRead::damaged;   // a damaged file stays for the player to look at
    if (got == RecordRead::damaged) record = PlayRecord{};
    if (kept) show(false);
}

void record_board_started()
{
    if (!kept) return;
    board_started(record, platform::calendar_time());
    write_and_show(false);
}

bool record_board_cleared()
{
    if (!kept || !board_cleared(record, platform::calendar_time())) {
        // Nothing was counted, so the file is written only to make up for an earlier failed write.
        if (kept && !written) write_and_show(false);
        return false;
    }
    write_and_show(true);
    return true;
}

const PlayRecord& play_record() { return record; }
bool play_record_kept() { return kept; }

}  // namespace qv
