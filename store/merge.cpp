// merge.cpp: merging another database file into the board database, as file work that draws nothing.
#include "store/merge.h"

#include <cerrno>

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

// Any hash will do that is the same for equal records within one run, as a match is confirmed by
// comparing the whole records. One word in four is plenty to tell deals apart (they differ nearly
// everywhere), and four lanes keep it quick.
uint64_t record_hash(const uint8_t* r)
{
    uint64_t lane[4] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0x27D4EB2F165667C5u};
    for (size_t i = 0; i + 8 <= BOARD_RECORD_SIZE; i += 32) {
        uint64_t w;
        std::memcpy(&w, r + i, 8);
        uint64_t& l = lane[(i / 32) % 4];
        l = (l ^ w) * 0xFF51AFD7ED558CCDu;
        l ^= l >> 31;
    }
    uint64_t h = lane[0];
    for (int j = 1; j < 4; ++j) h = (h ^ lane[j]) * 0xC4CEB9FE1A85EC53u;
    return h ^ (h >> 29);
}

// An index by hash over records held in memory; a hash match is confirmed by comparing the whole
// records. A slot holds a record's number with part of its hash, so a probe reads one place.
class RecordIndex {
public:
    RecordIndex(const uint8_t* records, size_t count) : records_(records)
    {
        size_t size = 16;
        while (size < count * 2) size *= 2;
        slots_.assign(size, Slot{0, -1});
        mask_ = size - 1;
        for (size_t i = 0; i < count; ++i) {
            const uint64_t h = record_hash(record(i));
            size_t s = h & mask_;
            while (slots_[s].record >= 0) s = (s + 1) & mask_;
            slots_[s] = Slot{static_cast<uint32_t>(h >> 32), static_cast<int32_t>(i)};
        }
    }

    // The hash of a record to look up, and a hint to the cache that the lookup comes.
    uint64_t hash_ahead(const uint8_t* r) const
    {
        const uint64_t h = record_hash(r);
        __builtin_prefetch(&slots_[h & mask_]);
        return h;
    }

    bool holds(const uint8_t* r, uint64_t h) const
    {
        for (size_t s = h & mask_; slots_[s].record >= 0; s = (s + 1) & mask_) {
            const Slot& slot = slots_[s];
            if (slot.check == static_cast<uint32_t>(h >> 32) &&
                std::memcmp(record(static_cast<size_t>(slot.record)), r, BOARD_RECORD_SIZE) == 0)
                return true;
        }
        return false;
    }

private:
    struct Slot {
        uint32_t check;   // the hash's high half
        int32_t record;   // or -1 for an empty slot
    };
    const uint8_t* record(size_t i) const { return records_ + i * BOARD_RECORD_SIZE; }
    const uint8_t* records_;
    std::vector<Slot> slots_;   // open addressing
    size_t mask_ = 0;
};

// A database file's records: all its complete ones, those beyond a count that fell short too
// (boards whose count never came); part of one cut off at the end is left out. False for a file
// too short for its count word, with a negative count, or with fewer records than it counts.
struct DbRecords {
    const uint8_t* data = nullptr;   // record 0
    size_t count = 0;                // all complete records
};

bool records_of(const FileBytes& file, DbRecords& out)
{
    if (file.size() < DB_COUNT_SIZE) return false;
    const int16_t counted = get_db_count(file.data());
    out.data = file.data() + db_record_offset(0);
    out.count = (file.size() - DB_COUNT_SIZE) / BOARD_RECORD_SIZE;
    return counted >= 0 && out.count >= static_cast<size_t>(counted);
}

// Larger than any database can be, a partial record at its end and all: no file of ours.
constexpr size_t READ_CAP = size_t{DB_MAX_SIZE} + BOARD_RECORD_SIZE * 2 - 1;

}  // namespace

