// merge.h: merging another database file into the board database, as file work that draws nothing.
#pragma once

#include <cstdint>
#include <cstdio>

#include "store/database.h"
#include "store/results.h"

namespace qv {

constexpr const char* MERGE_SCRATCH_FILE = "pelmaret.ndb";
constexpr const char* DATABASE_BACKUP_FILE = "quorvane.db-";

// The stages a merge reports, with the progress line of each; `merging` comes once for every
// record k (from 1) of the other file's `total`, its line formatted with the two.
#define QV_MERGE_STEPS(X)                        \
    X(started, "Merging ...")                    \
    X(copying, "Copying database")               \
    X(merging, "Merging record: %d of %d")       \
    X(updating, "Updating database")
QV_ENUM_WITH_LINES(MergeStep, QV_MERGE_STEPS)
using MergeProgress = void (*)(MergeStep step, int k, int total);

// Writes to `out` the own records in order, then each record of `other` equal to no own record, in
// the other file's order, and the count in front: merged, read_error, write_error or full. Of both
// files every complete record counts, those beyond a count that fell short too, and each must be a
// deal; part of a record cut off at the end is left out. Regular files only, at most the largest
// database. The streams are left open.
// What a merge that went through did: the other file's boards it added and those held already,
// and the boards of the merged database.
struct MergeTally {
    int added = 0, already_stored = 0, total = 0;
};

MergeResult merge_records(std::FILE* own, std::FILE* other, std::FILE* out, MergeProgress progress,
                          MergeTally* tally = nullptr);

// The whole file work of a merge with the file called `other_name`: opens the three files, merges,
// and only after a complete merge keeps a copy of the old database as the backup and puts the new one
// in place. Whenever it stops, "quorvane.db" is whole: the old file or the merged one; write_error
// also when the last rename failed, with the old database in place. A database or backup
// that is a symbolic link is written where the link leads; the link stays.
// `database` and `backup` name another database and its backup (the companion merges any).
MergeResult merge_database_file(const char* other_name, MergeProgress progress, MergeTally* tally = nullptr,
                                const char* database = DATABASE_FILE, const char* backup = DATABASE_BACKUP_FILE);

}  // namespace qv
