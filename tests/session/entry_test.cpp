// entry_test.cpp: the option scan and the usage text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/entry.h"

namespace {

struct ScanCase {
    std::vector<std::string> args;   // after the program path
    bool ok;
    int16_t hard, undo, help, no_mouse;
};

class OptionScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(OptionScan, SetsFlagsOrAsksForUsage)
{
    const ScanCase& c = GetParam();
    std::vector<std::string> storage{"quorvane"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    qv::hard_boards = 0;
    qv::allow_undo = 0;
    qv::StartupFlags flags;
    EXPECT_EQ(qv::scan_options(static_cast<int>(storage.size()), argv.data(), flags), c.ok);
    EXPECT_EQ(qv::hard_boards, c.hard);
    EXPECT_EQ(qv::allow_undo, c.undo);
    EXPECT_EQ(flags.help_at_start, c.help);
    EXPECT_EQ(flags.no_mouse, c.no_mouse);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionScan,
    ::testing::Values(
        //        args                     ok     H  u  h  m
        ScanCase{{}, true, 0, 0, 0, 0},
        ScanCase{{"-hu"}, true, 0, 1, 1, 0},
        ScanCase{{"-h", "-u"}, true, 0, 1, 1, 0},
        ScanCase{{"-Hhmu"}, true, 1, 1, 1, 1},
        ScanCase{{"-"}, true, 0, 0, 0, 0},
        ScanCase{{"--"}, false, 0, 0, 0, 0},
        ScanCase{{"x", "-u"}, true, 0, 0, 0, 0},
        ScanCase{{"-u", "x", "-H"}, true, 0, 1, 0, 0},
        ScanCase{{"-u", "-q", "-h"}, false, 0, 1, 0, 0},
        ScanCase{{"-mq", "-h"}, false, 0, 0, 0, 1},
        ScanCase{{"-?"}, false, 0, 0, 0, 0},
        ScanCase{{"-U"}, false, 0, 0, 0, 0},
        ScanCase{{"-M"}, false, 0, 0, 0, 0},
        ScanCase{{"-H"}, true, 1, 0, 0, 0},
        ScanCase{{"-h"}, true, 0, 0, 1, 0},
        ScanCase{{"-m"}, true, 0, 0, 0, 1},
        ScanCase{{"-u", ""}, true, 0, 1, 0, 0}));

const char* const USAGE_TAIL =
    " [-Hhmu]\n\n\t-?  print this text\n\t-h  print help before starting\n\t-m  disable mouse\n"
    "\t-u  enable undo (cheating!)\n";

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
