// game_faults_test.cpp: the real program saving, recording a win and merging while its writes
// fail or while it is killed: the bell or the documented message, the game goes on, whole files.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/rules.h"
#include "reliability/game_boards.h"
#include "res/font.h"
#include "session/label_text.h"
#include "support/scripted_win.h"

namespace {

using qvrel::database;
using qvrel::deal;
using qvrel::shim;
using qvtest::read_file;
using qvtest::write_file;
namespace fs = std::filesystem;

// The game's message line: the text drawn with draw_label in label row `row` from column 2.
std::string label_text(const std::string& screen, int row)
{
    // The dump is raw screen memory, so its chars are only reinterpreted as bytes and not
    // converted. A mismatch elsewhere shows up as a different string, which the tests compare with
    // the expected message.
    return qvtest::label_at(reinterpret_cast<const uint8_t*>(screen.data()), 2, row, 15, 37);
}

// A save whose live board holds two tiles of one kind, alone on the bottom layer of the top row,
// and the keys that take them with the keyboard cursor: restoring and playing it wins the deal.
struct NearlyWon {
    std::string save, keys, start = deal(71);
    NearlyWon()
    {
        // Two tiles of the deal's that match, alone on the live board: the restored game is one pair from won.
        qv::Board dealt;
        qv::record_to_board(dbtest::deal_record(71), dealt);
        qv::TilePos a{}, b{};
        for (const auto& p : qv::layout_table)
            for (const auto& q : qv::layout_table)
                if (p.layer == 0 && q.layer == 0 && p.col < q.col && qv::tiles_match(dealt.at(p), dealt.at(q)) &&
                    a.col == b.col)
                    a = p, b = q;
        qv::Board live;
        live.cells.fill(qv::NO_TILE);
        live.at(a) = dealt.at(a);
        live.at(b) = dealt.at(b);
        qv::BoardRecord r;
        qv::board_to_record(live, r);
        save = start + std::string(r.begin(), r.end()) + std::string(1154, '\0');
        keys = "mouse none\nwait 30\nkey R\nkey Enter\nwait 30\n";
        for (int c = 0; c < a.col; ++c) keys += "key Right\n";
        for (int w = 0; w < a.row; ++w) keys += "key Down\n";
        keys += "key Enter\n";
        for (int c = a.col; c < b.col; ++c) keys += "key Right\n";
        for (int w = a.row; w != b.row; w = (w + 1) % qv::ROWS) keys += "key Down\n";
        keys += "key Enter\nwait 50\n";
    }
};

class GameFaults : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    void SetUp() override
    {
        qvtest::copy_resources();
        // A fatal failure in SetUp keeps the test body from running, so a missing font is reported
        // here and not as odd label text later.
        ASSERT_GT(qv::load_font("fnt07x07.dat", 15, 1), 0);
    }
    // The writing steps of an undisturbed run of the script, which runs to its end.
    long steps_of(const std::string& script)
    {
        // Step 0 matches no step, so the "exit" mode never acts and the layer only counts. It
        // counts steps on any file named quorvane.* or pelmaret.*, not just the one under test, so
        // callers subtract the steps of a shorter script.
        const auto r = qvrel::run_game(script, shim("exit", 0));
        // EXPECT is used because ASSERT can't return from a function that gives a value.
        EXPECT_EQ(r.status, 3) << r.err;
        const long n = std::atol(read_file("steps.txt").c_str());
        fs::remove("steps.txt");
        return n;
    }
};

