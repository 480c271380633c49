// scripted_time_test.cpp: virtual time, event timing, key expansion and the end of a scripted run.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::testing::start_script;
using platform::testing::virtual_ms;

// Asks "is a key waiting?" until one is, and returns the time of the question that saw it.
long long first_seen_key()
{
    for (;;) {
        long long t = virtual_ms();
        if (platform::console_key_waiting()) return t;
    }
}

std::vector<int> read_keys(int count)
{
    std::vector<int> keys;
    for (int i = 0; i < count; ++i) keys.push_back(platform::console_read_key());
    return keys;
}

TEST(ScriptedTime, QuestionsAdvanceOneMsAndDelaysTheirLength)
{
    start_script("wait 1000\nkey a\n");
    EXPECT_EQ(virtual_ms(), 0);
    platform::console_key_waiting();
    platform::MouseRegs r;
    r.ax = 3;
    platform::mouse_driver(r);
    EXPECT_EQ(virtual_ms(), 2);
    platform::delay_ms(0);
    EXPECT_EQ(virtual_ms(), 2);
    platform::delay_ms(250);
    EXPECT_EQ(virtual_ms(), 252);
    platform::bios_set_video_mode(platform::MODE_13H);   // drawing and mode changes take no time
    platform::frame_buffer[0] = 5;
    EXPECT_EQ(virtual_ms(), 252);
}

TEST(ScriptedTime, EventIsSeenByTheFirstQuestionAtOrAfterItsTime)
{
    start_script("wait 30\nkey x\nwait 500\n");
    EXPECT_EQ(first_seen_key(), 30);
    EXPECT_EQ(platform::console_read_key(), 'x');
}

TEST(ScriptedTime, DelayPastSeveralEventsAppliesThemTogetherInOrder)
{
    start_script("key a\nkey b\nkey c\nwait 1000\n");
    platform::console_key_waiting();   // t=0: a
    platform::delay_ms(100);
    EXPECT_EQ(virtual_ms(), 101);
    EXPECT_EQ(read_keys(3), (std::vector<int>{'a', 'b', 'c'}));
}

}  // namespace
