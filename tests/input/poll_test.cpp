// poll_test.cpp: get_key, the hover and click regions, and the mouse start-up, driven by scripted input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keys.h"
#include "input/mouse.h"
#include "input/poll.h"
#include "platform/backend.h"
#include "platform/testing.h"

namespace {

using namespace qv;

// Runs the input poll against scripted mouse and key events on a virtual clock, so that waits and
// delays can be measured exactly. A test starts its script, adds regions, then calls update_hover
// or get_key, and those calls carry the clock past the scripted events. Region procedures and
// hooks are plain function pointers that cannot capture anything, so they report through this
// shared log. start() empties the log and the region tables, and must therefore come before a test
// adds its regions.
std::vector<std::string> calls;

// Starts a script whose last event lies far ahead, and the poll as start-up leaves it.
void start(const std::string& events)
{
    platform::testing::start_script(events + "\nwait 100000\nmove 0 0\n");
    platform::detail::set_buttons(0);
    // Empties both region tables as well as looking for the driver, so no region of an earlier
    // test survives.
    mouse_init();
    outside_click_handler = nullptr;
    idle_hook = nullptr;
    // No region used here holds (-1, -1), so the first update sees the pointer as coming from
    // outside.
    last_mouse_x = last_mouse_y = -1;
    calls.clear();
}

long long now() { return platform::testing::virtual_ms(); }

void hover_until(long long ms)
{
    while (now() < ms) update_hover();
}

// A hover region at mouse (90..110, 40..60) that logs its calls.
void add_logged_hover()
{
    add_hover_region(
        90, 40, 110, 60, [] { calls.push_back("enter"); }, [] { calls.push_back("leave"); });
}

using Log = std::vector<std::string>;

TEST(Poll, MouseInitDetectsTheDriverAndEmptiesTheTables)
{
    for (bool with_mouse : {true, false}) {
        platform::testing::start_script(std::string(with_mouse ? "" : "mouse none\n") + "wait 100000\nmove 0 0");
        // The regions are there only so that mouse_init has something to throw away, with and
        // without a driver.
        add_click_region(0, 0, 10, 10, 'a', 0, 0);
        add_hover_region(0, 0, 10, 10, nullptr, nullptr);
        EXPECT_EQ(mouse_init(), with_mouse ? 1 : 0);
        EXPECT_EQ(mouse_present, with_mouse ? 1 : 0);
        EXPECT_EQ(hover_count, 0);
        EXPECT_EQ(click_count, 0);
    }
}

TEST(Poll, FirstHoverUpdateEntersUnderARestingPointer)
{
    start("move 100 50");
    add_logged_hover();
    update_hover();
    // The pointer has not moved since the first update, so this one must not log a second "enter".
    update_hover();
    EXPECT_EQ(calls, (Log{"enter"}));
    EXPECT_EQ(last_mouse_x, 100);
    EXPECT_EQ(last_mouse_y, 50);
}

TEST(Poll, RegionAddedUnderThePointerWaitsForItToComeBack)
{
    start("move 100 50\nwait 100\nmove 300 150\nwait 100\nmove 100 50");
    update_hover();   // pointer already inside, no region yet
    add_logged_hover();
    hover_until(100);
    EXPECT_EQ(calls, Log{});
    hover_until(200);
    // The first move away logs "leave" although "enter" was never called. What counts is whether
    // the last and the new position lie in the region, not which procedure ran before.
    EXPECT_EQ(calls, (Log{"leave"}));
    hover_until(300);
    EXPECT_EQ(calls, (Log{"leave", "enter"}));
}

TEST(Poll, EmptyingTheTableCallsNoLeave)
{
    start("move 100 50\nwait 100\nmove 300 150");
    add_logged_hover();
    update_hover();
    // Neither this call nor the move away at 100 ms may log anything, because the region is gone
    // by then.
    clear_hover_regions();
    hover_until(200);
    EXPECT_EQ(calls, (Log{"enter"}));
}

TEST(Poll, HoverProceduresRunWithThePointerHidden)
{
    start("move 100 50");
    mouse_show();
    add_hover_region(
        90, 40, 110, 60, [] { calls.push_back(platform::detail::mouse_cursor_shown() ? "shown" : "hidden"); },
        nullptr);
    // The pointer is shown before the update and shown again after it, but hidden while the
    // procedure runs, so a procedure that draws does not draw over it.
    update_hover();
    EXPECT_EQ(calls, (Log{"hidden"}));
    EXPECT_TRUE(platform::detail::mouse_cursor_shown());
}

// Which region takes a press, by button state and table order.
TEST(Poll, ClickGoesToTheFirstRegionForItsButtonState)
{
    struct Case { const char* buttons; int16_t want; };
    const Case cases[] = {
        {"down left", 'L'},
        {"down left\nwait 0\ndown right", 'R'},   // two buttons: selector 1
        {"down right", 'R'},
        {"down middle", 'R'},
    };
    for (const Case& c : cases) {
        // All three buttons come up at 100 ms, because a region without repeat answers only after
        // the release.
        start(std::string("move 100 50\nwait 0\n") + c.buttons + "\nwait 100\nup left\nwait 0\nup right\nwait 0\nup middle");
        // The table is searched in the order of adding, so the order of these calls is part of the
        // test: 'l' holds the point too but must lose to 'L'. The last argument is the selector: 0
        // takes the left button alone, 1 takes any other state.
        add_click_region(110, 60, 90, 40, 'X', 0, 0);   // corners reversed: holds no point
        add_click_region(0, 0, 80, 30, 'Y', 0, 0);      // elsewhere
        add_click_region(90, 40, 110, 60, 'L', 0, 0);
        add_click_region(100, 50, 100, 50, 'l', 0, 0);  // also matches, but comes later
        add_click_region(90, 40, 110, 60, 'R', 0, 1);
        outside_click_handler = [] { calls.push_back("outside"); };
        EXPECT_EQ(get_key(), c.want) << c.buttons;
        EXPECT_EQ(calls, Log{}) << c.buttons;
    }
}

TEST(Poll, ButtonUpAgainByDispatchCountsAsOtherButtons)
{
    start("move 100 50");
    add_click_region(90, 40, 110, 60, 'L', 0, 0);
    add_click_region(90, 40, 110, 60, 'R', 0, 1);
    // Called directly with no button down, as when a short press is over before it is handled.
    // Only the left button alone picks selector 0, so this state falls to 'R'.
    EXPECT_EQ(dispatch_click(), 'R');
}

TEST(Poll, PressOutsideEveryRegionGivesZero)
{
    for (bool with_handler : {false, true}) {
        // Press and key come at the same moment and the release 100 ms later, so both get_key
        // calls below still find the button down.
        start("move 300 150\nwait 0\ndown left\nwait 0\nkey a\nwait 100\nup left");
        add_click_region(90, 40, 110, 60, 'L', 0, 0);
        add_click_region(90, 40, 110, 60, 'R', 0, 1);
        if (with_handler)
            outside_click_handler = [] {
                calls.push_back(platform::detail::mouse_cursor_shown() ? "outside shown" : "outside hidden");
            };
        EXPECT_EQ(get_key(), 0);
        EXPECT_EQ(calls, with_handler ? Log{"outside hidden"} : Log{}) << with_handler;
        // The key pressed with the button held waits until the button is up.
        EXPECT_EQ(get_key(), 0);
        // The empty loop ends because each question to the driver moves the virtual clock on
        // towards the release.
        while (mouse_buttons() != 0) {
        }
        EXPECT_EQ(get_key(), 'a');
    }
}

TEST(Poll, RepeatingRegionAnswersEveryDelayWithTheButtonDown)
{
    start("move 100 50\nwait 0\ndown left\nwait 10000\nup left");
    add_click_region(90, 40, 110, 60, KEY_RIGHT, 1, 0);
    // Two rounds without a new press show that holding the button is enough. Each answer takes 100
    // to 109 ms, and the release at 10000 ms is still far off.
    for (int n = 0; n < 2; ++n) {
        const long long t = now();
        EXPECT_EQ(get_key(), KEY_RIGHT);
        EXPECT_GE(now() - t, 100);
        EXPECT_LT(now() - t, 110);
        EXPECT_EQ(platform::detail::mouse_button_bits(), 1);
    }
}

TEST(Poll, PlainRegionWaitsForTheRelease)
{
    start("move 100 50\nwait 0\ndown left\nwait 500\nup left");
    add_click_region(90, 40, 110, 60, KEY_ENTER, 0, 0);
    EXPECT_EQ(get_key(), KEY_ENTER);
    // The press comes at 0 ms and the release at 500 ms, so an earlier answer would mean that
    // get_key did not wait.
    EXPECT_GE(now(), 500);
    EXPECT_EQ(platform::detail::mouse_button_bits(), 0);
}

TEST(Poll, KeyCodes)
{
    for (const char* mouse : {"", "mouse none\n"}) {
        // The mouse line has to lead the script. Code 224 must arrive as a key of its own, and the
        // 'a' after it must not be joined to it.
        start(std::string(mouse) + "key Up\nkey F1\nkey #224\nkey a\nkey Esc\nkey Down");
        for (int want : {KEY_UP, KEY_F1, 224, int{'a'}, KEY_ESC, KEY_DOWN})
            EXPECT_EQ(get_key(), want) << mouse;
    }
}

TEST(Poll, PointerShownOnlyWhileWaiting)
{
    start("wait 50\nkey x");
    idle_hook = [] {
        // The hook can run many times during the 50 ms wait, so only its first call is logged.
        if (calls.empty()) calls.push_back(platform::detail::mouse_cursor_shown() ? "shown" : "hidden");
    };
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(calls, (Log{"shown"}));
    EXPECT_FALSE(platform::detail::mouse_cursor_shown());
}

TEST(Poll, TablesHoldFiftyRegions)
{
    start("");
    for (int i = 1; i <= MAX_REGIONS; ++i) {
        // Adding returns the new count, so the first region gets 1 and not 0.
        ASSERT_EQ(add_click_region(0, 0, 1, 1, 'k', 0, 0), i);
        ASSERT_EQ(add_hover_region(0, 0, 1, 1, nullptr, nullptr), i);
    }
    EXPECT_EQ(add_click_region(0, 0, 1, 1, 'k', 0, 0), -1);
    EXPECT_EQ(add_hover_region(0, 0, 1, 1, nullptr, nullptr), -1);
    // A refused region must leave the count as it was.
    EXPECT_EQ(click_count, MAX_REGIONS);
    EXPECT_EQ(hover_count, MAX_REGIONS);
    clear_click_regions();
    clear_hover_regions();
    EXPECT_EQ(add_click_region(0, 0, 1, 1, 'k', 0, 0), 1);
    EXPECT_EQ(add_hover_region(0, 0, 1, 1, nullptr, nullptr), 1);
}

}  // namespace
