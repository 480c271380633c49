// core_test.cpp: the shared platform core: mouse driver functions, video BIOS mode, keyboard buffer, closing.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/platform_reset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using platform::MouseRegs;

// Drives the shared core directly and reads the outcome back through driver calls and
// platform::detail queries. Mouse tests send register blocks through call() and compare the limits
// with expect_range(); the video test plugs in a counting backend that can refuse its picture. The
// state belongs to the process, not to the fixture, so SetUp resets it before each test. Within a
// test the calls build on each other, and their order matters.
struct PlatformCore : ::testing::Test {
    void SetUp() override { qvtest::reset_platform(); }
};

// The driver writes its answers over the request, so the returned block holds either results or,
// for a register left alone, the value sent.
MouseRegs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    MouseRegs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    platform::mouse_driver(r);
    return r;
}

void expect_range(int min_x, int min_y, int max_x, int max_y)
{
    int a = 0, b = 0, c = 0, d = 0;
    platform::detail::mouse_range(a, b, c, d);
    EXPECT_EQ(a, min_x);
    EXPECT_EQ(b, min_y);
    EXPECT_EQ(c, max_x);
    EXPECT_EQ(d, max_y);
}

TEST_F(PlatformCore, ResetAnswersAndPutsTheDriverBackToItsStartingState)
{
    // Both ranges and the cursor are moved off their starting values first, or a reset that did
    // nothing would pass.
    call(7, 0, 100, 200);
    call(8, 0, 10, 20);
    call(1);
    MouseRegs r = call(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    expect_range(0, 0, 639, 199);
    MouseRegs p = call(3);
    EXPECT_EQ(p.cx, 320);
    EXPECT_EQ(p.dx, 100);
    EXPECT_FALSE(platform::detail::mouse_cursor_shown());
}

TEST_F(PlatformCore, HideCounterShowsOnlyAtZeroAndShowNeverPassesIt)
{
    // Each step: the function called, then whether the cursor shows.
    const std::pair<uint16_t, bool> steps[] = {{1, true}, {1, true}, {2, false}, {2, false}, {1, false}, {1, true}, {0, false}};
    int i = 0;
    // The counter starts at -1, hidden. Two shows take it to 0 and leave it there, two hides to
    // -2, the next show to -1, still hidden, and the one after to 0. Were the second show counted
    // as 1, the first hide would still leave the cursor visible.
    for (const auto& [fn, shown] : steps) {
        call(fn);
        EXPECT_EQ(platform::detail::mouse_cursor_shown(), shown) << "step " << i++;
    }
}

TEST_F(PlatformCore, RangesHoldThePointerInside)
{
    struct Case {
        const char* what;
        uint16_t fn, cx, dx;     // the call
        int x, y;                // pointer after it
        int min_x, min_y, max_x, max_y;
    };
    // Each row starts from the state the previous one left, so rows can't be reordered. 0xFFF6 is
    // -10 as a signed 16-bit value and is held at the minimum, 100 and 40; read as unsigned 65526
    // it would land on the maximum instead.
    const Case cases[] = {
        {"set inside the full range", 4, 600, 150, 600, 150, 0, 0, 639, 199},
        {"x range narrows: pointer pulled in", 7, 100, 300, 300, 150, 100, 0, 300, 199},
        {"y range given reversed", 8, 120, 40, 300, 120, 100, 40, 300, 120},
        {"position below the range", 4, 5, 5, 100, 40, 100, 40, 300, 120},
        {"negative position", 4, 0xFFF6, 0xFFF6, 100, 40, 100, 40, 300, 120},
        {"x range widened: pointer stays", 7, 0, 639, 100, 40, 0, 40, 639, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        call(c.fn, 0, c.cx, c.dx);
        MouseRegs p = call(3);
        EXPECT_EQ(p.cx, c.x);
        EXPECT_EQ(p.dx, c.y);
        expect_range(c.min_x, c.min_y, c.max_x, c.max_y);
    }
    // x 639 is now the upper edge and passes, while y 0 is raised to 40.
    platform::detail::pointer_moved(639, 0);
    MouseRegs p = call(3);
    EXPECT_EQ(p.cx, 639);
    EXPECT_EQ(p.dx, 40) << "a move from the backend is held in the range too";
}

TEST_F(PlatformCore, Function3ReportsTheButtonsAndFunction10ChangesNothing)
{
    platform::detail::set_buttons(5);
    call(4, 0, 33, 44);
    MouseRegs r = call(0x0A, 1, 0, 0);
    EXPECT_EQ(r.ax, 0x0A);
    EXPECT_EQ(r.bx, 1);
    MouseRegs p = call(3);
    EXPECT_EQ(p.bx, 5);
    EXPECT_EQ(p.cx, 33);
    EXPECT_EQ(p.dx, 44);
}

TEST_F(PlatformCore, WithoutADriverEveryCallComesBackAsItWentIn)
{
    platform::detail::set_mouse_installed(false);
    // Function 0 coming back with AX still 0 is how a caller learns that no driver is there.
    for (uint16_t fn : {0, 1, 2, 3, 4, 7, 8, 0x0A}) {
        MouseRegs r = call(fn, 0x1111, 0x2222, 0x3333);
        EXPECT_EQ(r.ax, fn);
        EXPECT_EQ(r.bx, 0x1111);
        EXPECT_EQ(r.cx, 0x2222);
        EXPECT_EQ(r.dx, 0x3333);
    }
    EXPECT_FALSE(platform::detail::mouse_cursor_shown());
}

// A backend that counts its picture calls and can refuse the picture.
bool picture_allowed = true;
int opened = 0, closed = 0;
bool open_picture()
{
    // Refused attempts count too, which is why opened reaches 2 after one refusal and one success.
    ++opened;
    return picture_allowed;
}
void close_picture() { ++closed; }

TEST_F(PlatformCore, VideoModeFollowsWhatTheBackendCanShow)
{
    platform::detail::Backend b{};
    b.open_picture = open_picture;
    b.close_picture = close_picture;
    platform::detail::use_backend(b);
    picture_allowed = false, opened = 0, closed = 0;

    platform::bios_set_video_mode(platform::MODE_13H);
    EXPECT_EQ(platform::bios_get_video_mode(), platform::TEXT_MODE) << "refused picture keeps the old mode";
    EXPECT_FALSE(platform::detail::picture_open());

    picture_allowed = true;
    std::memset(platform::frame_buffer, 9, platform::FRAME_BYTES);
    platform::bios_set_video_mode(platform::MODE_13H);
    EXPECT_EQ(platform::bios_get_video_mode(), platform::MODE_13H);
    EXPECT_TRUE(platform::detail::picture_open());
    EXPECT_EQ(platform::frame_buffer[0], 0);
    EXPECT_EQ(platform::frame_buffer[platform::FRAME_BYTES - 1], 0) << "setting the mode clears display memory";
    // Taking the change also consumes it: the second call answers false until the buffer differs
    // again. The plain write of 7 below must be noticed although no platform call announces it.
    EXPECT_TRUE(platform::detail::take_frame_change()) << "the cleared screen is presented once";
    EXPECT_FALSE(platform::detail::take_frame_change());
    platform::frame_buffer[1234] = 7;
    EXPECT_TRUE(platform::detail::take_frame_change());
    EXPECT_FALSE(platform::detail::take_frame_change());

    platform::bios_set_video_mode(platform::MODE_13H);
    EXPECT_EQ(opened, 2) << "setting 13h again does not reopen the picture";
    platform::bios_set_video_mode(platform::TEXT_MODE);
    platform::bios_set_video_mode(platform::TEXT_MODE);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(platform::bios_get_video_mode(), platform::TEXT_MODE);

    platform::bios_set_cursor_shape(0x2000);
    EXPECT_EQ(platform::bios_get_cursor_shape(), 0x2000);
}

TEST_F(PlatformCore, ExtendedKeysArriveAsZeroThenTheScanCode)
{
    // 'a' gives 97, the 0 gives nothing, 256 + 72 gives 0 and then 72, and 255 stays a single
    // byte.
    for (int code : {int('a'), 0, 256 + 72, 255}) platform::detail::push_key(code);
    EXPECT_TRUE(platform::console_key_waiting());
    std::string got;
    while (!platform::detail::key_buffer_empty()) got += std::to_string(platform::console_read_key()) + " ";
    EXPECT_EQ(got, "97 0 72 255 ") << "a lone 0 is never delivered";
}

TEST_F(PlatformCore, ClosingTheWindowRunsTheHandlerThenEndsWithStatus0)
{
    EXPECT_EXIT(platform::detail::window_closed(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            platform::set_close_handler([] { std::fputs("handler ran\n", stderr); });
            platform::detail::window_closed();
        },
        ::testing::ExitedWithCode(0), "handler ran");
}

}  // namespace