MergeResult merge_records(std::FILE* own, std::FILE* other, std::FILE* out, MergeProgress progress,
                          MergeTally* tally)
{
    report(progress, MergeStep::started);
    FileBytes own_file, other_file;
    DbRecords mine, theirs;
    if (!own_file.load(own, READ_CAP) || !other_file.load(other, READ_CAP)) return MergeResult::read_error;
    if (!records_of(own_file, mine) || !records_of(other_file, theirs)) return MergeResult::read_error;
    if (!ok(write_db_count(out, 0))) return MergeResult::write_error;

    report(progress, MergeStep::copying);
    if (mine.count > static_cast<size_t>(DB_MAX_BOARDS)) return MergeResult::full;
    // Every own record must be a deal: one that is not is damage, not ours to copy on.
    for (size_t i = 0; i < mine.count; ++i)
        if (!is_complete_deal(mine.data + i * BOARD_RECORD_SIZE)) return MergeResult::read_error;
    const size_t own_size = mine.count * BOARD_RECORD_SIZE;
    if (std::fwrite(mine.data, 1, own_size, out) != own_size) return MergeResult::write_error;
    auto out_count = static_cast<int16_t>(mine.count);
    const RecordIndex own_index(mine.data, mine.count);

    const int total = static_cast<int>(theirs.count);
    const auto other_record = [&](int k) { return theirs.data + static_cast<size_t>(k - 1) * BOARD_RECORD_SIZE; };
    uint64_t next_hash = total > 0 ? own_index.hash_ahead(other_record(1)) : 0;
    for (int k = 1; k <= total; ++k) {
        report(progress, MergeStep::merging, k, total);
        const uint8_t* r = other_record(k);
        const uint64_t h = next_hash;
        if (k < total) next_hash = own_index.hash_ahead(other_record(k + 1));
        if (own_index.holds(r, h)) continue;   // equal to an own record, so a deal too
        if (!is_complete_deal(r)) return MergeResult::read_error;
        if (out_count == DB_MAX_BOARDS) return MergeResult::full;
        if (std::fwrite(r, 1, BOARD_RECORD_SIZE, out) != BOARD_RECORD_SIZE) return MergeResult::write_error;
        ++out_count;
    }

    report(progress, MergeStep::updating);
    if (std::fseek(out, 0, SEEK_SET) != 0 || !ok(write_db_count(out, out_count))) return MergeResult::write_error;
    if (tally) {
        tally->total = out_count;
        tally->added = out_count - static_cast<int>(mine.count);
        tally->already_stored = total - tally->added;
    }
    return MergeResult::merged;
}

namespace {

// Puts the merged file in place and keeps the old database as the backup, a file of its own. Where
// the system can, the merged file and the database trade names in one step and the old database,
// now under the scratch name, is renamed to the backup: no byte is copied. Elsewhere the backup is a
// copy written first. Whenever this stops, the database is whole; on a failure it is as it was.
MergeResult install_merged_database(const std::string& database, const std::string& scratch, const char* backup_name)
{
    std::string backup;
    if (!final_target(backup_name, backup)) {
        std::remove(scratch.c_str());
        return MergeResult::cannot_create_backup;
    }
    if (platform::exchange_files(scratch.c_str(), database.c_str()) == 0) {
        bool kept = std::rename(scratch.c_str(), backup.c_str()) == 0;
        if (!kept && errno == EXDEV) kept = ok(replace_with_copy(scratch.c_str(), backup.c_str())) &&
                                            std::remove(scratch.c_str()) == 0;
        if (!kept) {
            // No backup: everything back as it was, if the names trade back.
            if (platform::exchange_files(scratch.c_str(), database.c_str()) != 0) return MergeResult::merged;
            std::remove(scratch.c_str());
            return MergeResult::cannot_create_backup;
        }
        sync_directory_of(database.c_str());
        if (beside(backup, "") != beside(database, "")) sync_directory_of(backup.c_str());
        return MergeResult::merged;
    }
    if (errno != ENOSYS && errno != EINVAL && errno != ENOTSUP) return MergeResult::write_error;

    if (!ok(replace_with_copy(database.c_str(), backup_name))) {
        std::remove(scratch.c_str());
        return MergeResult::cannot_create_backup;
    }
    if (std::rename(scratch.c_str(), database.c_str()) != 0) return MergeResult::write_error;
    sync_directory_of(database.c_str());
    return MergeResult::merged;
}

}  // namespace

MergeResult merge_database_file(const char* other_name, MergeProgress progress, MergeTally* tally,
                                const char* database_name, const char* backup_name)
{
    File other = open_regular(other_name);
    if (!other) return MergeResult::cannot_open_other;
    // A linked database is merged where it lives: the scratch file beside it, the link kept.
    std::string database;
    File own;
    if (final_target(database_name, database)) own = open_regular(database.c_str());
    if (!own) return MergeResult::cannot_open_own;
    const std::string scratch = beside(database, MERGE_SCRATCH_FILE);
    File out(platform::create_new_file(scratch.c_str()));
    if (!out) return MergeResult::cannot_create_scratch;
    // A large buffer for the new records; the own ones go out in one write.
    constexpr size_t BUFFER = 1 << 16;
    std::vector<char> out_buf(BUFFER);
    std::setvbuf(out.get(), out_buf.data(), _IOFBF, BUFFER);

    MergeResult r = merge_records(own.get(), other.get(), out.get(), progress, tally);
    // The new file must be on the disk, every byte, before it may replace the database.
    if (r == MergeResult::merged && !ok(flush_to_disk(out.get()))) r = MergeResult::write_error;
    other.close();
    own.close();
    if (!out.close() && r == MergeResult::merged) r = MergeResult::write_error;
    return r == MergeResult::merged ? install_merged_database(database, scratch, backup_name) : r;
}

}  // namespace qv