TEST_F(GameFaults, AWinThatCannotBeRecordedRingsTheBellAndTheGameGoesOn)
{
    const NearlyWon game;
    const std::string old_db = database({72});
    auto lay_out = [&] {
        write_file("quorvane.sav", game.save);
        write_file("quorvane.db", old_db);
    };
    lay_out();
    // The script is cut before the first move to the right, so it restores the save but cannot
    // win. Steps numbered above this count belong to the play and the recording. Both counting
    // runs need a fresh layout, since the second changes the database.
    const long before_win = steps_of(game.keys.substr(0, game.keys.find("key Right")));
    lay_out();
    const long all = steps_of(game.keys);
    ASSERT_EQ(read_file("quorvane.db"), database({72, 71})) << "the undisturbed win is not recorded";
    // At least three steps must lie in the range, or the kill loop below would prove little.
    ASSERT_GT(all, before_win + 2);

    // The disk full from the recording's first step: the bell, the game plays on to the script's end.
    lay_out();
    const auto full =
        qvrel::run_game(game.keys + "dump end.bin\nkey N\nkey Enter\nwait 30\n", shim("fail", before_win + 1));
    EXPECT_EQ(full.status, 3) << full.err;
    EXPECT_TRUE(full.bell());
    // Compared inside EXPECT_TRUE so that a failure doesn't print a whole binary file.
    EXPECT_TRUE(read_file("quorvane.db") == old_db) << "quorvane.db differs";
    EXPECT_TRUE(read_file("quorvane.sav") == game.save) << "quorvane.sav differs";

    // Killed at each step of the recording: the old database or the new one.
    for (long at = before_win + 1; at <= all; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at));
        lay_out();
        const auto killed = qvrel::run_game(game.keys, shim("exit", at));
        // Status 99 comes from the layer; a 3 would mean that the run never reached this step.
        ASSERT_EQ(killed.status, 99) << killed.err;
        std::string db = read_file("quorvane.db");
        // Only the records the count covers are compared, so bytes of an uncounted record at the
        // end are allowed. A count of 1 keeps 2 + 1200 = 1202 bytes. The low byte of the count is
        // enough for two boards, and min keeps the length within a short file.
        db = db.substr(0, std::min(db.size(), 2 + 1200 * size_t{static_cast<uint8_t>(db[0])}));
        EXPECT_TRUE(db == old_db || db == database({72, 71})) << "a database of " << db.size() << " bytes";
    }
}

// The step of an undisturbed run of the script at which it first does `what` ("write quorvane.tmp.new").
long first_step(const std::string& script, const std::string& what)
{
    qvrel::Faults counting = shim("exit", 0);
    counting.env.push_back("QV_SHIM_LOG=" + (fs::current_path() / "steps.log").string());
    fs::remove("steps.log");
    qvrel::run_game(script, counting);
    const long n = qvrel::step_in_log("steps.log", what);
    if (n == 0) ADD_FAILURE() << "no step " << what;
    return n;
}

// The current-game file of the first deal cannot be written (a moment of full disk at the deal, or
// a stale file of another deal that cannot be replaced): the bell at once, and the win, later,
// records the board played, never what the file holds.
TEST_F(GameFaults, ACurrentGameFileThatCannotBeWrittenRingsAndTheWinRecordsTheBoardPlayed)
{
    const auto [clock, moves] = qvtest::solvable_deal(1000, 1100);
    ASSERT_GE(clock, 0) << "no deal solved within the search budget";
    qvtest::deal_for_clock(clock);
    qv::BoardRecord played;
    qv::board_to_record(qv::board, played);
    std::string win = "mouse none\nclock " + std::to_string(clock) + "\nwait 30\n";
    int col = 0, row = 0;
    for (const auto& [a, b] : moves)
        for (const qv::TilePos& p : {a, b}) win += qvtest::cursor_to(col, row, p) + "key Enter\n";
    win += "wait 50\n";
    const std::string stale = deal(77);
    const std::pair<const char*, const char*> faults[] = {
        {"a write of the new file fails", "write quorvane.tmp.new"},
        {"its rename over the stale file fails", "rename quorvane.tmp.new quorvane.tmp"},
    };
    for (const auto& [what, step] : faults) {
        SCOPED_TRACE(what);
        fs::remove("quorvane.db");
        write_file("quorvane.tmp", stale);
        const long at = first_step(win, step);
        fs::remove("quorvane.db");
        write_file("quorvane.tmp", stale);
        const auto r = qvrel::run_game(win, shim("once", at));
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(r.out, "\a") << "the bell once, at the deal";
        EXPECT_TRUE(read_file("quorvane.tmp") == stale) << "the stale file was left as it was";
        EXPECT_TRUE(read_file("quorvane.db") == dbtest::db_bytes({played})) << "the win recorded another board";
    }
}

TEST_F(GameFaults, AWinOverABadDatabaseRingsTheBellAndLeavesIt)
{
    const NearlyWon game;
    const std::string stored = database({74, 75});
    struct Case {
        const char* what;
        std::function<void()> lay_out;
    };
    // The count of 3 stands before two records, so the file has 2402 bytes where 3602 are claimed.
    // The directory holds a file, so it can't be removed as an empty one, and the snapshot would
    // show a loss inside it.
    const Case cases[] = {
        {"a negative count", [&] { write_file("quorvane.db", qvrel::le16(-2) + stored.substr(2)); }},
        {"a count beyond its records", [&] { write_file("quorvane.db", qvrel::le16(3) + stored.substr(2)); }},
        {"a directory in its place",
         [] {
             fs::create_directory("quorvane.db");
             write_file("quorvane.db/keep", "the player's");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory case needs remove_all, as a plain remove throws on a directory with
        // entries.
        fs::remove_all("quorvane.db");
        write_file("quorvane.sav", game.save);
        c.lay_out();
        const auto before = qvrel::snapshot();
        const auto r = qvrel::run_game(game.keys + "key N\nkey Enter\nwait 30\n");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(r.bell());
        // An empty list means that the database and the save kept their bytes and that no new file
        // was left behind. Only quorvane.tmp, the current-game file, may change.
        EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), {"quorvane.tmp"}), std::vector<std::string>{});
    }
}

