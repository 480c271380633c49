// database_file.h: a whole board database written at once, from its records.
#pragma once

#include <vector>

#include "model/board.h"

namespace qv {

// Replaces the file at path with a database of these records, counted, through a file written
// beside it and renamed. 0, or -1 with the file as it was (also for more than DB_MAX_BOARDS).
int write_database_file(const char* path, const std::vector<BoardRecord>& records);

}  // namespace qv
