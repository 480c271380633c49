// video_test.cpp: the drawing primitives over the frame buffer, the 10x10 grab, and the mode switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "gfx/video.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

using namespace qv;

using Screen = std::vector<uint8_t>;

// Paints known colours with the drawing primitives and reads the 320 x 200 frame buffer back,
// mostly over the whole screen so that stray stores count as errors too. The sprite tests copy
// pixels in, out, or out and back again, and compare them with a snapshot or with the source
// bytes. The mode switch tests work differently: each runs in a child process, gathers its checks
// into one flag and reports it through the exit code. They need that because the saved mode lives
// as long as the process.
Screen screen() { return Screen(frame_buffer, frame_buffer + 64000); }

// A screen where every pixel differs from its neighbours, so a stray or missing store shows.
void fill_pattern()
{
    // Values wrap at 256. A step right adds 13, and a step down adds 320 * 13 + 1, which is 65
    // after wrapping, so shifts by one pixel show in both directions.
    for (int i = 0; i < 64000; ++i) frame_buffer[i] = static_cast<uint8_t>(i * 13 + i / 320);
}

// Looks at the whole screen, so the number also rises for pixels painted outside the wanted area.
// A store of the background colour itself is not seen.
int count_not(uint8_t colour)
{
    int n = 0;
    for (int i = 0; i < 64000; ++i) n += frame_buffer[i] != colour;
    return n;
}

TEST(VideoPrimitives, SinglePixelsAndEmptySpans)
{
    struct Case { const char* name; void (*draw)(); int pixels_set; };
    // The coordinates are inclusive, so equal ends paint one pixel, here (5, 7) in colour 9. An
    // end one below the start, such as 10 to 9, paints nothing.
    const Case cases[] = {
        {"hline one pixel", [] { draw_hline(5, 7, 5, 9); }, 1},
        {"vline one pixel", [] { draw_vline(5, 7, 7, 9); }, 1},
        {"fill_rect one pixel", [] { fill_rect(5, 7, 5, 7, 9); }, 1},
        {"put_pixel", [] { put_pixel(5, 7, 9); }, 1},
        {"empty hline", [] { draw_hline(10, 0, 9, 9); }, 0},
        {"empty fill_rect", [] { fill_rect(10, 0, 9, 5, 9); }, 0},
    };
    for (const Case& c : cases) {
        clear_screen(0);
        c.draw();
        EXPECT_EQ(count_not(0), c.pixels_set) << c.name;
        if (c.pixels_set) {
            EXPECT_EQ(get_pixel(5, 7), 9) << c.name;
        }
    }
}

TEST(VideoPrimitives, LinesAndRectanglesCoverTheirInclusiveRange)
{
    clear_screen(0);
    draw_hline(0, 199, 319, 4);
    draw_vline(319, 0, 199, 5);
    fill_rect(10, 20, 12, 23, 6);
    // The two lines share the corner (319, 199), so the column adds only 199 new pixels to the
    // row's 320; the rectangle adds 3 * 4, for 531 in all.
    EXPECT_EQ(count_not(0), 320 + 199 + 3 * 4);
    EXPECT_EQ(get_pixel(0, 199), 4);
    EXPECT_EQ(get_pixel(319, 0), 5);
    EXPECT_EQ(get_pixel(319, 199), 5);   // drawn last
    EXPECT_EQ(get_pixel(12, 23), 6);
    EXPECT_EQ(get_pixel(13, 23), 0);
    EXPECT_EQ(get_pixel(12, 24), 0);
}

TEST(VideoPrimitives, FullScreenFillEqualsClear)
{
    fill_pattern();
    fill_rect(0, 0, 319, 199, 77);
    const Screen filled = screen();
    // The pattern is put back so that clear_screen starts from the same mixed screen and cannot
    // pass on what fill_rect left.
    fill_pattern();
    clear_screen(77);
    EXPECT_TRUE(screen() == filled);
    // Two equal screens could both be wrong, so the colour itself is checked as well.
    EXPECT_EQ(count_not(77), 0);
}

TEST(VideoPrimitives, FullWidthSpriteFillsWholeRows)
{
    std::vector<uint8_t> pixels(320 * 3);
    // The byte values wrap at 256, so the second row starts with 320 - 256 = 64 instead of 0. A
    // row taken from the wrong offset therefore shows.
    std::iota(pixels.begin(), pixels.end(), uint8_t{0});
    const Sprite s{3, 320, 0, pixels.data()};
    clear_screen(1);
    put_sprite(0, 50, &s);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(get_pixel(x, 50 + r), pixels[r * 320 + x]) << x << "," << r;
    EXPECT_EQ(get_pixel(319, 49), 1);
    EXPECT_EQ(get_pixel(0, 53), 1);
}