// A game file linked into a directory that is not there fails as a file that cannot be opened:
// the bell, the link as it was, nothing made where it points.
TEST_F(GameFaults, GameFilesLinkedIntoAMissingDirectoryRingTheBell)
{
    const NearlyWon game;
    const std::string keyboard = "mouse none\nwait 30\n";
    const std::pair<const char*, std::string> cases[] = {
        {"quorvane.sav", keyboard + "key S\nkey Enter\nwait 30\n"},   // the save
        {"quorvane.tmp", keyboard + "key R\nkey Enter\nwait 30\n"},   // the restore
        {"quorvane.db", game.keys},                                  // the win after a restore
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        for (const char* f : {"quorvane.sav", "quorvane.tmp", "quorvane.db"}) fs::remove(f);
        if (std::string(name) != "quorvane.sav") write_file("quorvane.sav", game.save);
        fs::create_symlink("missing/" + std::string(name), name);
        const auto r = qvrel::run_game(keys);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(r.bell());
        EXPECT_EQ(fs::is_symlink(name) ? fs::read_symlink(name).string() : "no link", "missing/" + std::string(name));
        EXPECT_FALSE(fs::exists("missing"));
    }
}

TEST_F(GameFaults, ASaveThatCannotBeWrittenRingsTheBellAndKeepsTheEarlierSave)
{
    const std::string old_save = deal(73) + deal(73) + std::string(1154, '\0');
    const std::string play = "mouse none\nwait 30\nkey S\nkey Enter\nwait 30\n";
    write_file("quorvane.sav", old_save);
    const long before_save = steps_of("mouse none\nwait 30\n");
    write_file("quorvane.sav", old_save);
    const long all = steps_of(play);
    // The killed runs are compared with these bytes, which relies on a scripted run dealing the
    // same game each time.
    const std::string new_save = read_file("quorvane.sav");
    ASSERT_EQ(new_save.size(), 3554u);
    ASSERT_GT(all, before_save + 2);
    // If the two saves were equal, the checks below could not tell a kept save from a new one.
    ASSERT_NE(new_save, old_save);

    write_file("quorvane.sav", old_save);
    const auto full = qvrel::run_game(play + "key N\nkey Enter\nwait 30\n", shim("fail", before_save + 1));
    EXPECT_EQ(full.status, 3) << full.err;
    EXPECT_TRUE(full.bell());
    EXPECT_TRUE(read_file("quorvane.sav") == old_save) << "quorvane.sav differs";

    for (long at = before_save + 1; at <= all; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at));
        write_file("quorvane.sav", old_save);
        const auto killed = qvrel::run_game(play, shim("exit", at));
        ASSERT_EQ(killed.status, 99) << killed.err;
        const std::string sav = read_file("quorvane.sav");
        EXPECT_TRUE(sav == old_save || sav == new_save) << "a save file of " << sav.size() << " bytes";
    }
}

// The merge from the database menu: its third item, then the other file's name.
const std::string merge_keys = "mouse none\nwait 30\nkey M\nkey c\nkey c\ntext friend.db\nkey Enter\nwait 30\n";

// The directory a merge starts from: our database, the other file as friend.db, no backup, no merge file.
void lay_out_merge(const std::string& own, const std::string& other)
{
    write_file("quorvane.db", own);
    write_file("friend.db", other);
    // Removing a missing file is no error. What a killed run left must go, or the next run could
    // take different steps and the step numbers would no longer match.
    fs::remove("quorvane.db-");
    fs::remove("pelmaret.ndb");
}

