// merge.cpp: merging another database file into the board database, as file work that draws nothing.
#include "store/merge.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/deal_check.h"
#include "platform/platform.h"
#include "store/database.h"
#include "store/durable.h"

namespace qv {

namespace {

void report(MergeProgress progress, MergeStep step, int k = 0, int total = 0)
{
    if (progress) progress(step, k, total);
}

bool read_record(std::FILE* f, BoardRecord& r) { return std::fread(r.data(), 1, r.size(), f) == r.size(); }
bool write_record(std::FILE* f, const BoardRecord& r) { return std::fwrite(r.data(), 1, r.size(), f) == r.size(); }

// Any hash will do that is the same for equal records within one run; four lanes keep it quick.
uint64_t record_hash(const uint8_t* r)
{
    uint64_t lane[4] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0x27D4EB2F165667C5u};
    for (size_t i = 0; i < BOARD_RECORD_SIZE; i += 32)
        for (size_t j = 0; j < 4 && i + 8 * j < BOARD_RECORD_SIZE; ++j) {
            uint64_t w;
            std::memcpy(&w, r + i + 8 * j, 8);
            lane[j] = (lane[j] ^ w) * 0xFF51AFD7ED558CCDu;
            lane[j] ^= lane[j] >> 31;
        }
    uint64_t h = lane[0];
    for (int j = 1; j < 4; ++j) h = (h ^ lane[j]) * 0xC4CEB9FE1A85EC53u;
    return h ^ (h >> 29);
}

// The own records, read in one pass and held while the other file streams past, with an index by hash;
// a hash match is confirmed by comparing the whole records.
struct OwnRecords {
    std::unique_ptr<uint8_t[]> data;   // left uninitialised: the read fills it
    size_t count = 0;
    std::vector<uint64_t> hashes;   // of own record i
    std::vector<int32_t> slots;     // open addressing: an own record number, or -1
    size_t mask = 0;

    const uint8_t* record(size_t i) const { return data.get() + i * BOARD_RECORD_SIZE; }

    // Reads `n` records from the stream; false when fewer are there.
    bool read(std::FILE* f, size_t n)
    {
        count = n;
        data = std::make_unique_for_overwrite<uint8_t[]>(n * BOARD_RECORD_SIZE);
        return std::fread(data.get(), 1, n * BOARD_RECORD_SIZE, f) == n * BOARD_RECORD_SIZE;
    }

    void index()
    {
        size_t size = 16;
        while (size < count * 2) size *= 2;
        slots.assign(size, -1);
        mask = size - 1;
        hashes.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t h = hashes[i] = record_hash(record(i));
            size_t s = h & mask;
            while (slots[s] >= 0) s = (s + 1) & mask;
            slots[s] = static_cast<int32_t>(i);
        }
    }

    bool hold(const BoardRecord& r) const
    {
        const uint64_t h = record_hash(r.data());
        for (size_t s = h & mask; slots[s] >= 0; s = (s + 1) & mask) {
            const auto n = static_cast<size_t>(slots[s]);
            if (hashes[n] == h && std::memcmp(record(n), r.data(), BOARD_RECORD_SIZE) == 0) return true;
        }
        return false;
    }
};

// The number of complete records in a database file from its size; `counted` where the stream
// has no size to ask.
size_t complete_records(std::FILE* f, size_t counted)
{
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 2) return counted;
    return static_cast<size_t>(st.st_size - 2) / BOARD_RECORD_SIZE;
}

}  // namespace

