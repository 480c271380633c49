// database.h: the board database of won boards: its count, its records, recording a win.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/board.h"

namespace qv {

constexpr const char* DATABASE_FILE = "quorvane.db";
constexpr int16_t DB_MAX_BOARDS = 32767;

// Where record n starts: 2 + 1200 × n in 32 bits, from n taken as signed.
constexpr int32_t db_record_offset(int16_t n) { return 2 + int32_t{BOARD_RECORD_SIZE} * n; }

enum DbStatus : int { DB_OK = 0, DB_CANNOT_OPEN = -1, DB_READ_ERROR = -2 };

// The stored count; 0 when the database is missing or shorter than 2 bytes. Draws nothing.
int16_t read_db_count();

// The count word at the head of any file of the database's format, through a stream at its start:
// 0, or -1 when it was not read or written in full.
int read_db_count(std::FILE* f, int16_t& n);
int write_db_count(std::FILE* f, int16_t n);

// Record n into `out`. A record cut short, or one that is not a complete deal, is DB_READ_ERROR;
// `out` may then hold part of it. Draws nothing.
DbStatus read_db_record(int16_t n, BoardRecord& out);

enum RecordStatus : int { RECORD_ADDED = 0, RECORD_ALREADY_STORED = 1, RECORD_FAILED = -1 };

// Adds the starting board of the current-game file to the database unless it is stored already.
// Every complete record counts, those beyond a count that fell short too, and the count is made to
// cover them; part of a record at the end is dropped. RECORD_FAILED leaves the records as they
// were; the caller sounds the bell. Uses record_buffer and compare_buffer.
RecordStatus record_won_board();

}  // namespace qv