TEST_F(GameFaults, AMergeThatCannotBeWrittenShowsItsMessageAndKeepsTheDatabase)
{
    // Seed 82 is in both, so the merge must store it once: our boards in their order, then the
    // other file's new ones, giving 81, 82, 83.
    const std::string own = database({81, 82}), other = database({82, 83});
    auto lay_out = [&] { lay_out_merge(own, other); };
    lay_out();
    const long before_merge = steps_of("mouse none\nwait 30\n");
    lay_out();
    const long all = steps_of(merge_keys);
    ASSERT_TRUE(read_file("quorvane.db") == database({81, 82, 83})) << "the undisturbed merge differs";
    ASSERT_GT(all, before_merge + 2);

    lay_out();
    // The dump is taken while the message stands; the Enter after it closes the message, and a new
    // game shows that play goes on.
    const auto full = qvrel::run_game(merge_keys + "dump message.bin\nkey Enter\nwait 30\nkey N\nkey Enter\nwait 30\n",
                                      shim("fail", before_merge + 1));
    EXPECT_EQ(full.status, 3) << full.err;
    const std::string message = label_text(read_file("message.bin"), 18);
    // Which message appears depends on whether creating the merge file or writing to it is what
    // fails.
    EXPECT_TRUE(message == "file write error" || message == "Cannot create merge file") << message;
    EXPECT_TRUE(read_file("quorvane.db") == own) << "quorvane.db differs";

    for (long at = before_merge + 1; at <= all; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at));
        lay_out();
        const auto killed = qvrel::run_game(merge_keys, shim("exit", at));
        ASSERT_EQ(killed.status, 99) << killed.err;
        const std::string db = read_file("quorvane.db");
        // Unlike the recording test, the whole file is compared, with no allowance for extra bytes
        // at its end.
        EXPECT_TRUE(db == own || db == database({81, 82, 83})) << "a database of " << db.size() << " bytes";
    }
}

TEST_F(GameFaults, AMergeWhoseLastRenameFailsRingsAndSaysFileWriteError)
{
    const std::string own = database({81, 82}), other = database({82, 83});
    lay_out_merge(own, other);
    qvrel::Faults counting = shim("exit", 0);
    counting.env.push_back("QV_SHIM_LOG=" + (fs::current_path() / "steps.log").string());
    ASSERT_EQ(qvrel::run_game(merge_keys, counting).status, 3);
    std::istringstream log(read_file("steps.log"));
    long at = 0, n = 0;
    for (std::string line; std::getline(log, line);)
        if (++n, line == "exchange pelmaret.ndb quorvane.db") at = n;
    ASSERT_GT(at, 0) << "the merge made no last rename";

    lay_out_merge(own, other);
    const auto r = qvrel::run_game(merge_keys + "dump message.bin\nkey Enter\nwait 30\n", shim("once", at));
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(r.bell());
    EXPECT_EQ(label_text(read_file("message.bin"), 18), "file write error");
    EXPECT_TRUE(read_file("quorvane.db") == own) << "quorvane.db differs";
    EXPECT_FALSE(fs::exists("quorvane.db-")) << "a backup of a merge that did not happen";
}

TEST_F(GameFaults, AMergeKilledAtRandomMomentsLeavesTheOldOrTheMergedDatabase)
{
    // Databases large enough that the merge takes a while: 3000 boards each, half of them shared.
    std::vector<int> mine, theirs, all;
    // Seeds 2500 to 3999 are the shared 1500, so the merged database holds 3000 + 1500 = 4500
    // boards, about 5.4 MB.
    for (int s = 1000; s < 4000; ++s) mine.push_back(s);
    for (int s = 2500; s < 5500; ++s) theirs.push_back(s);
    all = mine;
    for (int s = 4000; s < 5500; ++s) all.push_back(s);
    const std::string own = database(mine), other = database(theirs), merged = database(all);
    auto lay_out = [&] { lay_out_merge(own, other); };
    lay_out();
    const auto start = std::chrono::steady_clock::now();
    const auto whole = qvrel::run_game(merge_keys);
    // The time covers the whole run, with start-up and the script's waits, so some kills fall
    // outside the merge.
    const long took_us = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    ASSERT_EQ(whole.status, 3) << whole.err;
    ASSERT_TRUE(read_file("quorvane.db") == merged) << "the undisturbed merge differs";

    std::mt19937 random(12);
    int old_seen = 0, new_seen = 0;
    for (int run = 0; run < 24; ++run) {
        lay_out();
        qvrel::Faults faults;
        // No write layer is loaded here: the signal can land inside a write as well as between
        // steps. The generator's seed is fixed, but the moments still scale with the measured
        // time.
        faults.kill_after_us = std::uniform_int_distribution<long>(0, took_us)(random);
        SCOPED_TRACE("killed after " + std::to_string(faults.kill_after_us) + " us of " + std::to_string(took_us));
        const auto killed = qvrel::run_game(merge_keys, faults);
        const std::string db = read_file("quorvane.db");
        ASSERT_TRUE(db == own || db == merged) << "a database of " << db.size() << " bytes";
        (db == own ? old_seen : new_seen) += 1;
        // A kill that comes after the program has ended finds it finished, and its normal status 3
        // is then reported.
        EXPECT_TRUE(killed.signal == SIGKILL || killed.status == 3);
    }
    // Where the kills fell (timing decides it) goes into the test report.
    RecordProperty("kills_before_the_rename", old_seen);
    RecordProperty("kills_after_the_rename", new_seen);
}

