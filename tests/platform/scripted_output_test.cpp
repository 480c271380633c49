// scripted_output_test.cpp: dumps and PNG images of the screen, closing the window, and the scripted mouse.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "platform/platform_reset.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::testing::start_script;

// Runs short scripts against the platform and checks what they leave behind: screen files, error
// messages, pointer positions and exit status. A test starts a script, prepares the screen or
// mouse, then asks a question such as a key poll, which is when due events take effect. Events
// stand 10 ms apart unless a wait sets the gap. SetUp clears the shared platform state, and a
// later start_script replaces the running script.
struct ScriptedOutput : ::testing::Test {
    void SetUp() override { qvtest::reset_platform(); }
    qvtest::TempDir dir;
};

// The answer is dropped: the poll is made to let due events happen, and it moves virtual time on
// by 1 ms.
void question() { platform::console_key_waiting(); }

// Every palette index shows somewhere, and no two rows look alike.
void fill_pattern(int salt)
{
    // A row of 320 pixels is longer than the 256 indexes, so it holds them all. Row y starts at
    // 327 * y + salt modulo 256, which is 71 for row 1 with salt 0; as 327 is odd, the 200 rows
    // start at different values.
    for (int i = 0; i < platform::FRAME_BYTES; ++i)
        platform::frame_buffer[i] = static_cast<uint8_t>(i + i / platform::SCREEN_WIDTH * 7 + salt);
}

// Decodes a PNG to 8-bit RGB triplets, whatever colour type it was written in.
bool read_png_rgb(const char* path, int& width, int& height, std::vector<uint8_t>& rgb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    // The format must be set between the two read calls: it asks libpng to convert to RGB, and
    // PNG_IMAGE_SIZE depends on it for the buffer size.
    image.format = PNG_FORMAT_RGB;
    width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

TEST_F(ScriptedOutput, DumpHoldsTheFrameBufferAsItIsAtTheEventsTime)
{
    // The dumps are due at 0 and 10. Without the closing wait the script would end at 20, and the
    // question asked at 21 would stop the test process.
    start_script("dump first.bin\ndump second.bin\nwait 1000\n");
    platform::bios_set_video_mode(platform::MODE_13H);
    platform::MouseRegs r;
    r.ax = 1;
    platform::mouse_driver(r);   // a shown pointer must not appear in the dump
    fill_pattern(0);
    std::string first(reinterpret_cast<const char*>(platform::frame_buffer), platform::FRAME_BYTES);
    question();
    // The new pattern has to be in place before time moves on, because the second dump takes the
    // buffer as it stands when the event runs.
    fill_pattern(3);
    std::string second(reinterpret_cast<const char*>(platform::frame_buffer), platform::FRAME_BYTES);
    platform::delay_ms(20);
    question();
    EXPECT_EQ(qvtest::read_file("first.bin"), first);
    EXPECT_EQ(qvtest::read_file("second.bin"), second);
}

TEST_F(ScriptedOutput, PngShowsThePaletteColoursOfEveryPixel)
{
    start_script("png screen.png\nwait 1000\n");
    platform::bios_set_video_mode(platform::MODE_13H);
    fill_pattern(0);
    question();
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(read_png_rgb("screen.png", w, h, rgb));
    // The size checks are fatal because the loop below indexes rgb by the frame buffer's size.
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    // Mismatches are summed so that a wrong picture gives one failure, not up to 192000.
    int wrong = 0;
    for (int i = 0; i < platform::FRAME_BYTES; ++i) {
        const auto& c = platform::default_palette[platform::frame_buffer[i]];
        for (int k = 0; k < 3; ++k) wrong += rgb[i * 3 + k] != platform::palette_8bit(c[k]);
    }
    EXPECT_EQ(wrong, 0);
    std::memset(platform::frame_buffer, 1, platform::FRAME_BYTES);
    start_script("png blue.png\nwait 1000\n");
    question();
    ASSERT_TRUE(read_png_rgb("blue.png", w, h, rgb));
    EXPECT_EQ((std::array<int, 3>{rgb[0], rgb[1], rgb[2]}), (std::array<int, 3>{0, 0, 170}));
}

TEST_F(ScriptedOutput, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn)
{
    start_script("dump no/such/dir.bin\npng no/such/dir.png\nkey a\nwait 1000\n");
    ::testing::internal::CaptureStderr();
    // The dump, the png and the key are due at 0, 10 and 20, so this one question meets them all.
    // The key arriving shows that neither failed write ended the run.
    platform::delay_ms(20);
    question();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("script:1: cannot write 'no/such/dir.bin'"), std::string::npos) << err;
    EXPECT_NE(err.find("script:2: cannot write 'no/such/dir.png'"), std::string::npos) << err;
    EXPECT_EQ(platform::console_read_key(), 'a');
}

