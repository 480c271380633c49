// entry_test.cpp: the option scan and the usage text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/entry.h"

namespace {

// One command line and what the scan must leave behind. The four numbers are checked even when ok
// is false, because letters read before the bad one keep their effect.
struct ScanCase {
    std::vector<std::string> args;   // after the program path
    bool ok;
    int16_t hard, undo, help, no_mouse;
};

TEST(OptionScan, SetsFlagsOrAsksForUsage)
{
    const ScanCase cases[] = {
        //  args                  ok     H  u  h  m
        {{}, true, 0, 0, 0, 0},
        {{"-hu"}, true, 0, 1, 1, 0},
        {{"-h", "-u"}, true, 0, 1, 1, 0},
        {{"-Hhmu"}, true, 1, 1, 1, 1},
        {{"-"}, true, 0, 0, 0, 0},
        {{"--"}, false, 0, 0, 0, 0},
        {{"x", "-u"}, true, 0, 0, 0, 0},
        {{"-u", "x", "-H"}, true, 0, 1, 0, 0},
        {{"-u", "-q", "-h"}, false, 0, 1, 0, 0},   // h is never reached
        {{"-mq", "-h"}, false, 0, 0, 0, 1},
        {{"-?"}, false, 0, 0, 0, 0},
        {{"-U"}, false, 0, 0, 0, 0},
        {{"-M"}, false, 0, 0, 0, 0},
        {{"-H"}, true, 1, 0, 0, 0},
        {{"-h"}, true, 0, 0, 1, 0},
        {{"-m"}, true, 0, 0, 0, 1},
        {{"-u", ""}, true, 0, 1, 0, 0},
    };
    for (const ScanCase& c : cases) {
        // The first string stands for the program path. All strings are stored before any pointer
        // is taken, since a growing vector would move them and leave argv dangling.
        std::vector<std::string> storage{"quorvane"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        std::string shown;
        for (std::string& s : storage) argv.push_back(s.data()), shown += " '" + s + "'";
        // A closing null as main gets it; the count passed below is storage.size(), which leaves
        // it out.
        argv.push_back(nullptr);
        SCOPED_TRACE(shown);

        // These two options are globals and would carry over from the row before; the other two
        // start fresh in flags.
        qv::hard_boards = 0;
        qv::allow_undo = 0;
        qv::StartupFlags flags;
        EXPECT_EQ(qv::scan_options(static_cast<int>(storage.size()), argv.data(), flags), c.ok);
        EXPECT_EQ(qv::hard_boards, c.hard);
        EXPECT_EQ(qv::allow_undo, c.undo);
        EXPECT_EQ(flags.help_at_start, c.help);
        EXPECT_EQ(flags.no_mouse, c.no_mouse);
    }
}

const char* const USAGE_TAIL =
    " [-Hhmu]\n\n\t-?  print this text\n\t-h  print help before starting\n\t-m  disable mouse\n"
    "\t-u  enable undo (cheating!)\n";

// The name starts after the last slash or backslash, whichever comes later: "./build/game\odd"
// gives "odd". A path that ends in a separator gives an empty name, so "Usage: " is followed at
// once by the tail.
TEST(Usage, ShowsTheFileNameOfThePath)
{
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\GAMES\\TILES.EXE", "TILES.EXE"},
        {"/usr/games/quorvane", "quorvane"},
        {"quorvane", "quorvane"},
        {"./build/game\\odd", "odd"},
        {"dir/", ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        qv::print_usage(c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Usage: ") + c.shown + USAGE_TAIL) << c.path;
    }
}

}  // namespace