TEST_F(GameFaults, BadFilesOfAMergeShowTheDocumentedMessages)
{
    const std::string own = database({81, 82});
    struct Case {
        const char* what;
        std::string other;   // "" for no other file
        bool own_present;
        const char* message;
    };
    const Case cases[] = {
        {"no other file", "", true, "Cannot open: \"friend.db\""},
        {"other file cut short", database({83, 84}).substr(0, 1500), true, "file read error"},
        {"other file with a negative count", qvrel::le16(-1) + deal(83), true, "file read error"},
        {"other record no deal", qvrel::le16(1) + std::string(1200, '\x09'), true, "file read error"},
        {"other record with a tile of another kind", qvrel::le16(2) + deal(83) + qvrel::changed_deal(84), true,
         "file read error"},
        {"no own database", database({83}), false, "Cannot open database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"quorvane.db", "friend.db", "quorvane.db-", "pelmaret.ndb"}) fs::remove(f);
        if (c.own_present) write_file("quorvane.db", own);
        if (!c.other.empty()) write_file("friend.db", c.other);
        const auto before = qvrel::snapshot();
        const auto r = qvrel::run_game(merge_keys + "dump message.bin\nkey Enter\nwait 30\n");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(label_text(read_file("message.bin"), 18), c.message);
        fs::remove("message.bin");
        EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), {"quorvane.tmp", "pelmaret.ndb"}),
                  std::vector<std::string>{});
    }
}

TEST_F(GameFaults, BadDatabaseRecordsShowTheDocumentedMessages)
{
    // "Play Random Board" (the menu opens on it), then yes to giving up the running game, which
    // the menu asks only when it holds boards; the one stored board is chosen.
    const std::string random_board = "mouse none\nwait 30\nkey M\nkey a\n", yes = "key a\nkey a\n";
    struct Case {
        const char* what;
        std::function<void()> lay_out;
        const char* message;
        bool asked = true;
    };
    const Case cases[] = {
        {"a record that is no deal", [] { write_file("quorvane.db", qvrel::le16(1) + std::string(1200, '\x09')); },
         "Database read error"},
        {"a record cut short", [] { write_file("quorvane.db", database({91}).substr(0, 1000)); },
         "Database read error"},
        {"a record with a tile of another kind",
         [] { write_file("quorvane.db", qvrel::le16(1) + qvrel::changed_deal(91)); }, "Database read error"},
        {"a directory in its place",
         [] {
             fs::create_directory("quorvane.db");
             write_file("quorvane.db/keep", "the player's");
         },
         "No boards stored yet", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("quorvane.db");
        c.lay_out();
        const auto before = qvrel::snapshot();
        const auto r = qvrel::run_game(random_board + (c.asked ? yes : "") +
                                       "wait 30\ndump message.bin\nkey Enter\nwait 30\nkey Esc\nwait 30\n");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(label_text(read_file("message.bin"), 18), c.message);
        fs::remove("message.bin");
        EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), {"quorvane.tmp"}), std::vector<std::string>{});
    }
}

TEST_F(GameFaults, ABadSaveFileRingsTheBellAndTheGameGoesOnUnchanged)
{
    const NearlyWon game;
    struct Case {
        const char* what;
        std::string save;   // "" for none
    };
    const Case cases[] = {
        {"no save file", ""},
        {"a save cut short", game.save.substr(0, 3000)},
        {"an undo count past the list", game.save.substr(0, 3552) + qvrel::le16(73)},
        {"a starting board that is no deal", std::string(1200, '\x03') + game.save.substr(1200)},
        {"a starting board with a tile of another kind",
         qvrel::changed_deal(71) + game.save.substr(1200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("quorvane.sav");
        if (!c.save.empty()) write_file("quorvane.sav", c.save);
        const auto before = qvrel::snapshot();
        // The screen before and after the refused restore is the same game.
        const auto r =
            qvrel::run_game("mouse none\nwait 30\ndump before.bin\nkey R\nkey Enter\nwait 30\ndump after.bin\n");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(r.bell());
        EXPECT_TRUE(read_file("before.bin") == read_file("after.bin")) << "the screen changed";
        EXPECT_TRUE(read_file("quorvane.tmp") != game.start) << "the saved start became the current game";
        EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), {"quorvane.tmp", "before.bin", "after.bin"}),
                  std::vector<std::string>{});
    }
}

}  // namespace
