// database.h: the board database of won boards: its count, its records, recording a win.
#pragma once

#include <cstdint>

namespace qv {

constexpr const char* DATABASE_FILE = "quorvane.db";
constexpr int16_t DB_MAX_BOARDS = 32767;

}  // namespace qv
