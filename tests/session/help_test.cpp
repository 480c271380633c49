// help_test.cpp: the help pages' pictures and click region, where each key or click leads, and line breaking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/font.h"
#include "session/help.h"
#include "session/panels.h"
#include "session/play_fixture.h"
#include "support/screen_text.h"

namespace {

using namespace playtest;

struct Help : PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        qvtest::copy_resources();
        // The font has to be in place before a page is drawn, since page_of knows most pages by
        // their text.
        ASSERT_EQ(qv::load_font("fnt07x07.dat", 15, 1), 256);
    }

    // Names the page in a screen dump. The size is checked first because the later tests read at
    // fixed places in the 320 by 200 image, one byte to a pixel. An image wholly of colour 1 is a
    // cleared screen; the others are told apart by a line that stands on one page alone.
    static std::string page_of(const std::string& s)
    {
        if (s.size() != 64000u) return "no dump";
        if (s.find_first_not_of('\x01') == std::string::npos) return "cleared";
        if (qvtest::text_at(s, 2) == " Use the mouse or the cursor keys and") return "help";
        if (qvtest::text_at(s, 2) == " Keyboard Controls:") return "keys";
        if (qvtest::text_at(s, 3) == "L I C E N S E") return "licence 1";
        if (qvtest::text_at(s, 0).find("Quorvane") != std::string::npos) return "licence 2";
        return "other";
    }

    // Runs the help with a dump before each step, late enough for the step's page to be drawn;
    // gives the page each dump caught.
    std::vector<std::string> pages_through(const std::string& settings, const std::vector<std::string>& steps)
    {
        // The settings lead the script, and step i is preceded by its own dump, so s0.bin shows
        // the page that the first step is about to leave. For the steps L and x, s0.bin should
        // hold the help page and s1.bin the first licence page.
        std::string text = settings;
        for (size_t i = 0; i < steps.size(); ++i)
            text += "wait 50\ndump s" + std::to_string(i) + ".bin\n" + steps[i] + "\n";
        script(text + "wait 1000\n");
        qv::show_help_page();
        std::vector<std::string> pages;
        // The dumps can be read only now, because the script is played while show_help_page runs.
        for (size_t i = 0; i < steps.size(); ++i) {
            std::string name = "s";   // built in steps: g++ 12 warns falsely on "s" + std::to_string(i)
            name += std::to_string(i);
            name += ".bin";
            pages.push_back(page_of(qvtest::read_file(name)));
        }
        return pages;
    }
};

using Pages = std::vector<std::string>;
// One page for each step of a case: the step is what ends that page. A way through the keyboard
// page thus takes two steps and one through the licence takes three.
const Pages TO_KEYS{"help", "keys"};
const Pages TO_LICENCE{"help", "licence 1", "licence 2"};

TEST_F(Help, EachKeyOrClickLeadsToItsPagesAndBackToACleanScreen)
{
    struct Case {
        const char* settings;
        std::vector<std::string> steps;
        Pages pages;
    };
    // On the first page just the capital L or a left click on the licence button opens the
    // licence; the small l, like the other keys and clicks here, leads to the keyboard page. On
    // the pages after it L has no special meaning. The button reaches from 316 to 512 across, so a
    // click at 316 counts and one at 315 does not.
    const Case cases[] = {
        {"", {"key L", "key x", "key Enter"}, TO_LICENCE},
        {"mouse none\n", {"key L", "key Esc", "key L"}, TO_LICENCE},
        {"", {"key l", "key L"}, TO_KEYS},
        {"", {"key Enter", "key x"}, TO_KEYS},
        {"", {"key Esc", "key x"}, TO_KEYS},
        {"", {"key Up", "key x"}, TO_KEYS},
        {"", {"key F1", "key x"}, TO_KEYS},
        {"mouse none\n", {"key Space", "key L"}, TO_KEYS},
        {"", {"click left 100 100", "click left 100 100"}, TO_KEYS},
        // The licence button, edges included; on the next pages its region ends them like any click.
        {"", {"click left 400 155", "click left 400 155", "click right 400 155"}, TO_LICENCE},
        {"", {"click left 316 150", "key x", "key x"}, TO_LICENCE},
        {"", {"click left 512 160", "key x", "key x"}, TO_LICENCE},
        {"", {"click left 315 155", "key x"}, TO_KEYS},
        {"", {"click left 400 161", "key x"}, TO_KEYS},
        {"", {"click right 400 155", "key x"}, TO_KEYS},
        {"", {"click middle 400 155", "key x"}, TO_KEYS},
    };
    for (const Case& c : cases) {
        std::string shown = c.settings;
        for (const auto& s : c.steps) shown += s + "; ";
        SCOPED_TRACE(shown);
        // The screen starts in colour 7, so that finding nothing but colour 1 afterwards proves
        // the help cleared it. Otherwise the clean screen of the case before could pass for this
        // one's.
        qv::fill_rect(0, 0, 319, 199, 7);
        EXPECT_EQ(pages_through(c.settings, c.steps), c.pages);
        EXPECT_EQ(colours_in(0, 0, 319, 199), only(1));
    }
}

