// menus_test.cpp: the database menu with its count line, the board browser, the merge dialog and the options menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/poll.h"
#include "model/board.h"
#include "model/deal.h"
#include "model/options.h"
#include "model/rules.h"
#include "res/font.h"
#include "session/menus.h"
#include "session/merge_dialog.h"
#include "session/play_fixture.h"
#include "store/database.h"
#include "store/db_fixture.h"
#include "store/game_files.h"
#include "store/settings.h"
#include "session/label_text.h"
#include "support/screen_text.h"

namespace {

using namespace playtest;
using dbtest::count_bytes;
using dbtest::db_bytes;
using dbtest::db_of_seeds;
using dbtest::deal_record;
using dbtest::record_bytes;
using qvtest::read_file;
using qvtest::write_file;
namespace fs = std::filesystem;

constexpr uint8_t INK = 15;

std::string label_at(const uint8_t* screen, int col, int row) { return qvtest::label_at(screen, col, row, INK); }
std::string label_at(int col, int row) { return label_at(qv::frame_buffer, col, row); }

// Pixels are compared as unsigned values; the digit colours used below lie above 127 and could be
// negative as plain char.
uint8_t at(const std::string& shot, int x, int y) { return static_cast<uint8_t>(shot[static_cast<size_t>(y * 320 + x)]); }

// The board number the browser shows, read from the counter's digit pictures of a screen image.
std::string counter_in(const std::string& shot)
{
    std::string s;
    // The three digits stand one below the other, 10 pixels apart, and are read at rows 5, 15 and
    // 25. The picture of digit d has the colour 200 + d, so 203 reads as '3'.
    for (int i = 0; i < 3; ++i) s += static_cast<char>('0' + at(shot, 314, 10 * i + 5) - 200);
    return s;
}

struct Menus : PlayTest {
    // Runs once for the suite. The loaded font stays in memory after the directory d is gone at
    // the end of this function, so the single tests need no font file.
    static void SetUpTestSuite()
    {
        // Unpacked in a directory of its own: the game dir's temporary file is shared by parallel tests.
        qvtest::TempDir d;
        qvtest::copy_resources();
        ASSERT_EQ(qv::load_font("fnt07x07.dat", INK, 1), 256);
    }
    static void TearDownTestSuite() { qvtest::unload_font(); }   // the suites after it run without a font

    void SetUp() override
    {
        PlayTest::SetUp();
        // The menus remember their last choice in globals. Unless these are zeroed, a plain Enter
        // at the start of a test would take whatever item the test before had ended on.
        qv::last_db_choice = 0;
        qv::last_options_choice = 0;
        qv::allow_undo = 0;
        qv::hard_boards = 0;
        qv::deck = qv::builtin_deck;
    }
    void TearDown() override { qv::allow_undo = 0, qv::hard_boards = 0; }   // as the options are at start

    // Runs a screen under a script; the bells it rang.
    template <class F>
    int run(const std::string& events, F screen, bool mouse = false)
    {
        // The mouse is switched off unless a test asks for it, so that the pointer's place cannot
        // touch a menu under test.
        script(std::string(mouse ? "" : "mouse none\n") + events + "\nwait 1000\n");
        ::testing::internal::CaptureStdout();
        // run returns the number of bells, so what the screen itself returns has to be brought out
        // by the caller's lambda, through a captured variable.
        screen();
        const std::string out = ::testing::internal::GetCapturedStdout();
        return static_cast<int>(std::count(out.begin(), out.end(), '\a'));
    }

    // The right end of the message box at the bottom of a screen image, or -1 when there is none.
    static int message_end(const std::string& shot)
    {
        // Messages are told apart by their length. The box starts at 14 and ends at 8 pixels a
        // character plus 18, so 19 characters end it at 170 and 20 characters at 178.
        if (at(shot, 14, 179) != 5) return -1;   // the box's top row, above the glyphs
        int x = 14;
        while (x < 319 && at(shot, x + 1, 179) == 5) ++x;
        return x;
    }

