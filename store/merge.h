// merge.h: merging another database file into the board database, as file work that draws nothing.
#pragma once

#include <cstdint>
#include <cstdio>

namespace qv {

constexpr const char* MERGE_SCRATCH_FILE = "pelmaret.ndb";
constexpr const char* DATABASE_BACKUP_FILE = "quorvane.db-";

// Results of merge_records.
constexpr int MERGE_OK = 0;
constexpr int MERGE_READ_ERROR = -1;    // a count or record short, a negative count, or a record no full deal
constexpr int MERGE_WRITE_ERROR = -2;   // a count or record not written in full
constexpr int MERGE_FULL = -3;          // the merged database would hold more than 32767 boards

// The stages a merge reports; `merging` comes once for every record k (from 1) of the other file's `total`.
enum class MergeStep : uint8_t { started, copying, merging, updating };
using MergeProgress = void (*)(MergeStep step, int k, int total);

// Writes to `out` the own records in order (every complete one, those beyond its count too), then
// each counted record of `other` equal to no own record, in the other file's order, and the count
// in front. The streams are left open.
int merge_records(std::FILE* own, std::FILE* other, std::FILE* out, MergeProgress progress);

enum class MergeOutcome : uint8_t {
    merged,
    cannot_open_other,
    cannot_open_own,
    cannot_create_scratch,
    cannot_create_backup,   // the old database could not be kept as the backup: nothing replaced
    read_error,
    write_error,
    full,
};

// The player's line for a merge that stopped; nullptr for `merged` and for `cannot_open_other`,
// whose line names the file.
const char* merge_message(MergeOutcome outcome);

// The whole file work of a merge with the file called `other_name`: opens the three files, merges,
// and only after a complete merge keeps the old database as the backup and puts the new one in place.
// Whenever it stops, "quorvane.db" is whole: the old file or the merged one. A database or backup
// that is a symbolic link is written where the link leads; the link stays.
MergeOutcome merge_database_file(const char* other_name, MergeProgress progress);

}  // namespace qv
