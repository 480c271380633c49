// resume.cpp: the game in progress kept in a file of its own, where the machine may end a run without warning.
#include "store/resume.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "model/board.h"
#include "model/deal_check.h"
#include "platform/platform.h"
#include "store/durable.h"
#include "store/game_files.h"

namespace qv {

namespace {

// What the run file was last given, so that a turn that changed nothing writes nothing.
SaveBytes kept{};
bool any_kept = false;
bool held_off = false;   // a run file that could be neither taken up nor moved aside is not written over

}  // namespace

void keep_run()
{
    if (!platform::runs_end_without_warning() || held_off) return;
    static SaveBytes now;
    if (!game_to_save_bytes(now) || (any_kept && now == kept)) return;
    // A window closed before the first deal holds no game yet: a kept one must not be written over.
    BoardRecord start_record;
    std::copy_n(now.begin(), start_record.size(), start_record.begin());
    Board start;
    record_to_board(start_record, start);
    if (!comes_from_start(start, board)) return;
    if (!ok(replace_file(RUN_FILE, now.data(), now.size()))) return;
    kept = now;
    any_kept = true;
}

RunTaken take_up_run()
{
    struct stat st;
    if (!platform::runs_end_without_warning() || ::lstat(RUN_FILE, &st) != 0) return RunTaken::none;
    if (ok(restore_game_from(RUN_FILE))) {
        any_kept = game_to_save_bytes(kept);   // the file holds this game already
        return RunTaken::back;
    }
    if (std::rename(RUN_FILE, RUN_BAD_FILE) == 0)
        sync_directory_of(RUN_BAD_FILE);   // a power cut must not bring the damaged file back as the run
    else
        held_off = true;
    return RunTaken::unreadable;
}

void forget_run()
{
    if (!platform::runs_end_without_warning()) return;
    any_kept = false;
    // A file the run could not read stays for the player to look at.
    if (std::exchange(held_off, false)) return;
    // The removal must reach lasting storage too, or the next visit would take the game up again.
    if (std::remove(RUN_FILE) == 0) platform::files_changed();
}

}  // namespace qv
