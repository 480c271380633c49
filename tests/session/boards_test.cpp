// boards_test.cpp: a stored board read with its messages, loaded as the live game, and a win recorded with the bell on failure.
#include <gtest/gtest.h>

#include <string>

#include "model/board.h"
#include "model/rules.h"
#include "session/boards.h"
#include "session/play_fixture.h"
#include "session/win.h"
#include "store/database.h"
#include "store/db_fixture.h"
#include "store/game_files.h"
#include "support/screen_text.h"

namespace {

using namespace playtest;
using dbtest::db_bytes;
using dbtest::record_bytes;
using qvtest::read_file;
using qvtest::write_file;

// Puts two known deals into the database file, then reads, loads and wins boards against it.
// Reading fills record_buffer or shows a message; loading goes further and replaces the live
// board, its counters and the current-game file, but only if the read succeeds. Winning is checked
// through the database file and the bell on stdout. With the font unloaded, messages are told
// apart by box width alone.
struct Boards : PlayTest {
    qv::BoardRecord first = dbtest::deal_record(21), second = dbtest::deal_record(22);

    void SetUp() override
    {
        PlayTest::SetUp();
        qvtest::unload_font();   // the message boxes are measured as a fresh process draws them
        write_file(qv::DATABASE_FILE, db_bytes({first, second}));
    }
    // The message box's right end tells which message stands there.
    static int message_box_end()
    {
        // Walks right along row 183 while the box colour 5 goes on. A box ends at 8 times the text
        // length plus 18, so 19 characters end at 170 and 20 at 178; -1 means no box.
        int x = 14;
        while (x < 319 && pixel(x + 1, 183) == 5) ++x;
        return pixel(14, 183) == 5 ? x : -1;
    }
};

TEST_F(Boards, ReadingShowsWhyItFailed)
{
    struct Case {
        const char* what;
        std::string db;   // "-" for none
        int n, result;
        int box_end;      // -1: no message
    };
    std::string no_deal = db_bytes({first, second});
    // The file has 2 leading bytes and 1200 bytes per record, two for a cell, so this changes a
    // cell of the second record and leaves the first intact.
    no_deal[2 + 1200 + 2 * qv::cell_index(6, 3, 4)] = 50;
    const Case cases[] = {
        {"record 1", db_bytes({first, second}), 1, 0, -1},
        {"no database", "-", 0, -1, 20 * 8 + 18},
        {"beyond the end", db_bytes({first, second}), 2, -1, 19 * 8 + 18},
        {"not a deal", no_deal, 1, -1, 19 * 8 + 18},
    };
    for (const Case& c : cases) {
        std::remove(qv::DATABASE_FILE);
        if (c.db != "-") write_file(qv::DATABASE_FILE, c.db);
        qv::clear_screen(1);
        // The key answers the message box that a failing read puts up.
        script("mouse none\nkey x\nwait 1000\n");
        EXPECT_EQ(qv::read_db_board(static_cast<int16_t>(c.n)), c.result) << c.what;
        EXPECT_EQ(message_box_end(), c.box_end) << c.what;
        if (c.result == 0) {
            EXPECT_TRUE(qv::record_buffer == second);
        }
    }
}

TEST_F(Boards, LoadingMakesTheStoredBoardTheGame)
{
    place(0, 3, 0, 7);
    // Values a fresh game would not have, so the checks below prove that loading resets them.
    qv::undo_count = 5;
    qv::selected_code = 7;
    script("mouse none\nwait 1000\n");
    ASSERT_EQ(qv::load_stored_board(1), 0);
    qv::BoardRecord live;
    qv::board_to_record(qv::board, live);
    EXPECT_TRUE(live == second);
    EXPECT_EQ(qv::tiles_left, 144);
    EXPECT_EQ(qv::undo_count, 0);
    EXPECT_EQ(qv::selected_code, qv::NO_TILE);
    EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), record_bytes(second));

    // Won again, the loaded board is not stored a second time.
    const std::string before = read_file(qv::DATABASE_FILE);
    ::testing::internal::CaptureStdout();
    // Silence matters here: a bell would mean that recording failed, not that the board was
    // already stored.
    qv::announce_win();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(read_file(qv::DATABASE_FILE), before);
    EXPECT_EQ(pixel(135, 75), WIN);
}

TEST_F(Boards, AFailedLoadLeavesTheGame)
{
    place(0, 3, 0, 7);
    qv::tiles_left = 1;
    qv::undo_count = 5;
    write_file(qv::CURRENT_GAME_FILE, record_bytes(first));
    const qv::Board before = qv::board;
    script("mouse none\nkey x\nwait 1000\n");
    // Two records have the numbers 0 and 1, so 2 is the first number past the end.
    EXPECT_EQ(qv::load_stored_board(2), -1);
    EXPECT_TRUE(qv::board.cells == before.cells);
    EXPECT_EQ(qv::tiles_left, 1);
    EXPECT_EQ(qv::undo_count, 5);
    EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), record_bytes(first));
}

TEST_F(Boards, AWinThatCannotBeRecordedRingsTheBell)
{
    // Without a current-game file the win has no board to store. The bell reports that, yet the
    // win picture is still drawn.
    std::remove(qv::CURRENT_GAME_FILE);
    const std::string before = read_file(qv::DATABASE_FILE);
    ::testing::internal::CaptureStdout();
    qv::announce_win();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\a");
    EXPECT_EQ(read_file(qv::DATABASE_FILE), before);
    EXPECT_EQ(pixel(135, 75), WIN);
}

}  // namespace
