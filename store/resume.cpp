// resume.cpp: the game in progress kept in a file of its own, where the machine may end a run without warning.
#include "store/resume.h"

#include <cstdio>

#include "platform/platform.h"
#include "store/durable.h"
#include "store/game_files.h"

namespace qv {

namespace {

// What the run file was last given, so that a turn that changed nothing writes nothing.
SaveBytes kept{};
bool any_kept = false;

}  // namespace

void keep_run()
{
    if (!platform::runs_end_without_warning()) return;
    static SaveBytes now;
    if (!game_to_save_bytes(now) || (any_kept && now == kept)) return;
    if (!ok(replace_file(RUN_FILE, now.data(), now.size()))) return;
    kept = now;
    any_kept = true;
}

int take_up_run()
{
    if (!platform::runs_end_without_warning() || !ok(restore_game_from(RUN_FILE))) return -1;
    any_kept = game_to_save_bytes(kept);   // the file holds this game already
    return 0;
}

void forget_run()
{
    if (!platform::runs_end_without_warning()) return;
    any_kept = false;
    // The removal must reach lasting storage too, or the next visit would take the game up again.
    if (std::remove(RUN_FILE) == 0) platform::files_changed();
}

}  // namespace qv
