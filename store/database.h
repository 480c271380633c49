// database.h: the board database of won boards: its count, its records, recording a win.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/board.h"
#include "store/formats.h"
#include "store/results.h"

namespace qv {

constexpr const char* DATABASE_FILE = "quorvane.db";

// The stored count; 0 when the database is missing or shorter than 2 bytes. Draws nothing.
int16_t read_db_count();

// The count word at the head of any file of the database's format, through a stream at its start:
// failed when it was not read or written in full.
IoResult read_db_count(std::FILE* f, int16_t& n);
IoResult write_db_count(std::FILE* f, int16_t n);

// Record n into `out`. A record cut short, or one that is not a complete deal, is a read error;
// `out` may then hold part of it. Draws nothing.
DbRead read_db_record(int16_t n, BoardRecord& out);

// Adds the starting board of the game in play to the database unless it is stored already.
// Every complete record counts, those beyond a count that fell short too, and the count is made to
// cover them; part of a record at the end is dropped. A failure leaves the records as they were;
// the caller sounds the bell. Uses record_buffer and compare_buffer.
Recorded record_won_board();

}  // namespace qv
