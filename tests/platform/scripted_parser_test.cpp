// scripted_parser_test.cpp: which script lines are read, which are refused, and what the keys deliver.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "platform/platform_reset.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::testing::start_script;

// Feeds script text to start_script, or files to start_scripted, and checks how the lines are
// read. Accepted scripts are judged by the bytes that blocking reads deliver and by the clock and
// mouse settings. Refused ones must end the process with status 4 and a message naming the source
// and line, so they run as death tests. Reading happens at the start, before the first question,
// and SetUp empties keys left by an earlier test.
struct ScriptedParser : ::testing::Test {
    void SetUp() override { qvtest::reset_platform(); }
};

// An extended key fills two entries, 0 and then its scan code. If the script holds too few keys,
// the blocking read runs into its end and the process stops, so count must not exceed what is
// delivered.
std::vector<int> read_bytes(size_t count)
{
    std::vector<int> bytes;
    while (bytes.size() < count) bytes.push_back(platform::console_read_key());
    return bytes;
}

TEST_F(ScriptedParser, KeyWordsDeliverTheirCodes)
{
    struct Case {
        const char* word;
        std::vector<int> bytes;
    };
    // A number above 255 stands for an extended key: #328 is 256 + 72 and gives the same two bytes
    // as Up. The single byte 59 is a semicolon, while 0 followed by 59 is F1.
    const Case cases[] = {
        {"N", {78}},        {"n", {110}},       {"#", {35}},       {";", {59}},         {"Enter", {13}},
        {"Esc", {27}},      {"Backspace", {8}}, {"Tab", {9}},      {"Space", {32}},     {"Up", {0, 72}},
        {"Down", {0, 80}},  {"Left", {0, 75}},  {"Right", {0, 77}}, {"Home", {0, 71}},  {"End", {0, 79}},
        {"PgUp", {0, 73}},  {"PgDn", {0, 81}},  {"Ins", {0, 82}},   {"Del", {0, 83}},   {"F1", {0, 59}},
        {"F10", {0, 68}},   {"#1", {1}},        {"#255", {255}},    {"#328", {0, 72}},  {"#511", {0, 255}},
    };
    for (const auto& c : cases) {
        start_script(std::string("key ") + c.word + "\nwait 1000\n");
        EXPECT_EQ(read_bytes(c.bytes.size()), c.bytes) << c.word;
        // Nothing may be left over, or a word that delivers extra bytes would pass.
        EXPECT_TRUE(platform::detail::key_buffer_empty()) << c.word;
    }
}

TEST_F(ScriptedParser, TextIsTheRestOfTheLineAfterOneBlank)
{
    // The first blank only ends the directive word. The second is typed, as is the one at the end
    // of the line, and the semicolon starts no comment here.
    start_script("text  a;b \nwait 1000\n");
    EXPECT_EQ(read_bytes(5), (std::vector<int>{' ', 'a', ';', 'b', ' '}));
}

TEST_F(ScriptedParser, BlanksCommentsTabsAndCarriageReturnsAreAccepted)
{
    start_script("\n   ; indented comment\r\n\t\r\nkey\tq \r\n  wait   5000\r\n");
    EXPECT_EQ(read_bytes(1), std::vector<int>{'q'});
    // The key is due at 0 and reading it takes 1 ms; the long wait after it has not begun to
    // matter.
    EXPECT_EQ(platform::testing::virtual_ms(), 1);
}

TEST_F(ScriptedParser, SettingsApplyAtStartWhereverTheyStand)
{
    // The settings stand after a 5000 ms wait but are in force at time 0, when the driver and the
    // clock are asked.
    start_script("key a\nwait 5000\nkey b\nmouse none\nclock 99\n");
    platform::MouseRegs r;
    platform::mouse_driver(r);
    EXPECT_EQ(r.ax, 0) << "no driver answers function 0";
    EXPECT_EQ(platform::calendar_time(), 99);
}

