// coach_test.cpp: the game with a machine that watches it: each changed game shown, the record of play kept,
// deals passed over as the machine asks, moves taken back on its request; and nothing of it elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/options.h"
#include "model/rules.h"
#include "session/main_loop.h"
#include "session/play_fixture.h"
#include "store/db_fixture.h"
#include "store/game_files.h"
#include "store/play_record.h"
#include "store/resume.h"
#include "support/scripted_win.h"

namespace {

using qvtest::read_file;

// The hooks below append to these lists in the order they are called, so front() is the first
// thing the loop handed over and back() the last. SetUp empties them, because they outlive a
// single test.
std::vector<qv::SaveBytes> shown;
std::vector<platform::PlayFigures> figures;
// What the two asking hooks answer. take_back is used up by its first reading, while pass_over
// keeps its value until a test or SetUp changes it.
int take_back = 0, pass_over = 0;
std::vector<qv::DealState> asked_states;

void show_game(const uint8_t* save, std::size_t size)
{
    qv::SaveBytes b{};
    // A failed ASSERT leaves this function but not the test, so a save of the wrong size is
    // reported and never copied into the fixed buffer or added to the list.
    ASSERT_EQ(size, b.size());
    std::copy(save, save + size, b.begin());
    shown.push_back(b);
}
void show_record(const platform::PlayFigures& f) { figures.push_back(f); }
int give_take_back()
{
    // The count is zeroed before it is handed out, so a request is met once. Were it left
    // standing, a loop that asks again at its next wait would take back two more moves each time.
    const int k = take_back;
    take_back = 0;
    return k;
}
int give_pass_over(const uint8_t* state, std::size_t size)
{
    qv::DealState s{};
    // EXPECT is used here because gtest's ASSERT macros return without a value, which a function
    // returning int cannot do.
    EXPECT_EQ(size, s.size());
    std::copy(state, state + size, s.begin());
    // The generator's state is kept as it was when the loop asked, so that a test can go back to
    // it with use_deal_state and deal the same boards by hand.
    asked_states.push_back(s);
    return pass_over;
}
platform::StartRequest no_request() { return {}; }

struct Coached : playtest::PlayTest {
    void SetUp() override
    {
        PlayTest::SetUp();
        shown.clear(), figures.clear(), asked_states.clear();
        take_back = pass_over = 0;
        // A record left by an earlier test would start the count above zero, and a run file would
        // be taken up in place of a new deal.
        std::remove(qv::PLAY_RECORD_FILE);
        std::remove(qv::RUN_FILE);
        qv::hard_boards = 0;
    }
    static void watching(bool on)
    {
        platform::detail::Services s{on, no_request, nullptr};
        // The commas make the four assignments one statement under the if. With a semicolon
        // between them, the later hooks would be set even when nothing watches.
        if (on) s.show_game = show_game, s.show_record = show_record, s.take_back_request = give_take_back,
                s.deals_to_pass_over = give_pass_over;
        platform::detail::use_services(s);
    }
    static void run(const char* keys)
    {
        // The keys are joined straight onto the closing lines, so a test's text has to end in a
        // newline. Esc and then Enter is the confirmed way out, without which main_loop would not
        // return.
        script(std::string("mouse none\n") + keys + "key Esc\nkey Enter\nwait 1000\n");
        // Deck and seed are both put back before prepare_deck, so that the first deal of a run is
        // the same whatever an earlier run left in either. The test of passed-over deals repeats
        // these three calls to get that first deal again.
        qv::deck = qv::builtin_deck;
        qv::seed_random(4242);
        qv::prepare_deck();
        ::testing::internal::CaptureStdout();
        qv::main_loop();
        ::testing::internal::GetCapturedStdout();
    }
};

// Takes the live board out of a save: the bytes from 1200 up to 2400 are its record, which is
// decoded so that tests can compare cells and not raw bytes.
qv::Board live_of(const qv::SaveBytes& s)
{
    qv::BoardRecord r;
    std::copy(s.begin() + 1200, s.begin() + 2400, r.begin());
    qv::Board b;
    qv::record_to_board(r, b);
    return b;
}

TEST_F(Coached, EachNewBoardIsShownAndCountedAndTheRecordOutlivesTheRun)
{
    watching(true);
    run("key N\nkey Enter\nkey N\nkey Esc\n");   // a second board, then a third refused
    ASSERT_EQ(shown.size(), 2u) << "the first board, then the new one; a refused command changes nothing";
    EXPECT_NE(shown[0], shown[1]);
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(figures.front().started, 0u) << "the record as read at the start: none yet";
    EXPECT_EQ(figures.back().started, 2u);
    EXPECT_EQ(figures.back().run, 0u);
    qv::PlayRecord r;
    // Read back from the disk after the loop has ended, so this checks what was written and not
    // just what the hook was told.
    ASSERT_EQ(qv::read_play_record(qv::PLAY_RECORD_FILE, r), qv::RecordRead::read);
    EXPECT_EQ(r.started, 2u);
    EXPECT_TRUE(r.board_open);

    // The next run goes on counting from the file; a damaged file is left as it is and nothing counted.
    std::remove(qv::RUN_FILE);
    // Two boards from the run before and the one dealt here make 3. With the run file still in
    // place the old game would go on and no board would be added.
    run("");
    EXPECT_EQ(figures.back().started, 3u);
    const std::string damaged = "not a record";
    qvtest::write_file(qv::PLAY_RECORD_FILE, damaged);
    // Emptied so that a figure found after the next run can only come from that run.
    figures.clear();
    std::remove(qv::RUN_FILE);
    run("key N\nkey Enter\n");
    EXPECT_TRUE(figures.empty());
    EXPECT_EQ(read_file(qv::PLAY_RECORD_FILE), damaged);
}

TEST_F(Coached, DealsThatTheMachinePassesOverAreDealtAndSkippedAsTheGeneratorRuns)
{
    watching(true);
    pass_over = 2;
    run("");
    ASSERT_EQ(asked_states.size(), 1u);
    // The same generator by hand: the first two deals passed over, the third kept.
    ASSERT_TRUE(qv::use_deal_state(asked_states[0]));
    // A board passed over costs one deal_board and one prepare_deck; the board kept is dealt last,
    // with no prepare_deck after it. Leaving a call out would put the generator at another point
    // and give a different board.
    for (int i = 0; i < 2; ++i) {
        qv::deal_board();
        qv::prepare_deck();
    }
    qv::deal_board();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(live_of(shown[0]).cells == qv::board.cells);
    // Back to the starting point of run(), to deal the very first board and show that the two
    // passes really moved the game past it.
    qv::deck = qv::builtin_deck;
    qv::seed_random(4242);
    qv::prepare_deck();
    qv::deal_board();
    EXPECT_FALSE(live_of(shown[0]).cells == qv::board.cells) << "not the first deal";
}

TEST_F(Coached, TheMachinesRequestTakesMovesBackWithoutAQuestion)
{
    // The game in progress of an earlier visit, three pairs taken; the request comes at the first wait.
    qv::allow_undo = 1;
    const qv::BoardRecord start = dbtest::deal_record(91);
    qv::record_to_board(start, qv::board);
    qv::write_current_game();
    std::vector<std::pair<qv::TilePos, qv::TilePos>> taken;
    // Each round lists the free tiles anew, since the pair just removed changes which tiles are
    // free. The size test in both inner loops stops the search after one pair: in round n = 1 the
    // list holds 1 pair until a match is found, then 2, and both loops end.
    for (int n = 0; n < 3; ++n) {
        const std::vector<qv::TilePos> open = qvtest::free_tiles();
        for (size_t i = 0; i < open.size() && taken.size() == static_cast<size_t>(n); ++i)
            for (size_t j = i + 1; j < open.size() && taken.size() == static_cast<size_t>(n); ++j)
                if (qv::tiles_match(qv::board.at(open[i]), qv::board.at(open[j]))) {
                    qv::remove_pair(open[i], open[j]);
                    taken.push_back({open[i], open[j]});
                }
        ASSERT_EQ(taken.size(), static_cast<size_t>(n + 1)) << "a free pair to take";
    }
    // Copied now because the run below works on the global board and changes it.
    const qv::Board after_three = qv::board;
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    // Under the run file's name the save is found by the loop at its start and taken up as a game
    // in progress.
    ASSERT_EQ(std::rename(qv::SAVE_FILE, qv::RUN_FILE), 0);
    watching(true);
    take_back = 2;
    run("");
    // At least two: the game as taken up and the game after the request. Whether the two moves
    // come back in one showing or two is left open.
    ASSERT_GE(shown.size(), 2u);
    const qv::SaveBytes& last = shown.back();
    EXPECT_EQ(last[3552], 1) << "one pair left taken";
    // Moves come back last first, so of the three pairs taken the first one stays off the board.
    // The expected board is therefore the deal with just that pair emptied.
    qv::Board expect;
    qv::record_to_board(start, expect);
    expect.at(taken[0].first) = qv::NO_TILE, expect.at(taken[0].second) = qv::NO_TILE;
    EXPECT_TRUE(live_of(last).cells == expect.cells);
    EXPECT_TRUE(live_of(shown.front()).cells == after_three.cells) << "the game taken up first";
    EXPECT_EQ(figures.back().started, 0u) << "a game taken up is no new board";
}

TEST_F(Coached, WithoutAWatchingMachineNothingOfItHappens)
{
    watching(false);
    run("key N\nkey Enter\n");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(figures.empty());
    EXPECT_TRUE(asked_states.empty());
    // SetUp removed the file, so finding it here would mean that this run wrote it.
    EXPECT_FALSE(qvtest::fs::exists(qv::PLAY_RECORD_FILE));
}

}  // namespace
