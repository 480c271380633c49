// saving_test.cpp: the save and restore commands: the bell, the redrawn screen, and 'S' and 'R' on the play screen.
#include <gtest/gtest.h>

#include <string>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "session/main_loop.h"
#include "session/play_fixture.h"
#include "session/saving.h"
#include "store/db_fixture.h"
#include "store/game_files.h"

namespace {

using namespace playtest;
using qvtest::read_file;
using qvtest::write_file;

struct Saving : PlayTest {
    qv::BoardRecord start = dbtest::deal_record(41);

    void SetUp() override
    {
        PlayTest::SetUp();
        qv::record_to_board(start, qv::board);
        qv::starting_board = start;
        write_file(qv::CURRENT_GAME_FILE, dbtest::record_bytes(start));
    }
    template <class F>
    static std::string output_of(F f)
    {
        ::testing::internal::CaptureStdout();
        f();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(Saving, RestoreRedrawsTheSavedGame)
{
    for (qv::TilePos p : qv::layout_table)   // a pair of the top tile's class, the top tile first
        if (!(p == qv::TilePos{6, 3, 4}) && qv::board.at(p) != qv::NO_TILE && qv::tiles_match(qv::board.at(p), qv::board.at(6, 3, 4))) {
            qv::board.at(p) = qv::NO_TILE;
            qv::board.at(6, 3, 4) = qv::NO_TILE;
            break;
        }
    EXPECT_EQ(output_of(qv::save_game), "");
    qv::clear_screen(7);
    qv::selected_code = 5;
    EXPECT_EQ(output_of(qv::restore_game), "");
    EXPECT_EQ(counter_digits(), "142");
    EXPECT_EQ(pixel(0, 199), 1) << "cleared before the board was drawn";
    EXPECT_NE(pixel(135, 75), WIN);
    EXPECT_EQ(qv::selected_code, qv::NO_TILE);

    // A save made after the win comes back with the win picture.
    qv::board.cells.fill(qv::NO_TILE);
    EXPECT_EQ(output_of(qv::save_game), "");
    qv::record_to_board(start, qv::board);
    EXPECT_EQ(output_of(qv::restore_game), "");
    EXPECT_EQ(counter_digits(), "000");
    EXPECT_EQ(pixel(135, 75), WIN);
}

TEST_F(Saving, FailuresRingTheBellAndLeaveTheScreen)
{
    qv::clear_screen(7);
    EXPECT_EQ(output_of(qv::restore_game), "\a") << "no save file";
    write_file(qv::SAVE_FILE, std::string(3553, '\0'));
    EXPECT_EQ(output_of(qv::restore_game), "\a") << "a short save file";
    EXPECT_EQ(colours_in(0, 0, 319, 199), only(7));
    qvtest::fs::create_directory("quorvane.sav.new");   // the save cannot be written beside its file
    EXPECT_EQ(output_of(qv::save_game), "\a") << "a save that cannot be written";
    EXPECT_EQ(read_file(qv::SAVE_FILE).size(), 3553u);
}

// 'S' and 'R' ask first, then save and restore: the game saved comes back over a new board.
TEST_F(Saving, PlayScreenKeys)
{
    script("mouse none\nkey S\nkey Enter\nwait 20\ndump saved.bin\nkey N\nkey Enter\nwait 20\ndump new.bin\n"
           "key R\nkey n\nwait 20\ndump refused.bin\nkey R\nkey Enter\nwait 20\ndump restored.bin\n"
           "key Esc\nkey Enter\nwait 1000\n");
    // A fixed seed makes the deals the same on each run.
    qv::seed_random(4242);
    qv::prepare_deck();
    std::string out = output_of(qv::main_loop);
    EXPECT_EQ(out, "");
    const std::string saved = read_file("saved.bin"), fresh = read_file("new.bin");
    // One byte for each pixel of 320 x 200.
    ASSERT_EQ(saved.size(), 64000u);
    EXPECT_TRUE(saved != fresh);
    EXPECT_TRUE(read_file("refused.bin") == fresh);
    EXPECT_TRUE(read_file("restored.bin") == saved);
    ASSERT_EQ(read_file(qv::SAVE_FILE).size(), qv::SAVE_FILE_SIZE);
    // A save begins with its starting board, and restoring puts that board back in the
    // current-game file.
    EXPECT_EQ(read_file(qv::SAVE_FILE).substr(0, 1200), read_file(qv::CURRENT_GAME_FILE));
}

}  // namespace
