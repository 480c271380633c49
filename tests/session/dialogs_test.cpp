// dialogs_test.cpp: the pop-up menu's keys, clicks and geometry, the message line, yes/no, and the line input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "input/poll.h"
#include "res/font.h"
#include "session/dialogs.h"
#include "session/play_fixture.h"
#include "support/screen_text.h"

namespace {

using namespace playtest;

// Drives the pop-up menu, yes/no question, message line and line input with scripted keys and
// clicks, then checks the answer, the bell and the pixels. run() sets up a keyboard script, calls
// the widget and returns what went to stdout; where the look during the wait matters, the script
// dumps the screen to a file that is read afterwards. Most tests keep the font unloaded, so boxes
// and bars are plain areas of colour. The last test loads the font, because it needs real glyphs
// on the text grid.
constexpr const char* DB_MENU = "Play Random Board|Select Board|Merge Databases|Return To Game";

struct Dialogs : PlayTest {
    // No font: the boxes and bars are read without glyphs on them, whichever test ran before.
    void SetUp() override
    {
        PlayTest::SetUp();
        qvtest::unload_font();
    }
    void TearDown() override { qvtest::unload_font(); }   // a test that loaded it leaves none behind

    // Runs the widget under a keyboard-only script and returns what the bell wrote.
    template <class F>
    std::string run(const std::string& keys, F widget)
    {
        // The script has to be in place before the widget starts, as the widget returns only once
        // it has its answer.
        script("mouse none\n" + keys + "\nwait 1000\n");
        ::testing::internal::CaptureStdout();
        widget();
        return ::testing::internal::GetCapturedStdout();
    }
    // A dump is 320 x 200 bytes, row by row, one per pixel. The cast keeps colours above 127 from
    // turning negative.
    static uint8_t at(const std::string& shot, int x, int y) { return static_cast<uint8_t>(shot[y * 320 + x]); }
};

TEST_F(Dialogs, MenuKeys)
{
    struct Case {
        const char* text;
        int initial;
        const char* keys;
        int chosen;
    };
    // Up and Down, or k and j, wrap around at both ends. A letter moves the highlight to its item,
    // and the same letter or Enter then chooses it; so "a" alone chooses when item 0 is already
    // lit. Letters past the last item, capitals and other keys change nothing. An empty item, as
    // in "a||c", still counts as one.
    const Case cases[] = {
        {DB_MENU, 0, "key Up\nkey Enter", 3},
        {DB_MENU, 3, "key Down\nkey Enter", 0},
        {DB_MENU, 0, "key k\nkey Enter", 3},
        {DB_MENU, 3, "key j\nkey Enter", 0},
        {DB_MENU, 1, "key Down\nkey Down\nkey Up\nkey Enter", 2},
        {DB_MENU, 2, "key Enter", 2},
        {DB_MENU, 2, "key Esc", -1},
        {DB_MENU, 0, "key c\nkey c", 2},
        {DB_MENU, 0, "key c\nkey Enter", 2},
        {DB_MENU, 0, "key a", 0},
        {DB_MENU, 1, "key e\nkey A\nkey z\nkey #1\nkey F1\nkey Space\nkey Enter", 1},
        {"Only", 0, "key b\nkey j\nkey k\nkey Enter", 0},
        {"a||c", 0, "key b\nkey b", 1},
        {"a||c", 0, "key Up\nkey Enter", 2},
    };
    for (const Case& c : cases) {
        // -2 is neither an index nor the -1 of a cancelled menu, so a call that set nothing would
        // be noticed.
        int chosen = -2;
        run(c.keys, [&] { chosen = qv::popup_menu(c.text, c.initial); });
        EXPECT_EQ(chosen, c.chosen) << c.text << " / " << c.keys;
    }
}

TEST_F(Dialogs, YesNoStartsOnNo)
{
    struct Case {
        const char* keys;
        int answer;
    };
    // Yes is item a and No is item b. The highlight starts on No, so one "b" answers at once while
    // Yes takes "a" twice or "a" and Enter. Esc means no, even with Yes lit.
    const Case cases[] = {
        {"key Enter", 0}, {"key a\nkey a", 1}, {"key a\nkey Enter", 1}, {"key Esc", 0},
        {"key b", 0},     {"key Up\nkey Enter", 1}, {"key a\nkey Esc", 0},
    };
    for (const Case& c : cases) {
        int answer = -1;
        run(c.keys, [&] { answer = qv::ask_yes_no(); });
        EXPECT_EQ(answer, c.answer) << c.keys;
    }
}

// The box, the bars and the click regions of the menus in use, with the highlight seen while it waits.
TEST_F(Dialogs, MenuGeometry)
{
    struct Case {
        const char* text;
        int initial;
        int x2, y1, y2;   // the box; it starts at x 12
    };
    // The right edge is 8 times the longest item plus 18: 17 characters give 154.
    const Case cases[] = {
        {"  Yes  |  No", 1, 74, 86, 110},
        {DB_MENU, 2, 154, 76, 120},
        {"Only one", 0, 82, 96, 110},
    };
    for (const Case& c : cases) {
        qv::clear_screen(1);
        run("wait 20\ndump shown.bin\nkey Esc", [&] { qv::popup_menu(c.text, c.initial); });
        std::string shown = qvtest::read_file("shown.bin");
        ASSERT_EQ(shown.size(), 64000u);
        // d is the text row of the first item, and a bar begins two pixels above its row. For the
        // four-item menu y1 is 76, so d is 8, and item 2 is lit from 98 to 108.
        const int d = c.y1 / 10 + 1, bar_x2 = c.x2 - 2;
        const int lit = (d + c.initial) * 10 - 2;
        EXPECT_EQ(at(shown, 14, lit), 5) << c.text;
        EXPECT_EQ(at(shown, bar_x2, lit + 10), 5) << c.text;
        EXPECT_EQ(at(shown, bar_x2 + 1, lit), 3) << c.text;
        EXPECT_EQ(at(shown, 13, lit), 3) << c.text;
        EXPECT_EQ(at(shown, 12, c.y1), 3) << c.text;
        EXPECT_EQ(at(shown, c.x2 + 1, c.y1), 1) << c.text;
        EXPECT_EQ(at(shown, 12, c.y1 - 1), 1) << c.text;
        EXPECT_EQ(at(shown, 12, c.y2 + 1), 1) << c.text;
        // Afterwards the highlight is gone and the box is whole.
        EXPECT_EQ(colours_in(12, c.y1, c.x2, c.y2), only(3)) << c.text;
        // The menu clears its outside-click handler and hover areas on the way out but leaves its
        // click regions registered, which is why they can be inspected here.
        EXPECT_EQ(qv::outside_click_handler, nullptr);
        EXPECT_EQ(qv::hover_count, 0);
        // The box is 10 pixels per item and 4 more from y1 to y2: (120 - 76 - 4) / 10 is 4 items.
        const int count = (c.y2 - c.y1 - 4) / 10;
        ASSERT_EQ(qv::click_count, count) << c.text;
        for (int i = 0; i < count; ++i) {
            const qv::ClickRegion& r = qv::click_regions[static_cast<size_t>(i)];
            EXPECT_EQ(r.key, 'a' + i);
            // Click regions use mouse columns, 640 across, so x is doubled: the bar's left edge 14
            // becomes 28. Rows are not scaled.
            EXPECT_EQ(r.x1, 28);
            EXPECT_EQ(r.x2, bar_x2 * 2);
            EXPECT_EQ(r.y1, (d + i) * 10 - 2);
            EXPECT_EQ(r.y2, (d + i) * 10 + 8);
        }
    }
}

// One click on another item moves the highlight, a click on the highlighted one chooses it.
TEST_F(Dialogs, MenuClicks)
{
    // Mouse row 101 lies in item 2 (98 to 108). The second click is far to the right, but 300 is
    // still inside the region, which ends at 304.
    script("wait 20\nclick left 100 101\nwait 20\ndump moved.bin\nclick left 300 101\nwait 1000\n");
    int chosen = qv::popup_menu(DB_MENU, 0);
    EXPECT_EQ(chosen, 2);
    std::string moved = qvtest::read_file("moved.bin");
    EXPECT_EQ(at(moved, 20, 98), 5);
    EXPECT_EQ(at(moved, 20, 78), 3);

    // Row 5 hits no bar. Row 81 is in item 0, already lit, so a single click chooses it.
    script("wait 20\nclick left 100 5\nclick left 100 81\nwait 1000\n");
    EXPECT_EQ(qv::popup_menu(DB_MENU, 0), 0) << "a click outside every bar is ignored";
}

TEST_F(Dialogs, MessageLine)
{
    qv::clear_screen(7);
    // A region over the whole screen, left from earlier, must be dropped by the message; otherwise
    // a click there would act as 'q'.
    qv::add_click_region(0, 0, 639, 199, 'q', 0, 0);
    int key = 0;
    run("wait 20\ndump shown.bin\nkey x", [&] { key = qv::show_message("Database read error"); });
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(qv::click_count, 0);
    // The text has 19 characters, so the box ends at 170. The strip from row 170 down is cleared
    // to colour 1 around it.
    const int x2 = 19 * 8 + 18;
    EXPECT_EQ(colours_in(14, 179, x2, 188), only(5));
    EXPECT_EQ(colours_in(0, 170, 319, 178), only(1));
    EXPECT_EQ(colours_in(x2 + 1, 179, 319, 199), only(1));
    EXPECT_EQ(colours_in(0, 169, 319, 169), only(7)) << "above the strip stays";
}

TEST_F(Dialogs, ConfirmEraseClearsTheScreenAndAsks)
{
    // Starting from colour 7 makes the clearing visible. The second call answers with Enter alone
    // and gets 0, so erasing always takes a deliberate yes.
    qv::clear_screen(7);
    int answer = -1;
    run("key a\nkey Enter", [&] { answer = qv::confirm_erase(); });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(colours_in(0, 0, 319, 80), only(1));
    run("key Enter", [&] { answer = qv::confirm_erase(); });
    EXPECT_EQ(answer, 0);
}

TEST_F(Dialogs, LineInput)
{
    struct Case {
        const char* keys;
        int max;
        const char* text;   // nullptr: cancelled
        int bells;
    };
    // A character beyond the maximum is dropped with a bell: "DB.DB" with room for 3 gives "DB."
    // and two bells. Keys that are not text, such as Up and F1, ring too, while Backspace on an
    // empty line stays silent. Tab is taken as a character. Enter on an empty line returns "",
    // which differs from the null of Esc.
    const Case cases[] = {
        {"text abcdefghijkl\nkey Enter", 12, "abcdefghijkl", 0},
        {"text abcdefghijklm\nkey Enter", 12, "abcdefghijkl", 1},
        {"key Backspace\nkey Backspace\ntext ab\nkey Enter", 12, "ab", 0},
        {"text abc\nkey Backspace\nkey Backspace\ntext x\nkey Enter", 12, "ax", 0},
        {"key Enter", 12, "", 0},
        {"text abc\nkey Esc", 12, nullptr, 0},
        {"key a\nkey Up\nkey F1\nkey b\nkey Enter", 12, "ab", 2},
        {"key a\nkey Tab\nkey Enter", 12, "a\t", 0},
        {"text DB.DB\nkey Enter", 3, "DB.", 2},
    };
    for (const Case& c : cases) {
        // A start value that is not null, so a cancelled input cannot be confused with a call that
        // never set it.
        const char* got = "unset";
        std::string out = run(c.keys, [&] { got = qv::read_line(21, 23, c.max); });
        if (c.text == nullptr)
            EXPECT_EQ(got, nullptr) << c.keys;
        else
            EXPECT_STREQ(got, c.text) << c.keys;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), c.bells) << c.keys;
    }
}