TEST(VideoPrimitives, KeyedCopyLeavesOnlyTheKeyColourOut)
{
    uint8_t pixels[4] = {0, 1, 2, 0};
    const Sprite s{2, 2, 0, pixels};
    struct Case { int key; uint8_t want[4]; };
    // The wanted values are in row order, and 50 marks a pixel where the background shows through.
    // The sprite has no 50 of its own, so the two cannot be mixed up.
    const Case cases[] = {
        {0, {50, 1, 2, 50}},
        {1, {0, 50, 2, 0}},
        {0x100, {50, 1, 2, 50}},   // only the low byte counts
    };
    for (const Case& c : cases) {
        clear_screen(50);
        put_sprite_keyed(100, 100, c.key, &s);
        EXPECT_EQ(get_pixel(100, 100), c.want[0]) << c.key;
        EXPECT_EQ(get_pixel(101, 100), c.want[1]) << c.key;
        EXPECT_EQ(get_pixel(100, 101), c.want[2]) << c.key;
        EXPECT_EQ(get_pixel(101, 101), c.want[3]) << c.key;
        // Each wanted 50 is an untouched pixel and is taken off the four: key 0 leaves 2 painted
        // pixels, key 1 leaves 3.
        EXPECT_EQ(count_not(50), 4 - (c.want[0] == 50) - (c.want[1] == 50) - (c.want[2] == 50) - (c.want[3] == 50));
    }
}

TEST(VideoPrimitives, GetThenPutLeavesTheScreenAsItWas)
{
    fill_pattern();
    const Screen before = screen();
    std::vector<uint8_t> pixels(17 * 9);
    Sprite s{9, 17, 0, pixels.data()};
    // 303 + 17 = 320 and 191 + 9 = 200, so the area ends exactly on the last column and row.
    get_sprite(303, 191, &s);
    EXPECT_EQ(pixels[0], get_pixel(303, 191));
    EXPECT_EQ(pixels[17 * 9 - 1], get_pixel(319, 199));
    put_sprite(303, 191, &s);
    EXPECT_TRUE(screen() == before);
}

TEST(VideoPrimitives, GrabRestoresAnOverdrawnArea)
{
    fill_pattern();
    const Screen before = screen();
    // The result is the shared grab_sprite, not a sprite of the caller's own, so it holds good
    // only until the next grab.
    Sprite* saved = grab_area(40, 60, 10, 10);
    EXPECT_EQ(saved, &grab_sprite);
    EXPECT_EQ(saved->width, 10);
    EXPECT_EQ(saved->height, 10);
    // The rectangle goes past the grabbed area on all sides. Pixel (39, 60) must therefore keep
    // colour 3 after the sprite is put back.
    fill_rect(35, 55, 55, 75, 3);
    put_sprite(40, 60, saved);
    for (int y = 60; y < 70; ++y)
        for (int x = 40; x < 50; ++x) ASSERT_EQ(get_pixel(x, y), before[y * 320 + x]) << x << "," << y;
    EXPECT_EQ(get_pixel(39, 60), 3);
}

TEST(VideoPrimitives, SecondGrabReplacesTheFirst)
{
    fill_pattern();
    const Screen pattern = screen();
    grab_area(0, 0, 10, 10);
    // The new area is smaller than the first, so its rows must lie 5 bytes apart; a width kept
    // from the first grab would give 10.
    Sprite* second = grab_area(200, 100, 5, 4);
    EXPECT_EQ(second->width, 5);
    EXPECT_EQ(second->height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(second->pixels[y * 5 + x], pattern[(100 + y) * 320 + 200 + x]) << x << "," << y;
}

// Mode state is process-wide and never cleared, so these run in a fresh process each.
class VideoMode : public ::testing::Test {
protected:
    // In this style the child starts the test program afresh instead of going on from a copy of
    // the parent's memory, so no earlier test can have set the mode flag.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(VideoMode, RestoreBeforeAnySwitchOnlyPrintsANotice)
{
    // Only the exit code reaches the parent, hence the single flag instead of EXPECT lines. _Exit
    // need not flush stdio, so stdout is flushed before it. The empty pattern accepts whatever the
    // child writes to stderr.
    EXPECT_EXIT(
        {
            platform::bios_set_cursor_shape(0x0D0E);
            // No backend started: the picture cannot open, so the switch fails and leaves the flag clear.
            const int result = set_mcga_mode();
            ::testing::internal::CaptureStdout();
            restore_video_mode();
            const std::string out = ::testing::internal::GetCapturedStdout();
            const bool ok = result == -1 && out == "mcga mode not initialized, cannot reset mode!\r\n" &&
                            platform::bios_get_video_mode() == platform::TEXT_MODE &&
                            platform::bios_get_cursor_shape() == 0x0D0E;
            std::fflush(stdout);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(VideoMode, RestoreTwiceAfterASwitchPutsTheSavedModeBackSilently)
{
    // Starting a script gives the switch a backend to open its picture with. Between the two
    // restores the mode and cursor shape are changed by hand, so the second call has to do real
    // work with the values saved at the switch. Captured output must stay empty, as the notice
    // belongs to the case without a switch.
    EXPECT_EXIT(
        {
            platform::testing::start_script("");
            platform::bios_set_cursor_shape(0x0D0E);
            bool ok = set_mcga_mode() == 0 && platform::bios_get_video_mode() == platform::MODE_13H;
            ::testing::internal::CaptureStdout();
            restore_video_mode();
            ok = ok && platform::bios_get_video_mode() == platform::TEXT_MODE &&
                 platform::bios_get_cursor_shape() == 0x0D0E;
            platform::bios_set_video_mode(platform::MODE_13H);
            platform::bios_set_cursor_shape(0x2000);
            restore_video_mode();
            ok = ok && platform::bios_get_video_mode() == platform::TEXT_MODE &&
                 platform::bios_get_cursor_shape() == 0x0D0E;
            ok = ok && ::testing::internal::GetCapturedStdout().empty();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
