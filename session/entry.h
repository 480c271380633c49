// entry.h: the command line, the option flags, start-up and the end of the run.
#pragma once

#include <cstdint>

#include "model/options.h"

namespace qv {

struct StartupFlags {
    int16_t help_at_start = 0;
    int16_t no_mouse = 0;
};

// Scans the option groups; returns false when a letter asks for the usage text.
bool scan_options(int argc, char** argv, StartupFlags& flags);
void print_usage(const char* path);
void shut_down();
void end_run();        // after a confirmed Esc: the game in progress forgotten, shut_down, the current-game file deleted, exit 0
int run_game(int argc, char** argv);

}  // namespace qv
