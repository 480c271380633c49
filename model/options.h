// options.h: the two run-time options, plain flags the command line and the options menu set.
#pragma once

#include <cstdint>

namespace qv {

extern int16_t hard_boards;   // deal anywhere instead of from the bottom up
extern int16_t allow_undo;

}  // namespace qv
