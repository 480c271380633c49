// entry.cpp: the command line, the option flags, start-up and the end of the run.
#include "session/entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/video.h"
#include "input/mouse.h"
#include "input/poll.h"
#include "model/board.h"
#include "model/deal.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "session/help.h"
#include "session/main_loop.h"
#include "store/game_files.h"
#include "store/resume.h"
#include "store/settings.h"

namespace qv {

namespace {

// The driver's text cursor after the run: an inverse block over the character cell.
constexpr uint16_t TEXT_SCREEN_MASK = 0x77FF;
constexpr uint16_t TEXT_CURSOR_MASK = 0x7700;

// Case matters: 'H' and 'h' are different options. A letter not listed, '?' included, gives false
// and so leads to the usage text.
bool take_letter(char letter, StartupFlags& flags)
{
    switch (letter) {
    case 'H': hard_boards = 1; return true;
    case 'h': flags.help_at_start = 1; return true;
    case 'm': flags.no_mouse = 1; return true;
    case 'u': allow_undo = 1; return true;
    default: return false;
    }
}

// Both separators count, so "games/qv" gives "qv"; a path without one is returned whole.
const char* file_name_of(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

void set_up_mouse(const StartupFlags& flags)
{
    mouse_init();
    if (mouse_present && !flags.no_mouse) {
        mouse_set_area(0, 0, 639, 199);
        mouse_hardware_text_cursor();
    } else {
        // Cleared also when a mouse exists but -m was given, so that shut_down leaves its cursor
        // alone.
        mouse_present = 0;
        cursor_col = 0;
        cursor_row = 0;
    }
}

}  // namespace

// Letters may share a group, as in "-hu". Scanning ends at the first argument without a dash, and
// options taken before a bad letter stay set.
bool scan_options(int argc, char** argv, StartupFlags& flags)
{
    for (int a = 1; a < argc && argv[a] && argv[a][0] == '-'; ++a)
        for (const char* p = argv[a] + 1; *p; ++p)
            if (!take_letter(*p, flags)) return false;
    return true;
}

void print_usage(const char* path)
{
    std::fputs("Usage: ", stdout);
    std::fputs(file_name_of(path ? path : ""), stdout);
    std::fputs(" [-Hhmu]\n\n\t-?  print this text\n\t-h  print help before starting\n\t-m  disable mouse\n"
               "\t-u  enable undo (cheating!)\n",
               stdout);
}

void shut_down()
{
    restore_video_mode();
    // The cursor is set after the text mode is back, because its masks apply to character cells.
    if (mouse_present) mouse_software_text_cursor(TEXT_CURSOR_MASK, TEXT_SCREEN_MASK);
}

namespace {

[[noreturn]] void finish_run()
{
    shut_down();
    std::remove(CURRENT_GAME_FILE);   // may not exist; nothing to report
    std::fflush(stdout);
    std::exit(0);
}

// A closed window is no answer to "leave this game?": where the machine keeps one, the game in
// progress stays for the next start.
void close_run()
{
    keep_run();
    finish_run();
}

}  // namespace

void end_run()
{
    forget_run();
    finish_run();
}

int run_game(int argc, char** argv)
{
    // A bad script must stop the run before anything else happens.
    platform::start();
    platform::set_close_handler(close_run);
    take_up_settings();   // before the command line, whose options still count

    StartupFlags flags;
    if (!scan_options(argc, argv, flags)) {
        print_usage(argc > 0 ? argv[0] : "");
        std::fflush(stdout);
        std::exit(0);
    }

    if (int status = load_assets()) {
        std::fflush(stdout);
        std::exit(status);
    }
    set_up_mouse(flags);
    seed_random(static_cast<uint16_t>(platform::calendar_time() & 0xFFFF));
    platform::delay_ms(0);
    if (flags.help_at_start) show_help_page();
    prepare_deck();
    main_loop();
    end_run();
    return 0;
}

}  // namespace qv
