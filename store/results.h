// results.h: what each operation on the game's files comes back with, and the player's line for
// each outcome, written once in one table per operation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// The lines a failed file operation shows (or the companion prints), each written only here.
constexpr const char* CANNOT_OPEN_DATABASE = "Cannot open database";
constexpr const char* DATABASE_READ_ERROR = "Database read error";
constexpr const char* CANNOT_CREATE_MERGE_FILE = "Cannot create merge file";
constexpr const char* FILE_READ_ERROR = "file read error";
constexpr const char* FILE_WRITE_ERROR = "file write error";
constexpr const char* DATABASE_FULL = "Database full";

// One table per result: X(outcome, the line shown for it, or nullptr where the caller only rings
// the bell or the outcome is no failure). The enum, its lines and its names come from the table.
#define QV_ENUM_VALUE(name, line) name,
#define QV_ENUM_LINE(name, line) line,
#define QV_ENUM_NAME(name, line) #name,
#define QV_ENUM_WITH_LINES(Type, TABLE)                                                               \
    enum class Type : uint8_t { TABLE(QV_ENUM_VALUE) };                                          \
    constexpr const char* message(Type r)                                                          \
    {                                                                                              \
        constexpr const char* lines[] = {TABLE(QV_ENUM_LINE)};                                   \
        return lines[static_cast<std::size_t>(r)];                                                 \
    }                                                                                              \
    constexpr const char* name_of(Type r)                                                          \
    {                                                                                              \
        constexpr const char* names[] = {TABLE(QV_ENUM_NAME)};                                   \
        return names[static_cast<std::size_t>(r)];                                                 \
    }

// A file written, read or put in place whole, or not: the game's writes below the operations.
#define QV_IO_RESULTS(X) \
    X(ok, nullptr)       \
    X(failed, nullptr)
QV_ENUM_WITH_LINES(IoResult, QV_IO_RESULTS)

// Reading record n of the database.
#define QV_DB_READ_RESULTS(X)              \
    X(ok, nullptr)                         \
    X(cannot_open, CANNOT_OPEN_DATABASE)   \
    X(read_error, DATABASE_READ_ERROR)
QV_ENUM_WITH_LINES(DbRead, QV_DB_READ_RESULTS)

// Recording a won board: a failure only rings the bell.
#define QV_RECORD_RESULTS(X)  \
    X(added, nullptr)         \
    X(already_stored, nullptr) \
    X(failed, nullptr)
QV_ENUM_WITH_LINES(Recorded, QV_RECORD_RESULTS)

// Merging another database file in. The other file's line names it, so the caller writes it.
#define QV_MERGE_RESULTS(X)                                                                 \
    X(merged, nullptr)                                                                      \
    X(cannot_open_other, nullptr)                                                           \
    X(cannot_open_own, CANNOT_OPEN_DATABASE)                                                \
    X(cannot_create_scratch, CANNOT_CREATE_MERGE_FILE)                                      \
    X(cannot_create_backup, CANNOT_CREATE_MERGE_FILE) /* the old database kept: nothing replaced */ \
    X(read_error, FILE_READ_ERROR)                                                          \
    X(write_error, FILE_WRITE_ERROR)                                                        \
    X(full, DATABASE_FULL)
QV_ENUM_WITH_LINES(MergeResult, QV_MERGE_RESULTS)

constexpr bool ok(IoResult r) { return r == IoResult::ok; }
constexpr IoResult io_result(bool whole) { return whole ? IoResult::ok : IoResult::failed; }

}  // namespace qv
