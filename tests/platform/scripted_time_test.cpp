// scripted_time_test.cpp: virtual time, event timing and spacing, and how a scripted run ends.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "platform/platform_reset.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::testing::start_script;
using platform::testing::virtual_ms;

// Pins down the virtual clock of a scripted run. Polls and mouse position questions cost 1 ms,
// delays cost their length, and a blocked read jumps to the next key; events become visible once
// the clock reaches them. key_arrivals() and mouse_at() sample this timeline, and the later tests
// let the script run out, which ends the process with status 3 and therefore needs a child
// process.
struct ScriptedTime : ::testing::Test {
    void SetUp() override { qvtest::reset_platform(); }
};

// Polls "is a key waiting?" every ms and reads each key as it comes: (time of the question that saw it, code).
std::vector<std::pair<long long, int>> key_arrivals(size_t count)
{
    std::vector<std::pair<long long, int>> seen;
    while (seen.size() < count) {
        // The time is taken before the poll, which itself moves the clock by 1 ms. Reading a
        // waiting key costs another, so the next poll comes 2 ms later.
        long long t = virtual_ms();
        if (platform::console_key_waiting()) seen.push_back({t, platform::console_read_key()});
    }
    return seen;
}

platform::MouseRegs mouse_at(long long t)
{
    // t must not lie before the current time: the negative difference would turn into a huge
    // unsigned delay. As the question below costs 1 ms, successive calls need times at least 1 ms
    // apart.
    platform::delay_ms(static_cast<unsigned>(t - virtual_ms()));
    platform::MouseRegs r;
    r.ax = 3;
    platform::mouse_driver(r);
    return r;
}

TEST_F(ScriptedTime, QuestionsTakeOneMsDelaysTheirLengthAndNothingElseTakesTime)
{
    start_script("wait 1000\nkey a\n");
    EXPECT_EQ(virtual_ms(), 0);
    platform::console_key_waiting();
    // The poll has brought the clock to 1, so this delays by 0 and only the position question
    // counts.
    mouse_at(1);
    EXPECT_EQ(virtual_ms(), 2);
    platform::delay_ms(0);
    EXPECT_EQ(virtual_ms(), 2);
    platform::delay_ms(250);
    EXPECT_EQ(virtual_ms(), 252);
    platform::bios_set_video_mode(platform::MODE_13H);
    platform::bell();
    platform::calendar_time();
    EXPECT_EQ(virtual_ms(), 252);
    EXPECT_EQ(platform::console_read_key(), 'a');
    EXPECT_EQ(virtual_ms(), 1000) << "a blocked read jumps to the key's time";
}

TEST_F(ScriptedTime, KeyIsHiddenFromEarlierQuestionsAndSeenAtItsTime)
{
    start_script("wait 30\nkey x\nwait 500\n");
    EXPECT_EQ(key_arrivals(1), (std::vector<std::pair<long long, int>>{{30, 'x'}}));
}

TEST_F(ScriptedTime, EventSpacingWithWaitsTextAndClick)
{
    // a 0; wait 25 -> b 25; two waits add up -> c 35; text keys 10 apart -> 45 55 65; then 75.
    start_script("key a\nwait 25\nkey b\nwait 5\nwait 5\nkey c\ntext x y\nkey d\nwait 0\nkey e\n");
    EXPECT_EQ(key_arrivals(8), (std::vector<std::pair<long long, int>>{
                                   {0, 'a'}, {25, 'b'}, {35, 'c'}, {45, 'x'}, {55, ' '}, {65, 'y'}, {75, 'd'}, {77, 'e'}}))
        << "e is due at 75 with d; the poll at 75 and the read of d took 75 and 76";
}

TEST_F(ScriptedTime, LeadingWaitPutsTheFirstEventAtItsLength)
{
    start_script("; a comment does not count\nclock 7\nwait 40\nkey a\n");
    // Neither the comment nor the clock setting takes up a 10 ms step.
    EXPECT_EQ(key_arrivals(1).front().first, 40);
}

TEST_F(ScriptedTime, DueEventsTakeEffectTogetherInFileOrder)
{
    start_script("key a\nkey b\nkey c\nwait 1000\n");
    // The keys are due at 0, 10 and 20. One question after the delay brings in all three, and the
    // reads must return them in script order.
    platform::delay_ms(100);
    platform::console_key_waiting();
    EXPECT_EQ(platform::console_read_key(), 'a');
    EXPECT_EQ(platform::console_read_key(), 'b');
    EXPECT_EQ(platform::console_read_key(), 'c');
}

