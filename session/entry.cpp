// entry.cpp: entry
#include "session/entry.h"

// Placeholder until this file is written.
namespace qv {
int16_t hard_boards = 0, allow_undo = 0; bool scan_options(int, char**, StartupFlags&) { return true; } void print_usage(const char*) {} void shut_down() {} void end_run() {} int run_game(int, char**) { return 0; }
}  // namespace qv
