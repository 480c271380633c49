// database_file.h: a whole board database written at once, from its records.
#pragma once

#include <vector>

#include "model/board.h"
#include "store/results.h"

namespace qv {

// Replaces the file at path with a database of these records, counted, through a file written
// beside it and renamed; failed with the file as it was (also for more than DB_MAX_BOARDS).
IoResult write_database_file(const char* path, const std::vector<BoardRecord>& records);

}  // namespace qv
