// run_start_test.cpp: the start of a run that the machine may drop: a board asked for by code or clock, else the game in progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "session/main_loop.h"
#include "session/play_fixture.h"
#include "session/run_start.h"
#include "store/db_fixture.h"
#include "store/game_files.h"
#include "store/resume.h"
#include "support/page_questions.h"

namespace {

using qvtest::read_file;

// Checks which board a run starts on: the fresh deal, the game kept in the run file, or a board
// the machine hands over. These two globals stand in for the machine: give_request hands out
// `asked`, and take_note collects the lines shown to the player in `notes`. SetUp leaves a run
// file of one deal and a live board of another; a test then chooses the services, calls start_run
// or the main loop, and compares the board, the notes, the questions and the files.
platform::StartRequest asked;
std::vector<std::string> notes;


platform::StartRequest give_request() { return asked; }
void take_note(const char* text) { notes.emplace_back(text); }

struct RunStart : playtest::PlayTest {
    // Three different seeds, so that a comparison of boards or files tells which of the three
    // starts happened.
    qv::BoardRecord dealt = dbtest::deal_record(81), kept_start = dbtest::deal_record(82),
                    linked = dbtest::deal_record(83);
    // The earlier game after its two pairs were taken. It is kept apart from kept_start because a
    // resumed game shows this board while the current-game file holds the whole deal.
    qv::Board kept_live{};

    void SetUp() override
    {
        PlayTest::SetUp();
        qv::forget_run();
        // Both globals outlive a test, and the tables below call SetUp again for each row, so what
        // an earlier run left must go here.
        asked = {};
        notes.clear();
        // The game in progress of an earlier visit: two pairs taken of its own deal.
        qv::record_to_board(kept_start, qv::board);
        // Comes before any pair is taken: a save needs a whole deal as its starting board.
        qv::write_current_game();
        dbtest::take_a_matching_pair();
        dbtest::take_a_matching_pair();
        kept_live = qv::board;
        ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
        // The run file has the save file's format, so a save under another name makes one. The
        // rename also leaves no save file, which lets a test show that the start wrote none.
        ASSERT_EQ(std::rename(qv::SAVE_FILE, qv::RUN_FILE), 0);
        // This visit's first deal, as the main loop has made it.
        qv::record_to_board(dealt, qv::board);
        qv::write_current_game();
        // The pairs taken above raised the undo count; without this reset the new deal would carry
        // the earlier game's moves.
        qv::undo_count = 0;
        qv::tiles_left = 144;
    }

    // With `on` false the same two functions are handed over but the first flag is false, so the
    // scripted row shows that a waiting request is neither followed nor answered with a note.
    static void page_services(bool on)
    {
        if (on)
            qvtest::use_page_questions(true, give_request, take_note);
        else
            platform::detail::use_services({false, give_request, take_note});
    }
};

std::vector<uint8_t> bytes_of(const qv::BoardRecord& r) { return {r.begin(), r.end()}; }

TEST_F(RunStart, TheBoardAskedForComesFirstThenTheGameInProgress)
{
    enum Start { the_deal, the_game_in_progress, the_linked_board };
    const std::string resumed = "Your game in progress is back";
    const std::string typo = "its check digits do not match the rest: character 61 looks mistyped";
    const std::string refused = "The board in this link cannot be played: " + typo + ".";
    const std::string no_board = "The board in this link cannot be played: it holds no board.";
    const std::vector<std::string> link_question{"Play the shared board? The game in progress ends."};
    // As long as a real record, so it is turned down for its contents; the row with three bytes is
    // turned down for its length.
    std::vector<uint8_t> no_deal = bytes_of(linked);
    no_deal[0] = 7;   // a tile off the layout
    struct Case {
        const char* what;
        bool page, run_file, clock;
        std::vector<uint8_t> board;
        std::string why;
        const char* press;   // the page's answer to the question, when one is asked
        Start start;
        std::vector<std::string> notes, questions;
    };
    // The question comes up only where a playable linked board meets a run file; without a run
    // file the linked board starts unasked. A clock alone keeps the new deal even when a run file
    // is there. A refused board falls back to the game in progress, or to the deal if there is
    // none, and the refusal and the return are joined in a single note.
    const Case cases[] = {
        {"a visit", true, true, false, {}, "", "", the_game_in_progress, {resumed}, {}},
        {"a first visit", true, false, false, {}, "", "", the_deal, {}, {}},
        {"an address with a clock", true, true, true, {}, "", "", the_deal, {}, {}},
        {"a link, played", true, true, true, bytes_of(linked), "", "Play the shared board", the_linked_board, {}, link_question},
        {"a link, kept playing", true, true, true, bytes_of(linked), "", "Keep playing", the_game_in_progress, {resumed},
         link_question},
        {"a link, first visit", true, false, true, bytes_of(linked), "", "", the_linked_board, {}, {}},
        {"a link with a typo", true, true, true, {}, typo, "", the_game_in_progress, {refused + " " + resumed}, {}},
        {"a link with a typo, first visit", true, false, true, {}, typo, "", the_deal, {refused}, {}},
        {"a link read as no deal", true, true, false, no_deal, "", "", the_game_in_progress,
         {no_board + " " + resumed}, {}},
        {"a link read short", true, false, false, {1, 2, 3}, "", "", the_deal, {no_board}, {}},
        {"a scripted run", false, true, true, bytes_of(linked), "", "", the_deal, {}, {}},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once for the whole test, but each row needs its own run file,
        // live deal and empty notes.
        SetUp();
        if (!c.run_file) std::remove(qv::RUN_FILE);
        // Read after the removal, so the check at the end compares with what this row really
        // started from.
        const std::string run_file = read_file(qv::RUN_FILE);
        page_services(c.page);
        qvtest::PageQuestions::press = c.press;
        script("mouse none\n");   // a question left unanswered ends the test's run
        // The first field is true when a clock, board bytes or a reason is given, so a plain visit
        // hands over an empty request.
        asked = {c.clock || !c.board.empty() || !c.why.empty(), c.board, c.why};
        // A tile marked before the start. The mark belongs to the board on screen, so it must be
        // gone when another board takes its place.
        qv::selected_code = 4;
        qv::start_run();
        EXPECT_EQ(notes, c.notes) << c.what;
        EXPECT_EQ(qvtest::PageQuestions::texts(), c.questions) << c.what;
        if (c.start != the_deal) {
            EXPECT_EQ(qv::selected_code, qv::NO_TILE) << c.what << ": the mark forgotten";
        }
        switch (c.start) {
        case the_deal: {
            qv::BoardRecord now;
            qv::board_to_record(qv::board, now);
            EXPECT_TRUE(now == dealt) << c.what;
            EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), dbtest::record_bytes(dealt)) << c.what;
            break;
        }
        // The cells are those after two moves, while the current-game file must go back to the
        // whole deal they began from: 144 tiles less two pairs is 140.
        case the_game_in_progress:
            EXPECT_TRUE(qv::board.cells == kept_live.cells) << c.what;
            EXPECT_EQ(qv::undo_count, 2) << c.what;
            EXPECT_EQ(qv::tiles_left, 140) << c.what;
            EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), dbtest::record_bytes(kept_start)) << c.what;
            break;
        case the_linked_board:
            EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), dbtest::record_bytes(linked)) << c.what;
            EXPECT_EQ(qv::undo_count, 0) << c.what;
            EXPECT_EQ(qv::tiles_left, 144) << c.what;
            break;
        }
        EXPECT_EQ(read_file(qv::RUN_FILE), run_file) << c.what << ": the start writes no run file";
        // SetUp renamed its own save away, so a save file here could only come from the start.
        EXPECT_FALSE(qvtest::fs::exists(qv::SAVE_FILE)) << c.what;
    }
}