// The cursor block follows the text and a typed character replaces it, on the font's own grid.
TEST_F(Dialogs, LineInputDrawsOnTheTextGrid)
{
    // A copy of its own: unpacking in the game dir races with other tests doing the same.
    qvtest::copy_resources();
    ASSERT_EQ(qv::load_font("fnt07x07.dat", 15, 1), 256);
    qv::clear_screen(1);
    run("key a\nwait 20\ndump typed.bin\nkey Backspace\nwait 20\ndump erased.bin\nkey Enter",
        [] { qv::read_line(2, 3, 12); });
    // All cells are taken to have the size of glyph 0. The input starts at column 2, row 3, so its
    // first cell covers x from 2w to 3w - 1 and y from 3h to 4h - 1.
    const int w = qv::glyph_table[0].width, h = qv::glyph_table[0].height;
    std::string typed = qvtest::read_file("typed.bin"), erased = qvtest::read_file("erased.bin");
    // One pixel of the colour is enough, since neither a letter nor the cursor has to fill its
    // cell.
    auto cell_has = [&](const std::string& shot, int col, int colour) {
        for (int y = 3 * h; y < 4 * h; ++y)
            for (int x = col * w; x < (col + 1) * w; ++x)
                if (at(shot, x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(cell_has(typed, 2, 15)) << "the letter";
    EXPECT_TRUE(cell_has(typed, 3, 15)) << "the cursor";
    EXPECT_TRUE(cell_has(erased, 2, 15)) << "the cursor back at the first cell";
    EXPECT_FALSE(cell_has(erased, 3, 15)) << "the old cursor cell cleared";
}

}  // namespace