    // A loaded board has to be in place everywhere at once: in memory, with a full count, no moves
    // to undo and no tile marked, and in the current game's file byte for byte.
    static void expect_live(const qv::BoardRecord& r)
    {
        qv::BoardRecord live;
        qv::board_to_record(qv::board, live);
        EXPECT_TRUE(live == r) << "the live board is not the stored one";
        EXPECT_EQ(qv::tiles_left, 144);
        // Moves left over from the game before would otherwise be undone into a board they were
        // never made on.
        EXPECT_EQ(qv::undo_count, 0);
        EXPECT_EQ(qv::selected_code, qv::NO_TILE);
        EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), record_bytes(r));
    }
};

TEST_F(Menus, CountLine)
{
    struct Case {
        int count;
        const char* line;
        int box_x1, box_x2, box_colour;
    };
    // The box lies behind the number alone. Text starts at x = 16 and a character takes 8 pixels,
    // so in "There are 7" the number stands at 16 + 10 * 8 = 96 and its box ends at 104; 123 is
    // three characters and ends at 120. "There is" is one character shorter, which moves the box
    // to 88. The read error has a box round the whole line.
    const Case cases[] = {
        {0, "There are no won boards.", 96, 112, 5},
        {1, "There is 1 won board.", 88, 96, 3},
        {7, "There are 7 won boards.", 96, 104, 3},
        {123, "There are 123 won boards.", 96, 120, 3},
        {-3, "Database read error", 14, 19 * 8 + 18, 5},   // a damaged count is no number of boards
    };
    for (const Case& c : cases) {
        std::remove(qv::DATABASE_FILE);
        // For 0 no file is written, so that case covers a database that does not exist yet.
        if (c.count) write_file(qv::DATABASE_FILE, count_bytes(c.count));   // the count is all the menu reads
        EXPECT_EQ(run("key Esc", [] { EXPECT_EQ(qv::database_menu(), -1); }), 0);
        EXPECT_EQ(label_at(2, 18), c.line);
        // Two opposite corners must have the box's colour, and the pixels just past each of the
        // four sides the background's, which fixes the box exactly.
        EXPECT_EQ(pixel(c.box_x1, 179), c.box_colour) << c.count;
        EXPECT_EQ(pixel(c.box_x2, 188), c.box_colour) << c.count;
        EXPECT_EQ(pixel(c.box_x1 - 1, 183), 1) << c.count;
        EXPECT_EQ(pixel(c.box_x2 + 1, 183), 1) << c.count;
        EXPECT_EQ(pixel(c.box_x1, 178), 1) << c.count;
        EXPECT_EQ(pixel(c.box_x1, 189), 1) << c.count;
    }
}

