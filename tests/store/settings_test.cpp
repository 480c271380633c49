// settings_test.cpp: the Options menu's settings file: its bytes, refused files, and kept only where the machine keeps settings.
#include <gtest/gtest.h>

#include <string>

#include "model/options.h"
#include "platform/platform_reset.h"
#include "store/settings.h"
#include "support/test_support.h"

namespace {

using qvtest::fs::exists;
using qvtest::read_file;
using qvtest::write_file;

// Both options are process-wide globals, so they are cleared before and after each test; a value
// loaded here would otherwise reach later tests.
struct Settings : ::testing::Test {
    qvtest::TempDir dir;

    void SetUp() override
    {
        qvtest::reset_platform();
        qv::allow_undo = 0;
        qv::hard_boards = 0;
    }
    void TearDown() override { qv::allow_undo = 0, qv::hard_boards = 0; }

    // The fourth member is the switch for kept settings; the first, for runs that end without
    // warning, stays off.
    static void keeps_settings(bool on) { platform::detail::use_services({false, nullptr, nullptr, on}); }
};

TEST_F(Settings, TheFileTakesUpItsFlagsAndARefusedOneLeavesUndoOn)
{
    struct Case {
        const char* what;
        std::string bytes;   // none: no file
        bool file;
        int16_t undo, hard;
    };
    using namespace std::string_literals;
    // The file is two 16-bit flags, low byte first, undo then hard boards: 0 0 1 0 gives undo 0
    // and hard 1. The s suffix keeps the zero bytes, at which a plain literal would end.
    const Case cases[] = {
        {"no file: undo is on", "", false, 1, 0},
        {"undo off, hard boards on", "\0\0\1\0"s, true, 0, 1},
        {"both on", "\1\0\1\0"s, true, 1, 1},
        {"a flag of 2", "\2\0\0\0"s, true, 1, 0},
        {"a high byte", "\0\1\0\0"s, true, 1, 0},
        {"short", "\0\0\1"s, true, 1, 0},
        {"long", "\0\0\1\0\0"s, true, 1, 0},
        {"empty", "", true, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        keeps_settings(true);
        // The rows share one directory, so a file left by the row before could be loaded in its
        // place.
        std::remove(qv::SETTINGS_FILE);
        if (c.file) write_file(qv::SETTINGS_FILE, c.bytes);
        qv::take_up_settings();
        EXPECT_EQ(qv::allow_undo, c.undo) << c.what;
        EXPECT_EQ(qv::hard_boards, c.hard) << c.what;
        if (c.file) {
            EXPECT_EQ(read_file(qv::SETTINGS_FILE), c.bytes) << c.what << ": a refused file is left as it is";
        }
    }
}

// The desktop's options are its command line's alone.
TEST_F(Settings, TheDesktopNeitherReadsNorWrites)
{
    keeps_settings(false);
    // The length is given because the text would otherwise end at its first zero byte, after one
    // byte.
    write_file(qv::SETTINGS_FILE, std::string("\1\0\1\0", 4));
    qv::take_up_settings();
    EXPECT_EQ(qv::allow_undo, 0);
    EXPECT_EQ(qv::hard_boards, 0);
    // With the loaded file gone, one found below could only come from keep_settings.
    std::remove(qv::SETTINGS_FILE);
    qv::allow_undo = 1;
    qv::keep_settings();
    EXPECT_FALSE(exists(qv::SETTINGS_FILE));
}

}  // namespace
