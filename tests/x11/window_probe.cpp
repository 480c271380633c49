// window_probe.cpp: a tiny program on the real platform layer for the X11 tests: shows colour
// stripes, then reports every key and mouse button change on stdout until 'q' or the window closes.
//   window_probe delay|clock   the same loop also waits 20 ms, or reads the clock, on every turn and
//                              prints "tick N" every ten turns, or "second S" when the clock moves on
#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Top half: eight stripes of 40 columns; bottom half: one colour.
constexpr int STRIPES[8] = {1, 2, 4, 14, 15, 40, 32, 9};
constexpr int BOTTOM = 44;

void fill_picture()
{
    for (int y = 0; y < platform::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < platform::SCREEN_WIDTH; ++x)
            platform::frame_buffer[y * platform::SCREEN_WIDTH + x] =
                static_cast<uint8_t>(y < 100 ? STRIPES[x / 40] : BOTTOM);
}

void print_colour(const char* what, int index)
{
    const auto& c = platform::default_palette[index];
    std::printf("%s %d %d %d\n", what, platform::palette_8bit(c[0]), platform::palette_8bit(c[1]),
                platform::palette_8bit(c[2]));
}

long resident_kb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void on_close()
{
    std::printf("closed\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool delaying = argc > 1 && std::strcmp(argv[1], "delay") == 0;
    const bool clocking = argc > 1 && std::strcmp(argv[1], "clock") == 0;
    auto t0 = std::chrono::steady_clock::now();
    platform::start();
    platform::set_close_handler(on_close);
    std::printf("clock %lld\n", static_cast<long long>(platform::calendar_time()));
    platform::bios_set_video_mode(platform::MODE_13H);
    if (platform::bios_get_video_mode() != platform::MODE_13H) {
        std::fprintf(stderr, "no picture\n");
        return 2;
    }
    fill_picture();
    platform::MouseRegs r;
    r.ax = 0;
    platform::mouse_driver(r);
    r = {};
    r.ax = 1;
    platform::mouse_driver(r);

    platform::console_key_waiting();   // the first question shows the first frame
    double first = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "first frame after %.3f s, resident %ld kB\n", first, resident_kb());
    for (int i = 0; i < 8; ++i) print_colour("stripe", STRIPES[i]);
    print_colour("bottom", BOTTOM);
    std::printf("ready\n");
    std::fflush(stdout);

    uint16_t buttons = 0;
    long turns = 0;
    int64_t second = platform::calendar_time();
    for (;;) {
        if (delaying) {
            platform::delay_ms(20);
            if (++turns % 10 == 0) std::printf("tick %ld\n", turns / 10);
        }
        if (clocking && platform::calendar_time() != second) {
            second = platform::calendar_time();
            std::printf("second %ld\n", ++turns);
        }
        std::fflush(stdout);
        if (platform::console_key_waiting()) {
            int k = platform::console_read_key();
            std::printf("key %d\n", k);
            std::fflush(stdout);
            if (k == 'q') break;
            if (k == 'b') platform::bell();
        }
        r = {};
        r.ax = 3;
        platform::mouse_driver(r);
        if (r.bx != buttons) {
            buttons = r.bx;
            std::printf("buttons %d at %d %d\n", buttons, r.cx, r.dx);
            std::fflush(stdout);
        }
    }
    platform::bios_set_video_mode(platform::TEXT_MODE);
    return 0;
}