TEST_F(ScriptedTime, ClickIsMoveDownUpTenMsApart)
{
    start_script("wait 100\nclick right 100 50\nwait 1000\n");
    struct Sample {
        long long t;
        uint16_t bx, cx, dx;
    };
    // The move comes at 100, the press at 110 and the release at 120. Each is sampled 1 ms before
    // and at its time, so an event that is early or late by 1 ms fails.
    const Sample samples[] = {
        {99, 0, 319, 99}, {100, 0, 100, 50}, {109, 0, 100, 50}, {110, 2, 100, 50}, {119, 2, 100, 50}, {120, 0, 100, 50},
    };
    platform::MouseRegs r;
    // The pointer starts at a known place away from the click, which makes the move visible.
    r.ax = 4, r.cx = 319, r.dx = 99;
    platform::mouse_driver(r);
    for (const auto& s : samples) {
        platform::MouseRegs m = mouse_at(s.t);
        EXPECT_EQ(m.bx, s.bx) << "at " << s.t;
        EXPECT_EQ(m.cx, s.cx) << "at " << s.t;
        EXPECT_EQ(m.dx, s.dx) << "at " << s.t;
    }
}

TEST_F(ScriptedTime, ButtonsAreHeldIndependently)
{
    start_script("down left\ndown middle\nup left\ndown right\nwait 1000\n");
    // Left is 1, right 2 and middle 4: 1, then 1 + 4 = 5, then 4 once left is released, then 4 + 2
    // = 6.
    const uint16_t expected[] = {1, 5, 4, 6};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mouse_at(i * 10).bx, expected[i]) << "event " << i;
}

TEST_F(ScriptedTime, CalendarClockIsTheSettingPlusWholeVirtualSeconds)
{
    start_script("key a\nclock 1700000000\nwait 100000\n");
    EXPECT_EQ(platform::calendar_time(), 1700000000);
    // 1999 ms still counts as one second; the part second is dropped, not rounded.
    platform::delay_ms(1999);
    EXPECT_EQ(platform::calendar_time(), 1700000001);
    platform::delay_ms(1);
    EXPECT_EQ(platform::calendar_time(), 1700000002);
}

// Each script, polled every ms, must stop at the question at the given time.
TEST_F(ScriptedTime, RunStopsAtTheFirstQuestionAfterTheLastEvent)
{
    // The end comes 10 ms after the last event unless closing waits set the distance. The click's
    // release is at 20, and waits of 3 and 4 put the end at 27; a wait of 0 ends the run at its
    // very first question.
    const std::pair<const char*, int> cases[] = {
        {"key a\n", 10},           {"key a\nwait 50\n", 50}, {"", 10},     {"wait 7\n", 7},
        {"wait 30\nkey a\n", 40}, {"key a\nwait 0\n", 0},   {"text ab\n", 20}, {"click left 1 1\nwait 3\nwait 4\n", 27},
    };
    for (const auto& [text, end] : cases) {
        EXPECT_EXIT(
            {
                start_script(text);
                for (;;) {
                    // Printed before each question, so the last time in the output belongs to the
                    // question that stopped the run, and the $ in the pattern ties the match to
                    // it.
                    std::fprintf(stderr, "t=%lld ", virtual_ms());
                    platform::console_key_waiting();
                }
            },
            ::testing::ExitedWithCode(3), "t=" + std::to_string(end) + " script ended\n$")
            << text;
    }
}

TEST_F(ScriptedTime, RunStopsWhileAReadWaitsForAKeyThatNeverComes)
{
    EXPECT_EXIT(
        {
            start_script("key a\nmove 10 10\nwait 100\n");
            platform::console_read_key();
            platform::console_read_key();
        },
        ::testing::ExitedWithCode(3), "^script ended\n$");
}

TEST_F(ScriptedTime, StopFlushesOutputAndRunsNoExitHandlers)
{
    qvtest::TempDir dir;
    EXPECT_EXIT(
        {
            std::freopen("out.txt", "w", stdout);
            std::atexit([] { std::fopen("atexit-ran", "w"); });
            start_script("");
            std::printf("unflushed");
            for (;;) platform::console_key_waiting();
        },
        ::testing::ExitedWithCode(3), "script ended");
    EXPECT_EQ(qvtest::read_file("out.txt"), "unflushed");
    EXPECT_FALSE(qvtest::fs::exists("atexit-ran"));
}

}  // namespace
