// sdl_keys_test.cpp: desktop keys and text to console codes, and recorded keys read back by a replay.
#include "platform/platform.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/recorder.h"
#include "platform/testing.h"
#include "support/test_support.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::sdl::key_press_code;
using platform::sdl::text_codes;

struct PressCase {
    const char* what;
    int32_t key;
    uint16_t mods;
    int code;
    int scancode = 0;
};

TEST(SdlKeys, PressesThatGiveNoTextHaveTheirConsoleCodes)
{
    const PressCase cases[] = {
        {"Enter", SDLK_RETURN, 0, 13},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, 13},
        {"Esc", SDLK_ESCAPE, 0, 27},
        {"Backspace", SDLK_BACKSPACE, 0, 8},
        {"Tab", SDLK_TAB, KMOD_LSHIFT, 9},
        {"Up", SDLK_UP, 0, 256 + 72},
        {"PgDn", SDLK_PAGEDOWN, 0, 256 + 81},
        {"Del", SDLK_DELETE, 0, 256 + 83},
        {"F1", SDLK_F1, 0, 256 + 59},
        {"F10", SDLK_F10, 0, 256 + 68},
        {"F11 is no console key", SDLK_F11, 0, 0},
        {"Ctrl+A", SDLK_a, KMOD_LCTRL, 1},
        {"Ctrl+Z", SDLK_z, KMOD_RCTRL, 26},
        {"AltGr (Ctrl+Alt) types text", SDLK_q, KMOD_LCTRL | KMOD_RALT, 0},
        {"a letter comes as text", SDLK_a, 0, 0},
        {"Space comes as text", SDLK_SPACE, 0, 0},
        {"keypad 8 without Num Lock is Up", SDLK_KP_8, 0, 256 + 72},
        {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, 0, 256 + 83},
        {"keypad 8 with Num Lock is text", SDLK_KP_8, KMOD_NUM, 0},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, 0},
        {"Ctrl+A on a Cyrillic layout", 0x444, KMOD_LCTRL, 1, SDL_SCANCODE_A},
        {"Cyrillic letter alone comes as text", 0x444, 0, 0, SDL_SCANCODE_A},
    };
    for (const PressCase& c : cases) EXPECT_EQ(key_press_code(c.key, c.mods, c.scancode), c.code) << c.what;
}

TEST(SdlKeys, TextBecomesCodePage437)
{
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"a", {97}},
        {"A", {65}},
        {" ", {32}},
        {"~", {126}},
        {"\xC3\xA9", {130}},                  // é
        {"\xC2\xA3", {156}},                  // £
        {"\xC3\x87", {128}},                  // Ç, first of the upper half
        {"\xC2\xA0", {255}},                  // no-break space, last of it
        {"\xC3\x9F\xCE\xB2", {225, 225}},     // sharp s and beta share a code
        {"a\xC3\xA9z", {97, 130, 122}},
        {"\xE2\x82\xAC", {}},                 // the euro sign has no code
        {"\xF0\x9F\x98\x80", {}},             // nor has an emoji
        {"\x7F", {}},                         // DEL is no text
        {"\xFF" "b", {98}},                   // a broken byte is skipped
        {"\xC3" "b", {98}},                   // as is a cut-off sequence
    };
    for (const Case& c : cases) EXPECT_EQ(text_codes(c.text), c.codes) << c.text;
}

// What the recorder writes, the scripted backend must read back as the same keys.
TEST(SdlRecorder, RecordedKeysReplayAsTheSameCodes)
{
    qvtest::TempDir dir;
    setenv("QUORVANE_RECORD", "rec.txt", 1);
    platform::sdl::recorder_start();
    const std::vector<int> codes = {'a', 'Z', '#', ';', 32, 13, 27, 8, 9, 1, 7, 130, 255,
                                    256 + 72, 256 + 83, 256 + 59, 256 + 68, 256 + 1, 256 + 133};
    platform::sdl::record_time(3);
    platform::sdl::record_clock(1234567);
    for (int code : codes) {
        platform::sdl::record_time(7);
        platform::sdl::record_key(code);
    }
    std::string text = qvtest::read_file("rec.txt");
    ASSERT_EQ(text.rfind("clock 1234567\n", 0), 0u) << text;

    platform::testing::start_script(text);
    EXPECT_EQ(platform::calendar_time(), 1234567);
    std::vector<int> read;
    for (int code : codes) {
        read.push_back(platform::console_read_key());
        if (code >= 256) read.back() = 256 + platform::console_read_key();
    }
    EXPECT_EQ(read, codes);
}

TEST(SdlRecorder, ClockComesFirstAndAllowsForTheReplaysOwnSeconds)
{
    qvtest::TempDir dir;
    setenv("QUORVANE_RECORD", "rec.txt", 1);
    platform::sdl::recorder_start();
    platform::sdl::record_time(400);
    platform::sdl::record_key('x');   // before the clock is read: held back
    platform::sdl::record_time(2100);
    platform::sdl::record_clock(5000);
    platform::sdl::record_clock(9999);   // only the first reading counts
    platform::sdl::record_move(10, 20);
    platform::sdl::record_button(0, true);
    platform::sdl::record_button(1, false);
    platform::sdl::record_close();
    // The replay reads clock + 2 s of virtual time when it seeds at 2500 ms.
    EXPECT_EQ(qvtest::read_file("rec.txt"),
              "clock 4998\nwait 400\nkey x\nwait 2100\nmove 10 20\nwait 0\ndown left\n"
              "wait 0\nup right\nwait 0\nclose\n");
}

// The usage text is all a run prints: a recording asked for is not even created.
TEST(SdlRecorder, RunThatOnlyPrintsItsUsageLeavesNoRecording)
{
    qvtest::TempDir dir;
    const std::string cmd = "env -u QUORVANE_SCRIPT QUORVANE_RECORD=rec.txt " +
                            qvtest::quoted(qvtest::game_dir() / "quorvane") + " -? >out.txt 2>err.txt </dev/null";
    const int ws = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(ws));
    EXPECT_EQ(WEXITSTATUS(ws), 0);
    EXPECT_FALSE(std::filesystem::exists("rec.txt"));
    EXPECT_EQ(qvtest::read_file("err.txt"), "");
}

}  // namespace