// A picture that fails half-way is taken away only when it is a plain file of its own: a link
// (here to a device that is always full) stays where it was.
TEST_F(ScriptedOutput, AFailedPngLeavesWhatStoodAtItsPath)
{
    // On Linux /dev/full opens normally and fails on writing, so the error comes after the output
    // file is already open.
    std::filesystem::create_symlink("/dev/full", "full.png");
    start_script("png full.png\nwait 1000\n");
    ::testing::internal::CaptureStderr();
    question();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write 'full.png'"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_symlink("full.png"));
}

TEST_F(ScriptedOutput, CloseRunsTheCloseHandlerAtItsTimeAndNothingAfterIt)
{
    EXPECT_EXIT(
        {
            start_script("wait 20\nclose\nkey a\nwait 1\n");
            platform::set_close_handler([] {
                platform::delay_ms(50);   // a key or the end of the script must not reach the closing game
                // The time is read first because the key poll may move the clock, and the order of
                // evaluating function arguments is not fixed.
                long long t = platform::testing::virtual_ms();
                std::fprintf(stderr, "closed at %lld, key %d\n", t, platform::console_key_waiting());
            });
            for (;;) question();
        },
        ::testing::ExitedWithCode(0), "closed at 70, key 0");
}

TEST_F(ScriptedOutput, MoveIsHeldWithinTheRangeTheGameSet)
{
    struct Case {
        int x, y;
        uint16_t cx, dx;
    };
    // With x held to 100..300 and y to 50..150, each axis is limited on its own: 50, 199 becomes
    // 100, 150.
    const Case cases[] = {{639, 199, 300, 150}, {0, 0, 100, 50}, {200, 120, 200, 120}, {50, 199, 100, 150}};
    std::string text;
    for (const auto& c : cases) text += "move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    start_script(text + "wait 1000\n");
    platform::MouseRegs r;
    r.ax = 7, r.cx = 300, r.dx = 100;   // reversed bounds are put in order
    platform::mouse_driver(r);
    r.ax = 8, r.cx = 50, r.dx = 150;
    platform::mouse_driver(r);
    for (const auto& c : cases) {
        platform::MouseRegs q;
        q.ax = 3;
        platform::mouse_driver(q);
        EXPECT_EQ(q.cx, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(q.dx, c.dx) << c.x << "," << c.y;
        // The question took 1 ms, so 9 more reach the next move, 10 ms after the last.
        platform::delay_ms(9);
    }
}

TEST_F(ScriptedOutput, MouseNoneLeavesFunction0Unanswered)
{
    start_script("mouse none\n");
    platform::MouseRegs r;
    platform::mouse_driver(r);
    EXPECT_EQ(r.ax, 0);
    start_script("");
    // r.ax is still 0, so this asks function 0 again; the new script has no mouse line, and the
    // driver answers.
    platform::mouse_driver(r);
    EXPECT_EQ(r.ax, 0xFFFF);
}

TEST_F(ScriptedOutput, PictureAlwaysOpensWithoutADisplay)
{
    start_script("");
    platform::bios_set_video_mode(platform::MODE_13H);
    EXPECT_EQ(platform::bios_get_video_mode(), platform::MODE_13H);
    platform::bios_set_video_mode(platform::TEXT_MODE);
    EXPECT_EQ(platform::bios_get_video_mode(), platform::TEXT_MODE);
}

}  // namespace