MergeResult merge_records(std::FILE* own, std::FILE* other, std::FILE* out, MergeProgress progress)
{
    int16_t out_count = 0, own_count = 0, other_count = 0;
    report(progress, MergeStep::started);
    if (!ok(read_db_count(own, own_count)) || !ok(read_db_count(other, other_count))) return MergeResult::read_error;
    if (own_count < 0 || other_count < 0) return MergeResult::read_error;
    if (!ok(write_db_count(out, 0))) return MergeResult::write_error;

    report(progress, MergeStep::copying);
    // The own boards are all its complete records: those beyond a count that fell short are won
    // boards whose count never came, and must be deals to be taken.
    const size_t own_total = complete_records(own, static_cast<size_t>(own_count));
    if (own_total < static_cast<size_t>(own_count)) return MergeResult::read_error;
    if (own_total > static_cast<size_t>(DB_MAX_BOARDS)) return MergeResult::full;
    OwnRecords own_records;
    if (!own_records.read(own, own_total)) return MergeResult::read_error;
    for (size_t i = static_cast<size_t>(own_count); i < own_total; ++i) {
        std::copy_n(own_records.record(i), BOARD_RECORD_SIZE, record_buffer.begin());
        if (!is_complete_deal(record_buffer)) return MergeResult::read_error;
    }
    const size_t own_size = own_total * BOARD_RECORD_SIZE;
    if (std::fwrite(own_records.data.get(), 1, own_size, out) != own_size) return MergeResult::write_error;
    out_count = static_cast<int16_t>(own_total);
    own_records.index();

    for (int k = 1; k <= other_count; ++k) {
        report(progress, MergeStep::merging, k, other_count);
        if (!read_record(other, record_buffer)) return MergeResult::read_error;
        if (!is_complete_deal(record_buffer)) return MergeResult::read_error;
        if (own_records.hold(record_buffer)) continue;
        if (out_count == DB_MAX_BOARDS) return MergeResult::full;
        if (!write_record(out, record_buffer)) return MergeResult::write_error;
        ++out_count;
    }

    report(progress, MergeStep::updating);
    if (std::fseek(out, 0, SEEK_SET) != 0 || !ok(write_db_count(out, out_count))) return MergeResult::write_error;
    return MergeResult::merged;
}

namespace {

// The old database becomes the backup first, whole, beside the backup's own target; only then does
// the merged file replace the database, in a single rename onto the database's target.
MergeResult install_merged_database(const std::string& database, const std::string& scratch)
{
    if (!ok(replace_with_copy(database.c_str(), DATABASE_BACKUP_FILE))) {
        std::remove(scratch.c_str());
        return MergeResult::cannot_create_backup;
    }
    std::rename(scratch.c_str(), database.c_str());
    sync_directory_of(database.c_str());
    return MergeResult::merged;
}

}  // namespace

MergeResult merge_database_file(const char* other_name, MergeProgress progress)
{
    File other(other_name, "rb");
    if (!other) return MergeResult::cannot_open_other;
    // A linked database is merged where it lives: the scratch file beside it, the link kept.
    std::string database;
    File own;
    if (final_target(DATABASE_FILE, database)) own = File(database.c_str(), "rb");
    if (!own) return MergeResult::cannot_open_own;
    const std::string scratch = beside(database, MERGE_SCRATCH_FILE);
    File out(platform::create_new_file(scratch.c_str()));
    if (!out) return MergeResult::cannot_create_scratch;
    // Large buffers: the merge streams whole databases through.
    constexpr size_t BUFFER = 1 << 16;
    std::vector<char> other_buf(BUFFER), own_buf(BUFFER), out_buf(BUFFER);
    std::setvbuf(other.get(), other_buf.data(), _IOFBF, BUFFER);
    std::setvbuf(own.get(), own_buf.data(), _IOFBF, BUFFER);
    std::setvbuf(out.get(), out_buf.data(), _IOFBF, BUFFER);

    MergeResult r = merge_records(own.get(), other.get(), out.get(), progress);
    // The new file must be on the disk, every byte, before it may replace the database.
    if (r == MergeResult::merged && !ok(flush_to_disk(out.get()))) r = MergeResult::write_error;
    other.close();
    own.close();
    if (!out.close() && r == MergeResult::merged) r = MergeResult::write_error;
    return r == MergeResult::merged ? install_merged_database(database, scratch) : r;
}

}  // namespace qv