// The window asks for no board and has no line beside it: the game simply comes back, or the deal stands
// beside a run file kept aside.
TEST_F(RunStart, ADesktopWindowTakesTheGameBackAndADamagedOneIsKeptAside)
{
    for (bool page : {false, true}) {
        // The desktop machine sets just one flag and supplies no request or note function, yet the
        // kept game must still come back.
        auto machine = [page] {
            if (page)
                page_services(true);
            else
                platform::detail::use_services({.runs_end_without_warning = true});
        };
        SetUp();
        machine();
        qv::start_run();
        EXPECT_TRUE(qv::board.cells == kept_live.cells) << page;
        if (page) {
            EXPECT_EQ(notes, std::vector<std::string>{"Your game in progress is back"});
        }

        SetUp();
        machine();
        // Swaps only the starting board, the first 1200 bytes, and keeps the length. The live
        // board that follows is no longer one that this deal could leave, so the file fails its
        // check.
        const std::string other_deal = read_file(qv::RUN_FILE).replace(0, 1200, dbtest::record_bytes(linked));
        qvtest::write_file(qv::RUN_FILE, other_deal);
        qv::start_run();
        qv::BoardRecord now;
        qv::board_to_record(qv::board, now);
        EXPECT_TRUE(now == dealt) << page;
        // The refused file is moved aside byte for byte, not deleted, and the new deal stays on
        // the board.
        EXPECT_TRUE(read_file(qv::RUN_BAD_FILE) == other_deal) << page;
        EXPECT_FALSE(qvtest::fs::exists(qv::RUN_FILE)) << page;
        if (page) {
            EXPECT_EQ(notes, std::vector<std::string>{"Your game in progress could not be read; a new game starts"});
        }
    }
}

// The loop keeps each turn's game: here a new board replaces the one the run started with.
TEST_F(RunStart, EachTurnKeepsTheGameAndTheFileOutlivesTheLoop)
{
    page_services(true);
    // N asks for a new board and Enter agrees; Esc asks to leave and Enter agrees again.
    script("mouse none\nkey N\nkey Enter\nkey Esc\nkey Enter\nwait 1000\n");
    qv::seed_random(4242);
    qv::prepare_deck();
    ::testing::internal::CaptureStdout();
    qv::main_loop();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(notes, std::vector<std::string>{"Your game in progress is back"});
    // Saving the game still in memory gives the bytes that the run file must hold if the loop kept
    // the last turn.
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    EXPECT_EQ(read_file(qv::RUN_FILE), read_file(qv::SAVE_FILE));
    EXPECT_NE(read_file(qv::CURRENT_GAME_FILE), dbtest::record_bytes(kept_start)) << "a new board was dealt";
}

}  // namespace