TEST_F(Menus, DatabaseMenuRemembersTheChoice)
{
    auto lit_item = [](const std::string& shot) {
        // An item's bar begins two pixels above its label, so the four items are probed at rows
        // 78, 88, 98 and 108. The answer is the lit item's index, or -1 when none is lit.
        for (int i = 0; i < 4; ++i)
            if (at(shot, 14, (8 + i) * 10 - 2) == 5) return i;
        return -1;
    };
    int r = -2;
    run("wait 20\ndump first.bin\nkey Esc", [&] { r = qv::database_menu(); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(lit_item(read_file("first.bin")), 0);
    EXPECT_EQ(qv::last_db_choice, 0);

    // A letter goes to its item at the first press and takes it at the second; the fourth item's
    // index, 3, is then returned and remembered.
    run("key d\nkey d", [&] { r = qv::database_menu(); });
    EXPECT_EQ(r, 3);
    EXPECT_EQ(qv::last_db_choice, 3);

    run("wait 20\ndump again.bin\nkey Esc", [&] { r = qv::database_menu(); });
    EXPECT_EQ(lit_item(read_file("again.bin")), 3);
    EXPECT_EQ(qv::last_db_choice, 3) << "Esc keeps the choice";
}

TEST_F(Menus, BrowserKeysAndEnds)
{
    write_file(qv::DATABASE_FILE, db_of_seeds({31, 32, 33}));
    // The live board is emptied first, so that a stored board loaded into it while browsing would
    // show in the check further down.
    qv::board.cells.fill(qv::NO_TILE);
    const std::string keys =
        "wait 20\ndump b0.bin\nkey Left\nwait 20\ndump b1.bin\nkey Right\nwait 20\ndump b2.bin\nkey Down\n"
        "wait 20\ndump b3.bin\nkey Right\nwait 20\ndump b4.bin\nkey Up\nwait 20\ndump b5.bin\nkey x\n"
        "wait 20\ndump b6.bin\nkey Esc";
    int r = -2;
    // The two bells are the Left on the first board and the Right on the third. Neither press
    // moves the counter, and x does nothing at all.
    EXPECT_EQ(run(keys, [&] { r = qv::board_browser(3); }), 2) << "a bell at either end";
    EXPECT_EQ(r, -1);
    const char* shots[] = {"b0.bin", "b1.bin", "b2.bin", "b3.bin", "b4.bin", "b5.bin", "b6.bin"};
    const char* shown[] = {"001", "001", "002", "003", "003", "002", "002"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(counter_in(read_file(shots[i])), shown[i]) << shots[i];

    // The board on show is the stored one: its top tile's picture.
    qv::Board third;
    qv::record_to_board(deal_record(33), third);
    // The tile at 6, 3, 4 is drawn whole, with nothing over it, and 10 pixels in from its corner
    // lies well inside its picture. b4.bin was taken on the third board, so the tile comes from
    // seed 33.
    const qv::ScreenPos top = qv::tile_screen_pos(6, 3, 4);
    EXPECT_EQ(at(read_file("b4.bin"), top.x + 10, top.y + 10), tile_colour(third.at(6, 3, 4)));
    EXPECT_EQ(qv::board.at(0, 0, 0), qv::NO_TILE) << "browsing leaves the live board alone";
    // One region of each kind for the browser's three buttons; more would mean that those of an
    // earlier screen were still registered.
    EXPECT_EQ(qv::hover_count, 3);
    EXPECT_EQ(qv::click_count, 3);
    EXPECT_EQ(qv::outside_click_handler, nullptr);
}

TEST_F(Menus, BrowserButtonsLightUpAndClick)
{
    write_file(qv::DATABASE_FILE, db_of_seeds({31, 32}));
    // In screen columns the clicks fall at 300 on the right button, at 260 on the left one and at
    // 282 on the one between them, which acts as Enter. The pointer also moves on and off the
    // right button without a click, to see it light up and go dark again.
    const std::string events =
        "wait 20\ndump normal.bin\nmove 600 135\nwait 20\ndump lit.bin\nmove 600 160\nwait 20\ndump left.bin\n"
        "click left 600 135\nwait 20\ndump next.bin\nclick left 520 135\nwait 20\ndump back.bin\nclick left 565 135\n"
        "wait 20\nkey Esc";
    int r = -2;
    run(events, [&] { r = qv::board_browser(2); }, true);
    EXPECT_EQ(r, -1) << "Enter asked first, and Esc said no";
    struct Look {
        const char* shot;
        int x1;   // the right button's left edge is 295
        uint8_t background, symbol;
    };
    const Look looks[] = {{"normal.bin", 295, 11, 9}, {"lit.bin", 295, 13, 15}, {"left.bin", 295, 11, 9}};
    // Two corners show the button's background. The tip at 306 and the neighbours 299 and 300 in
    // row 128 fix the triangle's slanted edge to the pixel.
    for (const Look& l : looks) {
        const std::string shot = read_file(l.shot);
        EXPECT_EQ(at(shot, 295, 125), l.background) << l.shot;
        EXPECT_EQ(at(shot, 310, 145), l.background) << l.shot;
        EXPECT_EQ(at(shot, 306, 135), l.symbol) << l.shot << ": the tip of the right triangle";
        EXPECT_EQ(at(shot, 299, 128), l.symbol) << l.shot;
        EXPECT_EQ(at(shot, 300, 128), l.background) << l.shot;
    }
    const std::string normal = read_file("normal.bin");
    // The left triangle mirrors the right one: 7 columns from the tip at 259 to the edge at 266 in
    // row 128, as from 306 back to 299.
    EXPECT_EQ(at(normal, 259, 135), 9) << "the tip of the left triangle";
    EXPECT_EQ(at(normal, 266, 128), 9);
    EXPECT_EQ(at(normal, 265, 128), 11);
    EXPECT_EQ(at(normal, 279, 129), 9);
    EXPECT_EQ(at(normal, 286, 141), 9);
    EXPECT_EQ(at(normal, 278, 129), 11);
    EXPECT_EQ(counter_in(read_file("next.bin")), "002");
    EXPECT_EQ(counter_in(read_file("back.bin")), "001");
}

TEST_F(Menus, ChoosingABoard)
{
    const qv::BoardRecord second = deal_record(42);
    write_file(qv::DATABASE_FILE, db_bytes({deal_record(41), second}));
    int r = -2;
    // Select Board, the second board, Enter, and no: the database menu comes back, not the browser.
    run("key b\nkey b\nkey Right\nkey Enter\nkey Enter\nwait 20\ndump back.bin\nkey Esc",
        [&] { r = qv::database_menu(); });
    EXPECT_EQ(r, -1);
    // The count line is back only if the whole menu was drawn again; the browser left on the
    // screen would not show it.
    EXPECT_EQ(label_at(reinterpret_cast<const uint8_t*>(read_file("back.bin").data()), 2, 18),
              "There are 2 won boards.");
    EXPECT_FALSE(fs::exists(qv::CURRENT_GAME_FILE));
    EXPECT_EQ(qv::last_db_choice, 1);

    // Enter alone is enough to open the browser, as the menu starts on the choice remembered from
    // the run above. Right goes to the second board, Enter asks, and a pressed twice says yes.
    run("key Enter\nkey Right\nkey Enter\nkey a\nkey a", [&] { r = qv::database_menu(); });
    EXPECT_EQ(r, 0);
    expect_live(second);
}

TEST_F(Menus, RandomBoard)
{
    std::vector<qv::BoardRecord> boards{deal_record(51), deal_record(52), deal_record(53)};
    write_file(qv::DATABASE_FILE, db_bytes(boards));
    // The test draws the number the menu is going to draw, then puts the generator back so that
    // the menu gets the same one. This holds as long as the menu makes no other draw before
    // choosing.
    qv::random_state = 777;
    const int expected = qv::next_random() % 3;
    qv::random_state = 777;
    int r = -2;
    run("key Enter\nkey a\nkey a", [&] { r = qv::database_menu(); });
    EXPECT_EQ(r, 0);
    expect_live(boards[static_cast<size_t>(expected)]);

    // No to the question: the menu again, the game unchanged.
    std::remove(qv::CURRENT_GAME_FILE);
    // This question starts on no, so the second Enter refuses it.
    run("key Enter\nkey Enter\nwait 20\nkey Esc", [&] { r = qv::database_menu(); });
    EXPECT_EQ(r, -1);
    EXPECT_FALSE(fs::exists(qv::CURRENT_GAME_FILE));
}

TEST_F(Menus, EmptyDatabaseMessages)
{
    struct Case {
        const char* what;
        std::string db;   // "-" for none
        const char* keys;
        int box_end;      // of the message
    };
    // The last column is the right end of the message's box, for 20 characters with no database
    // and for 19 with a bad or zero count. In the cases with a negative count, substr(2) cuts off
    // the real count, so that the boards behind it are whole and the count is the one thing wrong.
    const Case cases[] = {
        {"random with no database", "-", "key Enter", 20 * 8 + 18},
        {"browse with no database", "-", "key b\nkey b", 20 * 8 + 18},
        {"browse a count of 0", count_bytes(0), "key b\nkey b", 19 * 8 + 18},
        // A board beyond the count is not stored: a win cut off before its count, or a damaged count.
        {"browse a count of 0 with a board after it", count_bytes(0) + record_bytes(deal_record(61)),
         "key b\nkey b", 19 * 8 + 18},
        {"random with a negative count", count_bytes(-3) + db_of_seeds({61, 62, 63}).substr(2), "key Enter",
         19 * 8 + 18},
        {"browse a negative count", count_bytes(-3) + db_of_seeds({61, 62, 63}).substr(2), "key b\nkey b",
         19 * 8 + 18},
    };
    // The place where the uppermost tile would be if a board were drawn behind the message.
    const qv::ScreenPos top = qv::tile_screen_pos(6, 3, 4);
    for (const Case& c : cases) {
        std::remove(qv::DATABASE_FILE);
        if (c.db != "-") write_file(qv::DATABASE_FILE, c.db);
        qv::last_db_choice = 0;
        int r = -2;
        // The message stays until a key is pressed. It is dumped, dismissed with x, and the menu
        // that should follow is dumped in turn before Esc leaves it.
        run(std::string(c.keys) + "\nwait 20\ndump message.bin\nkey x\nwait 20\ndump menu.bin\nkey Esc",
            [&] { r = qv::database_menu(); });
        EXPECT_EQ(r, -1) << c.what;
        EXPECT_EQ(message_end(read_file("message.bin")), c.box_end) << c.what;
        EXPECT_EQ(at(read_file("menu.bin"), 12, 76), 3) << c.what << ": the menu comes back";
        EXPECT_EQ(at(read_file("message.bin"), top.x + 10, top.y + 10), 1) << c.what << ": no board drawn";
        EXPECT_FALSE(fs::exists(qv::CURRENT_GAME_FILE)) << c.what << ": nothing loaded";
    }
}

TEST_F(Menus, MergeFromTheMenu)
{
    write_file(qv::DATABASE_FILE, db_of_seeds({1, 2}));
    std::vector<uint16_t> more;
    // Seeds 2 to 13 are twelve boards, the first of which the own database already has.
    for (uint16_t s = 2; s <= 13; ++s) more.push_back(s);
    write_file("more.db", db_of_seeds(more));
    int r = -2;
    run("key c\nkey c\ntext more.db\nkey Enter", [&] { r = qv::database_menu(); });
    EXPECT_EQ(r, 0);
    // The own boards keep their places and the new ones follow in the order of the other file. The
    // board of seed 2 is stored once, so 2 and 12 make 13 and not 14.
    EXPECT_EQ(read_file(qv::DATABASE_FILE), db_of_seeds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // The database as it was before the merge is kept under this name.
    EXPECT_EQ(read_file("quorvane.db-"), db_of_seeds({1, 2}));
    // The screen the merge leaves: the prompt with the name, and the progress lines.
    EXPECT_EQ(qvtest::text_at(qv::frame_buffer, 1), "  Merging ...");
    EXPECT_EQ(qvtest::text_at(qv::frame_buffer, 3), "     Copying database");
    // The progress line counts the records read from the other file, the duplicate included.
    EXPECT_EQ(qvtest::text_at(qv::frame_buffer, 4), "     Merging record: 12 of 12");
    EXPECT_EQ(qvtest::text_at(qv::frame_buffer, 5), "     Updating database");
    EXPECT_EQ(qvtest::text_at(qv::frame_buffer, 23), "  Database to merge: more.db");
}

TEST_F(Menus, MergeMessages)
{
    struct Case {
        const char* what;
        std::string own;   // "-" for none
        std::string typed;
        const char* message;
    };
    const std::string own = db_of_seeds({1});
    // The count promises two boards and the file holds one, so reading fails after the merge has
    // already begun.
    write_file("short.db", count_bytes(2) + record_bytes(deal_record(9)));
    write_file("fine.db", db_of_seeds({9}));
    const Case cases[] = {
        {"no such file", own, "nosuch.db", "Cannot open: \"nosuch.db\""},
        {"no own database", "-", "fine.db", "Cannot open database"},
        {"short other file", own, "short.db", "file read error"},
    };
    for (const Case& c : cases) {
        // Each case sets up its own database afresh, as the case before may have left one where
        // this one needs none.
        std::remove(qv::DATABASE_FILE);
        if (c.own != "-") write_file(qv::DATABASE_FILE, c.own);
        int r = -2;
        run("text " + c.typed + "\nkey Enter\nwait 20\ndump message.bin\nkey x", [&] { r = qv::merge_databases(); });
        EXPECT_EQ(r, -1) << c.what;
        EXPECT_EQ(label_at(reinterpret_cast<const uint8_t*>(read_file("message.bin").data()), 2, 18), c.message);
        // With no database to begin with there is nothing to compare.
        if (c.own != "-") {
            EXPECT_EQ(read_file(qv::DATABASE_FILE), c.own) << c.what;
        }
        // The old database is put aside only when a merge succeeds, so after a failure this file
        // must not exist.
        EXPECT_FALSE(fs::exists("quorvane.db-")) << c.what;
    }

    // Esc at the prompt does nothing; a thirteenth character rings the bell.
    write_file(qv::DATABASE_FILE, own);
    std::remove("pelmaret.ndb");   // what the failed merge had written stays, as after any failure
    int r = -2;
    EXPECT_EQ(run("text abcdefghijklm\nkey Esc", [&] { r = qv::merge_databases(); }), 1);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(read_file(qv::DATABASE_FILE), own);
    // The file was removed just before the run, so finding it would mean that Esc had still
    // started a merge.
    EXPECT_FALSE(fs::exists("pelmaret.ndb"));
}

TEST_F(Menus, OptionsItemsFollowTheFlags)
{
    struct Case {
        int16_t undo, hard;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {0, 0, "Allow Undo (Currently OFF)", "Generate Hard Boards (Currently OFF)"},
        {1, 1, "Allow Undo (Currently ON)", "Generate Hard Boards (Currently ON)"},
        {1, 0, "Allow Undo (Currently ON)", "Generate Hard Boards (Currently OFF)"},
    };
    for (const Case& c : cases) {
        // Set before the menu opens, since the labels and their ON or OFF are made from these
        // flags.
        qv::allow_undo = c.undo, qv::hard_boards = c.hard;
        run("key Esc", [] { qv::options_menu(); });
        EXPECT_EQ(label_at(2, 9), c.first);
        EXPECT_EQ(label_at(2, 10), c.second);
        EXPECT_EQ(label_at(2, 11), "Return To Game");
        // The label is one character shorter with ON than with OFF; the box's right edge must stay
        // at 306 in both.
        EXPECT_EQ(pixel(306, 86), 3) << "the box keeps its width";
        EXPECT_EQ(pixel(307, 86), 1);
        EXPECT_EQ(pixel(5, 180), OPTIONS_BUTTON);
        // Esc leaves the menu without touching either flag.
        EXPECT_EQ(qv::allow_undo, c.undo);
        EXPECT_EQ(qv::hard_boards, c.hard);
    }
}

TEST_F(Menus, OptionsFlipAndRemember)
{
    // Enter twice flips undo and back, the highlight staying; 'b' twice flips hard boards; 'c' twice leaves.
    run("wait 20\nkey Enter\nwait 20\ndump flipped.bin\nkey Enter\nkey b\nkey b\nkey c\nkey c",
        [] { qv::options_menu(); });
    // Undo was flipped twice and is off again. The two presses of b make one flip, as the first
    // just goes to the item, so hard boards ends up on.
    EXPECT_EQ(qv::allow_undo, 0);
    EXPECT_EQ(qv::hard_boards, 1);
    EXPECT_EQ(qv::last_options_choice, 2);
    const std::string flipped = read_file("flipped.bin");
    // Taken between the two flips, so the label must already have followed the first of them while
    // the menu stayed open.
    EXPECT_EQ(label_at(reinterpret_cast<const uint8_t*>(flipped.data()), 2, 9), "Allow Undo (Currently ON)");
    EXPECT_EQ(at(flipped, 14, 88), 5) << "the undo item stays highlighted";

    // Opened again, the menu starts on "Return To Game"; Esc changes nothing.
    run("wait 20\ndump again.bin\nkey Esc", [] { qv::options_menu(); });
    // Item rows here are 9, 10 and 11, and a bar begins two pixels above its label: 88 is the undo
    // item and 108 the third one, "Return To Game".
    EXPECT_EQ(at(read_file("again.bin"), 14, 108), 5);
    EXPECT_EQ(qv::last_options_choice, 2);
    EXPECT_EQ(qv::hard_boards, 1);
}

// Where the machine keeps settings, each flip reaches the file at once: a page may be dropped with the menu open.
TEST_F(Menus, OptionsKeptWhereTheMachineKeepsThem)
{
    platform::detail::use_services({false, nullptr, nullptr, true});
    // SetUp had turned undo off, so the 1 checked next is put there by this call, with no settings
    // file written yet.
    qv::take_up_settings();
    EXPECT_EQ(qv::allow_undo, 1) << "undo starts allowed";
    // Enter turns undo off and b pressed twice turns hard boards on. Leaving with Esc takes
    // nothing back.
    run("key Enter\nwait 20\nkey b\nkey b\nwait 20\ndump flipped.bin\nkey Esc", [] { qv::options_menu(); });
    // Two bytes for each flag, low byte first: undo 0, then hard boards 1. The length is given
    // because a plain C string would end at its first zero byte.
    EXPECT_EQ(read_file(qv::SETTINGS_FILE), std::string("\0\0\1\0", 4));
    // Both flags are set to the opposite of what was saved, so the values checked below can only
    // have come from the file.
    qv::allow_undo = 1;
    qv::hard_boards = 0;
    qv::take_up_settings();
    EXPECT_EQ(qv::allow_undo, 0);
    EXPECT_EQ(qv::hard_boards, 1);
}

}  // namespace
