// panels_test.cpp: the side panels' pictures, and the confirmation frame with its answers and what it leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/poll.h"
#include "session/panels.h"
#include "session/play_fixture.h"

namespace {

using namespace playtest;

// The dumps hold one byte per pixel, row after row, 320 to a row, so 64000 bytes make a 200-row
// screen. The cast keeps colours above 127 from turning negative where char is signed.
struct Panels : PlayTest {
    static uint8_t dumped(const std::string& shot, int x, int y) { return static_cast<uint8_t>(shot[y * 320 + x]); }
};

TEST_F(Panels, ShownPanelsLieOnAWhiteFieldWithMargins)
{
    qv::show_command_panel();
    for (int i = 0; i < 4; ++i) {
        // A button is 15 rows high with one white row before the next, hence the step of 16.
        // Button 3 starts at 125 + 48 = 173 and ends at 187, which leaves row 188 as the bottom
        // margin.
        const int top = 125 + 16 * i;
        EXPECT_EQ(colours_in(289, top, 318, top + 14), only(command_button_colour(i))) << "button " << i;
        EXPECT_EQ(colours_in(288, top - 1, 319, top - 1), only(15)) << "row above button " << i;
    }
    EXPECT_EQ(colours_in(288, 124, 288, 188), only(15));
    EXPECT_EQ(colours_in(319, 124, 319, 188), only(15));
    EXPECT_EQ(colours_in(288, 188, 319, 188), only(15));

    qv::show_top_panel();
    EXPECT_EQ(colours_in(289, 1, 318, 15), only(HELP_BUTTON));
    EXPECT_EQ(colours_in(289, 17, 318, 31), only(UNDO_BUTTON));
    EXPECT_EQ(colours_in(288, 16, 319, 16), only(15));
    EXPECT_EQ(colours_in(288, 32, 319, 32), only(15));

    qv::show_menu_button();
    qv::show_options_button();
    EXPECT_EQ(colours_in(0, 0, 15, 15), only(MENU_BUTTON));
    EXPECT_EQ(colours_in(0, 173, 15, 188), only(OPTIONS_BUTTON));

    qv::hide_command_panel();
    qv::hide_menu_button();
    qv::hide_options_button();
    EXPECT_EQ(colours_in(288, 124, 319, 188), only(1));
    EXPECT_EQ(colours_in(0, 0, 16, 16), only(1));
    EXPECT_EQ(colours_in(0, 173, 16, 189), only(1));
}

TEST_F(Panels, HidingTheTopPanelBringsTheCounterBack)
{
    // The top panel covers the counter, so hiding it must draw the digits again and not just clear
    // the area. 57 is padded to three digits, stacked in rows 0 to 29, and everything around them
    // returns to background colour 1.
    qv::tiles_left = 57;
    qv::show_tiles_left();
    qv::show_top_panel();
    qv::hide_top_panel();
    EXPECT_EQ(counter_digits(), "057");
    EXPECT_EQ(colours_in(288, 0, 308, 32), only(1));
    EXPECT_EQ(colours_in(309, 30, 319, 32), only(1));
}

TEST_F(Panels, ConfirmationKeys)
{
    struct Case {
        const char* keys;
        int answer;
    };
    // Letters count in either case. The last two rows put keys that mean nothing here ahead of the
    // answer: the frame must pass over them and keep waiting, not take them as a no.
    const Case cases[] = {
        {"key Enter", 1}, {"key Y", 1}, {"key y", 1}, {"key Esc", 0}, {"key N", 0}, {"key n", 0},
        {"key x\nkey Space\nkey Up\nkey F1\nkey Enter", 1},
        {"key U\nkey Down\nkey n", 0},
    };
    for (const Case& c : cases) {
        // With the mouse off, only the keys can give the answer.
        script(std::string("mouse none\n") + c.keys + "\nwait 1000\n");
        qv::show_command_panel();
        // The rectangle is in mouse coordinates, whose x runs at twice the pixel column: 576 to
        // 639 is columns 288 to 319. Rows are the same in both.
        EXPECT_EQ(qv::confirm_command(576, 124, 639, 140), c.answer) << c.keys;
    }
}

TEST_F(Panels, IgnoredKeysLeaveTheFrameAndNoPanelAnswersThePointer)
{
    // Mouse point 10 5 in the script lies inside this region and is pixel 5, 5. If hover regions
    // were still served while the frame waits, the menu button's colour would show there in the
    // dump.
    qv::add_hover_region(0, 0, 32, 16, qv::show_menu_button, qv::hide_menu_button);
    qv::add_click_region(576, 125, 639, 140, 'N', 0, 0);
    qv::outside_click_handler = qv::hide_command_panel;
    script("key x\nkey Left\nmove 10 5\nwait 50\ndump during.bin\nkey Enter\nwait 1000\n");
    qv::show_command_panel();
    EXPECT_EQ(qv::confirm_command(576, 124, 639, 140), 1);
    auto during = qvtest::read_file("during.bin");
    ASSERT_EQ(during.size(), 64000u);
    EXPECT_EQ(dumped(during, 300, 124), 39);
    EXPECT_EQ(dumped(during, 5, 5), 1) << "the menu button stayed hidden";
    // The frame does not bring the regions back after the answer: both lists are empty when
    // confirm_command returns, so a caller that needs them has to add them again.
    EXPECT_EQ(qv::click_count, 0);
    EXPECT_EQ(qv::hover_count, 0);
    EXPECT_EQ(qv::outside_click_handler, nullptr);
}

TEST_F(Panels, ClickIsJudgedWhereTheButtonsComeUp)
{
    struct Case {
        const char* presses;
        int answer;
    };
    // The rectangle includes its ends, so both corners 576 124 and 639 140 say yes, while 575 and
    // 141 miss by one. Any of the three buttons will do. The two drags show that only the release
    // point counts: pressed inside and let go at row 170 is a no, pressed outside and let go
    // inside is a yes.
    const Case cases[] = {
        {"click left 600 130", 1},
        {"click right 576 124", 1},
        {"click middle 639 140", 1},
        {"click left 575 130", 0},
        {"click left 600 141", 0},
        {"move 600 130\ndown left\nmove 600 170\nup left", 0},
        {"move 100 100\ndown right\nmove 620 135\nup right", 1},
    };
    for (const Case& c : cases) {
        script(std::string(c.presses) + "\nwait 1000\n");
        qv::show_command_panel();
        EXPECT_EQ(qv::confirm_command(576, 124, 639, 140), c.answer) << c.presses;
        EXPECT_EQ(qv::mouse_buttons(), 0) << c.presses;
    }
}

TEST_F(Panels, FrameRowsOfNewBoardAndSaveGame)
{
    struct Case {
        const char* what;
        int16_t y1, y2;
    };
    const Case cases[] = {{"New board", 124, 140}, {"Save game", 141, 156}};
    for (const Case& c : cases) {
        // Without this, a dump left by the previous case could be read in place of one that was
        // not written.
        std::remove("during.bin");
        // The dump comes before Esc, so it catches the frame while it is still waiting for an
        // answer.
        script("mouse none\nwait 5\ndump during.bin\nkey Esc\nwait 1000\n");
        qv::show_command_panel();
        qv::confirm_command(576, c.y1, 639, c.y2);
        auto shot = qvtest::read_file("during.bin");
        ASSERT_EQ(shot.size(), 64000u) << c.what;
        for (int x = 288; x <= 319; ++x) {
            EXPECT_EQ(dumped(shot, x, c.y1), 39) << c.what << " x " << x;
            EXPECT_EQ(dumped(shot, x, c.y2), 39) << c.what << " x " << x;
        }
        for (int y = c.y1; y <= c.y2; ++y) {
            EXPECT_EQ(dumped(shot, 288, y), 39) << c.what << " y " << y;
            EXPECT_EQ(dumped(shot, 319, y), 39) << c.what << " y " << y;
        }
        EXPECT_NE(dumped(shot, 300, c.y1 - 1), 39) << c.what << ": one row only";
        EXPECT_NE(dumped(shot, 300, c.y2 + 1), 39) << c.what << ": one row only";
        // Three rows below the frame's top edge the button must show through, so the frame is an
        // outline and not a filled box. For y1 = 141 the index is 17 / 16 = 1, the second button.
        EXPECT_EQ(dumped(shot, 300, c.y1 + 3), command_button_colour((c.y1 - 124) / 16)) << c.what;
    }
}

TEST_F(Panels, AfterTheAnswerThreePanelsAreHiddenAndTheOptionsButtonIsNot)
{
    // Yes and no must leave the same screen, so both answers go through the same checks.
    for (const char* answer : {"key Enter", "key Esc"}) {
        qv::tiles_left = 88;
        script(std::string("mouse none\n") + answer + "\nwait 1000\n");
        qv::show_command_panel();
        qv::show_top_panel();
        qv::show_menu_button();
        qv::show_options_button();
        // This time the frame lies over the top panel, so its own pixels must vanish too and the
        // counter must return in that place.
        qv::confirm_command(576, 17, 639, 32);
        EXPECT_EQ(colours_in(288, 124, 319, 188), only(1)) << answer;
        EXPECT_EQ(colours_in(288, 0, 308, 32), only(1)) << answer;
        EXPECT_EQ(counter_digits(), "088") << answer;
        EXPECT_EQ(colours_in(0, 0, 16, 16), only(1)) << answer;
        EXPECT_EQ(colours_in(0, 173, 15, 188), only(OPTIONS_BUTTON)) << answer;
    }
}

}  // namespace
