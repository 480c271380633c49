// mouse_test.cpp: the mouse driver calls against the platform's driver, driven by scripted input.
#include <gtest/gtest.h>

#include "input/mouse.h"
#include "platform/backend.h"
#include "platform/testing.h"

namespace {

using namespace qv;

// A script whose last event lies far ahead, so the tests never run into its end.
void start(const std::string& events)
{
    platform::testing::start_script(events + "\nwait 100000\nmove 0 0\n");
    // Button state lives in the platform and outlasts a test, so one that ended with a button down
    // would affect the next.
    platform::detail::set_buttons(0);
    // Set by hand because one test leaves it at 0, and mouse_buttons then answers 0 without asking
    // the driver.
    mouse_present = 1;
    mouse_reset();
}

void poll_until(long long ms)
{
    // The position is thrown away; the calls matter because they move the virtual clock on and so
    // let scripted events happen.
    int16_t x, y;
    while (platform::testing::virtual_ms() < ms) mouse_position(x, y);
}

TEST(MouseCalls, ButtonsWithoutAMouseAskNothing)
{
    start("down left");
    mouse_present = 0;
    const long long t = platform::testing::virtual_ms();
    EXPECT_EQ(mouse_buttons(), 0);
    // An unmoved clock shows that the driver was not asked.
    EXPECT_EQ(platform::testing::virtual_ms(), t);
}

TEST(MouseCalls, ButtonBits)
{
    struct Case { const char* events; int16_t want; };
    // Left is 1, right 2 and middle 4, added together: left and right give 3. Left and middle give
    // 5, and letting go of left brings that down to 4.
    const Case cases[] = {
        {"down left", 1},
        {"down left\nwait 0\ndown right", 3},
        {"down middle", 4},
        {"down left\nwait 0\ndown middle\nwait 0\nup left", 4},
    };
    for (const Case& c : cases) {
        start(c.events);
        EXPECT_EQ(mouse_buttons(), c.want) << c.events;
    }
}

TEST(MouseCalls, AreaWithCornersEitherWayRound)
{
    for (bool reversed : {false, true}) {
        start("");
        if (reversed)
            mouse_set_area(639, 199, 0, 0);
        else
            mouse_set_area(0, 0, 639, 199);
        int x1, y1, x2, y2, x, y;
        platform::detail::mouse_range(x1, y1, x2, y2);
        platform::detail::mouse_pos(x, y);
        EXPECT_EQ(x1, 0);
        EXPECT_EQ(y1, 0);
        EXPECT_EQ(x2, 639);
        EXPECT_EQ(y2, 199);
        // The pointer is put in the middle, rounded down: 639 / 2 = 319 and 199 / 2 = 99.
        EXPECT_EQ(x, 319) << reversed;
        EXPECT_EQ(y, 99) << reversed;
    }
}

TEST(MouseCalls, LimitsPutThePointerInTheCornerAndHoldMovesInside)
{
    start("wait 100\nmove 600 150\nwait 100\nmove 0 0\nwait 100\nmove 25 33");
    mouse_set_limits(10, 20, 30, 40);
    int16_t x, y;
    mouse_position(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    struct Step { long long at; int16_t x, y; };
    // Each step polls until 1 ms after its move. (600, 150) is held to the far corner (30, 40),
    // (0, 0) to the near corner (10, 20), and (25, 33) lies inside and passes unchanged.
    for (const Step& s : {Step{101, 30, 40}, Step{201, 10, 20}, Step{301, 25, 33}}) {
        poll_until(s.at);
        mouse_position(x, y);
        EXPECT_EQ(x, s.x) << s.at;
        EXPECT_EQ(y, s.y) << s.at;
    }
}

TEST(MouseCalls, ResetReportsADriverOrNone)
{
    platform::testing::start_script("wait 100000\nmove 0 0");
    EXPECT_EQ(mouse_reset(), 0);
    // The line that removes the mouse comes first, so it is in force before the reset asks.
    platform::testing::start_script("mouse none\nwait 100000\nmove 0 0");
    EXPECT_EQ(mouse_reset(), -1);
}

}  // namespace