// Each bad line stands on line 3, after a comment and a blank line, so the count must include those.
TEST_F(ScriptedParser, BadLinesStopTheRunWithStatus4NamingTheLine)
{
    struct Case {
        const char* line;
        const char* message;
    };
    // Directive and key words are case-sensitive, and key numbers run from 1 to 511. The messages
    // are used as regular expressions, so the dots in 0..639 match any character.
    const Case cases[] = {
        {"jump 3", "unknown directive 'jump'"},
        {"Key a", "unknown directive 'Key'"},
        {"key #0", "not a key: '#0'"},
        {"key #512", "not a key: '#512'"},
        {"key #x", "not a key"},
        {"key ab", "not a key: 'ab'"},
        {"key enter", "not a key: 'enter'"},
        {"key", "missing argument to 'key'"},
        {"key a b", "extra word 'b' after 'key'"},
        {"text", "missing argument to 'text'"},
        {"text ", "missing argument to 'text'"},
        {"wait", "missing argument to 'wait'"},
        {"wait x", "bad number 'x'"},
        {"wait -5", "bad number '-5'"},
        {"wait 1e3", "bad number '1e3'"},
        {"wait 99999999999999999999", "bad number"},
        {"move 640 0", "x 640 is outside 0..639"},
        {"move 0 200", "y 200 is outside 0..199"},
        {"move 1", "missing argument to 'move'"},
        {"move 1 2 3", "extra word '3'"},
        {"down top", "not a button: 'top'"},
        {"up", "missing argument to 'up'"},
        {"click up 1 2", "not a button: 'up'"},
        {"click left 1", "missing argument to 'click'"},
        {"click left 700 1", "x 700 is outside"},
        {"dump", "missing argument to 'dump'"},
        {"png a b", "extra word 'b'"},
        {"close now", "extra word 'now'"},
        {"clock", "missing argument to 'clock'"},
        {"clock -1", "bad number"},
        {"mouse some", "unknown mouse setting 'some'"},
        {"mouse", "missing argument to 'mouse'"},
    };
    for (const auto& c : cases) {
        std::string text = std::string("; comment\n\n") + c.line + "\nkey a\n";
        // The statement only starts the script, so the refusal has to come while the text is read.
        // The leading ^ allows no output before the message.
        EXPECT_EXIT(start_script(text), ::testing::ExitedWithCode(4), std::string("^script:3: ") + c.message) << c.line;
    }
}

TEST_F(ScriptedParser, AScriptThatRunsPastTheClockRangeIsRefused)
{
    std::string text;
    // The waits add up to 5 * 10^18 ms, which still fits a signed 64-bit number, so the refusal
    // can't rely on the sum overflowing.
    for (int i = 0; i < 5000; ++i) text += "wait 1000000000000000\nkey a\n";
    EXPECT_EXIT(start_script(text), ::testing::ExitedWithCode(4), "runs too long");
}

TEST_F(ScriptedParser, ScriptFilesAreNamedInTheirMessages)
{
    qvtest::TempDir dir;
    qvtest::write_file("run.script", "key a\nkey b\n\n\n\n\njump\n");
    EXPECT_EXIT(platform::detail::start_scripted("run.script"), ::testing::ExitedWithCode(4),
                "^run.script:7: unknown directive 'jump'\n$");
    EXPECT_EXIT(platform::detail::start_scripted("missing.script"), ::testing::ExitedWithCode(4),
                "^cannot read script 'missing.script'\n$");
    // Linux lets a directory be opened for reading and fails only at the read, so checking the
    // open alone would not catch this.
    qvtest::fs::create_directory("folder");
    EXPECT_EXIT(platform::detail::start_scripted("folder"), ::testing::ExitedWithCode(4),
                "cannot read script 'folder'");
}

TEST_F(ScriptedParser, ScriptFileRunsLikeItsText)
{
    qvtest::TempDir dir;
    qvtest::write_file("run.script", "clock 5\ntext hi\nwait 100\n");
    platform::detail::start_scripted("run.script");
    EXPECT_EQ(read_bytes(2), (std::vector<int>{'h', 'i'}));
    // The second key comes at 10 ms, so no whole second has been added to the clock setting.
    EXPECT_EQ(platform::calendar_time(), 5);
}

}  // namespace