TEST_F(Help, APressEndsOnlyItsOwnPage)
{
    // A press and its release are scripted apart here, with dumps between them, to see which of
    // the two turns the page.
    struct Case {
        const char* before;   // leads to the page pressed on
        const char* button;
        int x, y;
        const char* held, *after;
        const char* rest;   // ends the pages left
    };
    const Case cases[] = {
        {"", "left", 100, 100, "help", "keys", "key x"},
        {"", "left", 400, 155, "help", "licence 1", "key x\nkey x"},
        {"", "right", 400, 155, "help", "keys", "key x"},
        {"key L\n", "left", 100, 100, "licence 1", "licence 2", "key x"},
        {"key L\n", "left", 400, 155, "licence 1", "licence 2", "key x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + c.button + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        const std::string press = std::to_string(c.x) + " " + std::to_string(c.y);
        // held.bin is taken with the button still down and must show the old page. after.bin
        // follows the release and shows the next page, and later.bin, a further 300 on, must show
        // that same page: one press may not run through two pages.
        script(std::string(c.before) + "move " + press + "\ndown " + c.button +
               "\nwait 300\ndump held.bin\nup " + c.button +
               "\nwait 300\ndump after.bin\nwait 300\ndump later.bin\n" + c.rest + "\nwait 1000\n");
        qv::show_help_page();
        EXPECT_EQ(page_of(qvtest::read_file("held.bin")), c.held);
        EXPECT_EQ(page_of(qvtest::read_file("after.bin")), c.after);
        EXPECT_EQ(page_of(qvtest::read_file("later.bin")), c.after);
        // The release has to be taken in too, or a button would still count as down once the help
        // is left.
        EXPECT_EQ(qv::mouse_buttons(), 0);
    }
}

// Where settings are kept there is no -u to give: the keys page says where undo is turned off.
TEST_F(Help, TheUndoLineFollowsWhereUndoIsTurnedOn)
{
    for (bool kept : {false, true}) {
        // Just the fourth field changes between the two rounds, so a difference in the text comes
        // from settings being kept.
        platform::detail::use_services({false, nullptr, nullptr, kept});
        // The first x leads from the help page to the keyboard page, which is dumped; the second x
        // closes that one.
        script("wait 5\nkey x\nwait 5\ndump keys.bin\nkey x\nwait 1000\n");
        qv::show_help_page();
        const std::string keys = qvtest::read_file("keys.bin");
        EXPECT_EQ(qvtest::text_at(keys, 16), kept ? "  <u>      undo last move (turn it off" : "  <u>      undo last move (game must");
        EXPECT_EQ(qvtest::text_at(keys, 18), kept ? "           in the Options menu, <P>)." : "           run with the -u option).");
    }
}

TEST_F(Help, PicturesButtonsAndTheOnlyRegionLeft)
{
    // What a caller left registered must not answer on the pages.
    script("wait 5\ndump help.bin\nmove 10 10\nwait 20\ndump hover.bin\nkey x\nwait 5\ndump keys.bin\nkey x\nwait 1000\n");
    // Both regions cover the whole screen in mouse coordinates, which run to 639 across while the
    // image is 320 wide. Wherever the pointer goes, a region still registered would answer.
    qv::add_hover_region(0, 0, 639, 199, qv::show_menu_button, qv::hide_menu_button);
    qv::add_click_region(0, 0, 639, 199, 'N', 0, 0);
    qv::outside_click_handler = qv::hide_command_panel;
    qv::show_help_page();
    const std::string help = qvtest::read_file("help.bin"), keys = qvtest::read_file("keys.bin");
    ASSERT_EQ(help.size(), 64000u);
    ASSERT_EQ(keys.size(), 64000u);
    EXPECT_EQ(qvtest::read_file("hover.bin"), help) << "a hover region of the caller still answered";
    // char may be signed, so without the cast a colour above 127 could come out negative and match
    // no expected value.
    auto at = [](const std::string& s, int x, int y) { return static_cast<uint8_t>(s[y * 320 + x]); };

    struct Picture {
        int x, y, w, h;
        uint8_t colour;
    };
    const Picture pictures[] = {
        {8, 70, 20, 23, tile_colour(35)},   {28, 70, 20, 23, tile_colour(36)},  {48, 70, 20, 23, tile_colour(37)},
        {68, 70, 20, 23, tile_colour(38)},  {160, 70, 20, 23, tile_colour(22)}, {180, 70, 20, 23, tile_colour(23)},
        {200, 70, 20, 23, tile_colour(24)}, {220, 70, 20, 23, tile_colour(25)},
        {9, 105, 30, 15, command_button_colour(0)},  {9, 121, 30, 15, command_button_colour(1)},
        {9, 137, 30, 15, command_button_colour(2)},  {9, 153, 30, 15, command_button_colour(3)},
        {161, 105, 30, 15, HELP_BUTTON},    {161, 121, 30, 15, UNDO_BUTTON},
    };
    // Two opposite corners fix both place and size. The first tile, at 8, 70 and 20 by 23, is
    // looked at in 8, 70 and in 27, 92.
    for (const Picture& p : pictures) {
        EXPECT_EQ(at(help, p.x, p.y), p.colour) << p.x << "," << p.y;
        EXPECT_EQ(at(help, p.x + p.w - 1, p.y + p.h - 1), p.colour) << p.x << "," << p.y;
    }
    // The white fields of the panel copies, and the licence button's one-pixel frame.
    for (auto [x, y] : {std::pair{8, 104}, {39, 168}, {8, 168}, {160, 104}, {191, 136}, {191, 120},
                        {158, 150}, {256, 160}, {158, 160}, {256, 150}, {200, 150}, {200, 160}})
        EXPECT_EQ(at(help, x, y), 15) << x << "," << y;
    // Points just inside the button's frame or just outside a frame or panel, which must keep the
    // background colour. The frame runs from 158 to 256, so 159 and 255 lie within it and 257 is
    // past it.
    for (auto [x, y] : {std::pair{159, 151}, {255, 159}, {40, 104}, {192, 104}, {257, 155}})
        EXPECT_EQ(at(help, x, y), 1) << x << "," << y;
    EXPECT_EQ(qvtest::text_at(help, 19, 20, 12), "SHOW LICENSE");

    // The cursor mark over tile 22 on the keyboard page.
    EXPECT_EQ(at(keys, 260, 40), CURSOR);
    EXPECT_EQ(at(keys, 269, 49), CURSOR);
    EXPECT_EQ(at(keys, 279, 62), tile_colour(22));

    // The caller's click region is gone and the licence button's is the one left.
    ASSERT_EQ(qv::click_count, 1);
    const qv::ClickRegion& r = qv::click_regions[0];
    // Mouse x counts double: 316 to 512 is the frame's 158 to 256 on the screen, while y is the
    // same in both.
    EXPECT_EQ((std::vector<int>{r.x1, r.y1, r.x2, r.y2, r.key, r.repeat, r.button}),
              (std::vector<int>{316, 150, 512, 160, 'L', 0, 0}));
    EXPECT_EQ(qv::hover_count, 0);
    EXPECT_EQ(qv::outside_click_handler, nullptr);
}

TEST(WrapText, BreaksAtBlanksAndKeepsParagraphsApart)
{
    using Lines = std::vector<std::string>;
    // Input text, the longest line allowed, and the lines expected from them.
    struct Case {
        const char* text;
        size_t width;
        Lines lines;
    };
    // A single line end is a blank, while one or more empty lines, or lines of blanks, part two
    // paragraphs by one empty line; none is left at the start or end. A line may fill the width
    // exactly: "abc def" fits in 7 and breaks at 6. A word longer than the width starts on a new
    // line and is cut, so "x abcdef" at 3 gives x, abc, def. Width 0 gives no lines.
    const Case cases[] = {
        {"", 40, {}},
        {"\n \n", 40, {}},
        {"a b c", 3, {"a b", "c"}},
        {"abc def", 7, {"abc def"}},
        {"abc def", 6, {"abc", "def"}},
        {"one\ntwo\n\n\nthree\n\n", 40, {"one two", "", "three"}},
        {"\r\n\r\nab\r\ncd\r\n \r\nef", 40, {"ab cd", "", "ef"}},
        {"a\t\t b  ", 10, {"a b"}},
        {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},
        {"x abcdef", 3, {"x", "abc", "def"}},
        {"word", 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::wrap_text(c.text, c.width), c.lines) << '"' << c.text << "\" " << c.width;
}

}  // namespace
