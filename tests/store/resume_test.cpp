// resume_test.cpp: the run file kept only where runs end without warning, taken back whole, and refused when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/board.h"
#include "model/options.h"
#include "model/rules.h"
#include "platform/platform_reset.h"
#include "store/db_fixture.h"
#include "store/game_files.h"
#include "store/resume.h"
#include "support/test_support.h"

namespace {

using qvtest::fs::exists;
using qvtest::read_file;
using qvtest::write_file;

struct RunFile : ::testing::Test {
    qvtest::TempDir dir;
    qv::BoardRecord start = dbtest::deal_record(71), other = dbtest::deal_record(72);

    void SetUp() override
    {
        qvtest::reset_platform();
        qv::forget_run();   // nothing kept from an earlier test
        qv::record_to_board(start, qv::board);
        qv::write_current_game();
        qv::undo_count = 0;
        qv::tiles_left = 144;
        qv::selected_code = qv::NO_TILE;
    }

    static void dropped_runs(bool on) { platform::detail::use_services({on, nullptr, nullptr}); }


    // The file a save of the game now would write.
    static std::string as_saved()
    {
        EXPECT_EQ(qv::save_game_file(), qv::IoResult::ok);
        return read_file(qv::SAVE_FILE);
    }
};

TEST_F(RunFile, OnlyAMachineThatDropsRunsKeepsOne)
{
    dbtest::take_a_matching_pair();
    qv::keep_run();
    EXPECT_FALSE(exists(qv::RUN_FILE)) << "the desktop writes no run file";
    write_file(qv::RUN_FILE, "the player's own file");
    qv::forget_run();
    EXPECT_EQ(read_file(qv::RUN_FILE), "the player's own file");
    EXPECT_EQ(qv::take_up_run(), qv::RunTaken::none);
    EXPECT_EQ(read_file(qv::RUN_FILE), "the player's own file");

    dropped_runs(true);
    qv::keep_run();
    EXPECT_EQ(read_file(qv::RUN_FILE), as_saved()) << "the save file's form";
    qv::forget_run();
    EXPECT_FALSE(exists(qv::RUN_FILE));
}

TEST_F(RunFile, IsWrittenWhenTheGameChangedAndOnlyThen)
{
    dropped_runs(true);
    qv::keep_run();
    ASSERT_TRUE(exists(qv::RUN_FILE));
    std::remove(qv::RUN_FILE);
    qv::selected_code = 5;   // a mark is no part of the game kept
    qv::keep_run();
    EXPECT_FALSE(exists(qv::RUN_FILE)) << "nothing changed, nothing written";
    dbtest::take_a_matching_pair();
    qv::keep_run();
    EXPECT_EQ(read_file(qv::RUN_FILE), as_saved());
    ASSERT_EQ(qv::undo_move(), -1);   // undo is off: nothing changes
    qv::allow_undo = 1;
    ASSERT_EQ(qv::undo_move(), 0);
    qv::allow_undo = 0;
    qv::keep_run();
    EXPECT_EQ(read_file(qv::RUN_FILE), as_saved());
}

TEST_F(RunFile, TakesTheWholeGameBackAsARestoreDoes)
{
    dropped_runs(true);
    dbtest::take_a_matching_pair();
    dbtest::take_a_matching_pair();
    qv::keep_run();
    const std::string kept = read_file(qv::RUN_FILE);
    const qv::Board live = qv::board;
    const auto undo = qv::undo_list;

    // The page was dropped: a new run with its own deal and a mark.
    qv::record_to_board(dbtest::deal_record(72), qv::board);
    qv::write_current_game();
    qv::undo_count = 0;
    qv::tiles_left = 144;
    qv::selected_code = 7;

    ASSERT_EQ(qv::take_up_run(), qv::RunTaken::back);
    EXPECT_TRUE(qv::board.cells == live.cells);
    EXPECT_EQ(qv::undo_count, 2);
    EXPECT_EQ(std::memcmp(qv::undo_list.data(), undo.data(), sizeof undo), 0);
    EXPECT_EQ(qv::tiles_left, 140);
    EXPECT_EQ(qv::selected_code, qv::NO_TILE);
    EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), dbtest::record_bytes(start));
    EXPECT_EQ(read_file(qv::RUN_FILE), kept);
    EXPECT_FALSE(exists(qv::SAVE_FILE)) << "the player's save slot is not touched";
}

TEST_F(RunFile, ADamagedFileIsKeptAsideWithTheGameAsItWas)
{
    dropped_runs(true);
    dbtest::take_a_matching_pair();
    qv::keep_run();
    const std::string good = read_file(qv::RUN_FILE);
    const std::string damaged[] = {
        "",
        good.substr(0, good.size() - 1),
        good + '\0',
        good.substr(0, 3552) + dbtest::count_bytes(73),             // an undo count beyond the list
        good.substr(0, 1200) + std::string(1200, '\x2E') + good.substr(2400),   // a live board of foreign codes
        std::string(1200, '\xFF') + good.substr(1200),               // no starting board
        // Another deal's board behind this start: taken up, its win would record a board never played.
        good.substr(0, 1200) + dbtest::record_bytes(other) + good.substr(2400),
    };
    dbtest::take_a_matching_pair();
    const qv::Board live = qv::board;
    for (const std::string& bytes : damaged) {
        write_file(qv::RUN_FILE, bytes);
        EXPECT_EQ(qv::take_up_run(), qv::RunTaken::unreadable) << bytes.size();
        EXPECT_TRUE(qv::board.cells == live.cells);
        EXPECT_EQ(qv::undo_count, 2);
        EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), dbtest::record_bytes(start));
        EXPECT_FALSE(exists(qv::RUN_FILE)) << "the next turn writes a new one";
        EXPECT_EQ(read_file(qv::RUN_BAD_FILE), bytes) << "one kept aside, the latest";
    }
    qv::keep_run();
    EXPECT_EQ(read_file(qv::RUN_FILE), as_saved());
}

// Closed during the help pages of -h, before the first deal: a current-game file left by a killed run,
// and no board dealt yet.
TEST_F(RunFile, AGameNotYetDealtNeverTakesTheKeptOnesPlace)
{
    dropped_runs(true);
    dbtest::take_a_matching_pair();
    qv::keep_run();
    const std::string kept = read_file(qv::RUN_FILE);
    qv::forget_run();
    write_file(qv::RUN_FILE, kept);
    qv::board.cells.fill(0);
    qv::keep_run();
    EXPECT_EQ(read_file(qv::RUN_FILE), kept);
}

TEST_F(RunFile, OneThatCannotBeMovedAsideIsNeverWrittenOver)
{
    dropped_runs(true);
    qvtest::fs::create_directories(std::string(qv::RUN_BAD_FILE) + "/in-the-way");
    write_file(qv::RUN_FILE, "damaged");
    EXPECT_EQ(qv::take_up_run(), qv::RunTaken::unreadable);
    dbtest::take_a_matching_pair();
    qv::keep_run();
    qv::forget_run();   // Esc and Yes
    EXPECT_EQ(read_file(qv::RUN_FILE), "damaged");
}

}  // namespace
