// write_faults_test.cpp: recordings, merges and the current-game file cut off at every step of
// their writing, by a kill or by a full disk: the files that existed stay whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "reliability/game_boards.h"

namespace {

using qvtest::read_file;
using qvtest::write_file;
namespace fs = std::filesystem;

using qvrel::database;
using qvrel::deal;
using qvrel::file_op;
using qvrel::shim;

// Counts the writing steps of an undisturbed run of the operation, which must give `outcome`.
long steps_of(const std::vector<std::string>& args, const std::string& outcome)
{
    // Step 0 asks for no fault, since the callers number the steps from 1. This run must therefore
    // end normally, and it leaves its count in steps.txt.
    const auto r = file_op(args, shim("exit", 0));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, outcome + "\n");
    const long n = std::atol(read_file("steps.txt").c_str());
    // The count is removed once read, so that a later call cannot pick up an old one.
    fs::remove("steps.txt");
    // atol gives 0 for text without a number, so a run that left no count fails here. Otherwise
    // the callers' loops would run zero times and pass.
    EXPECT_GT(n, 2);
    return n;
}

// A database as a reader sees it: the count and the records it counts. A tail beyond them is a
// record whose count never came; readers never look there and the next recording cuts it off.
std::string counted_part(const std::string& db)
{
    // Too short to hold a count. An empty file stays an empty string, which the test of the very
    // first board accepts as the old state.
    if (db.size() < 2) return db;
    // The count is 16 bits, low byte first. The casts to uint8_t stop a low byte such as 0xC8 from
    // being sign-extended over the high byte: C8 00 must give 200.
    const int n = static_cast<int16_t>(static_cast<uint8_t>(db[0]) | static_cast<uint8_t>(db[1]) << 8);
    // A count of 3 keeps 2 + 3 * 1200 = 3602 bytes. If the file is shorter than its count claims,
    // substr returns what is there, and the short result matches neither expected database. A
    // negative count would turn into a huge size, so the file is then returned whole.
    return n < 0 ? db : db.substr(0, 2 + 1200 * static_cast<size_t>(n));
}

// The state before and after one recording: new_db is old_db with the won deal 14 as its last
// record.
struct Recording {
    std::string old_db = database({11, 12, 13});
    std::string won = deal(14);
    std::string new_db = database({11, 12, 13, 14});
    void lay_out(bool with_database = true) const
    {
        // This empties whatever directory is current, so it must run only inside the fixture's
        // temporary directory. It also clears away what a killed run left, so that each step
        // starts from the same files.
        for (const auto& e : fs::directory_iterator(fs::current_path())) fs::remove_all(e.path());
        if (with_database) write_file("quorvane.db", old_db);
        write_file("quorvane.tmp", won);
    }
};

// gtest builds a new fixture for each test, so each one gets a TempDir of its own and no files
// pass from one test to the next.
class CutOffWrites : public ::testing::Test {
protected:
    qvtest::TempDir dir;
};

TEST_F(CutOffWrites, RecordingKilledAtEveryStepLeavesTheOldOrTheNewDatabase)
{
    const Recording rec;
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over a database of three boards" : "the first board of all");
        // A missing database is written as an empty string on both sides of the comparison, so no
        // file and an empty file both count as the old state.
        const std::string old_db = existing ? rec.old_db : "";
        const std::string new_db = existing ? rec.new_db : database({14});
        rec.lay_out(existing);
        const long steps = steps_of({"record"}, "added");
        EXPECT_TRUE(read_file("quorvane.db") == new_db) << "quorvane.db differs";
        for (long at = 1; at <= steps; ++at) {
            SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + std::to_string(steps));
            rec.lay_out(existing);
            const auto killed = file_op({"record"}, shim("exit", at));
            // Status 99 shows that the shim really ended the run at this step. Without it the
            // checks below would judge a recording that was never cut off.
            ASSERT_EQ(killed.status, 99) << killed.err;
            const bool had = fs::exists("quorvane.db");
            // A kill between the record and its count leaves four records under a count of 3. The
            // 4802 bytes are then compared as the 3602 that a reader would use.
            const std::string seen = had ? counted_part(read_file("quorvane.db")) : "";
            EXPECT_TRUE(seen == old_db || seen == new_db) << "a database of " << seen.size() << " bytes";
            if (existing) {
                EXPECT_TRUE(had);
            }
            // The next win of the same board leaves exactly the new database.
            const auto again = file_op({"record"});
            // The second run starts from what the killed one left, with no new lay_out. Its output
            // is not compared, because deal 14 may already be in the database. The whole file is
            // compared next, without counted_part, so neither a leftover tail nor a second copy of
            // deal 14 would pass.
            EXPECT_EQ(again.status, 0) << again.err;
            EXPECT_TRUE(read_file("quorvane.db") == new_db) << "quorvane.db differs";
        }
    }
}

TEST_F(CutOffWrites, RecordingOnAFullDiskFailsAndLeavesTheDatabaseAsItWas)
{
    const Recording rec;
    rec.lay_out();
    const long steps = steps_of({"record"}, "added");
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE("the disk full from step " + std::to_string(at) + " of " + std::to_string(steps));
        rec.lay_out();
        const auto r = file_op({"record"}, shim("fail", at));
        // In "fail" mode the process lives on and ends with status 0, so success or failure is
        // read from its output.
        ASSERT_EQ(r.status, 0) << r.err;
        // Only the directory's sync may fail without failing the recording: the file is whole by then.
        // A count that reached the file but not surely the disk is kept: whole, but not certain.
        const std::string db = read_file("quorvane.db");
        if (r.out == "added\n") {
            EXPECT_TRUE(db == rec.new_db) << "quorvane.db differs";
        } else {
            EXPECT_EQ(r.out, "failed\n");
            // The file is compared whole here, so a failed recording must also leave no uncounted
            // tail behind.
            EXPECT_TRUE(db == rec.old_db || db == rec.new_db) << "a database of " << db.size() << " bytes";
        }
        // The won game is only read by a recording, so it must be intact after success and failure
        // alike.
        EXPECT_TRUE(read_file("quorvane.tmp") == rec.won) << "quorvane.tmp differs";
    }
}

// The two databases share deal 23, which is merged only once. Deal 24 stands twice in the other
// database and is kept twice: records are dropped for being in the own database, not for repeating
// within the other one.
struct Merging {
    std::string own = database({21, 22, 23});
    std::string other = database({23, 24, 25, 24});
    std::string merged = database({21, 22, 23, 24, 25, 24});
    // This text is no database, so it shows at once whether a merge has replaced the earlier
    // backup.
    std::string backup = "the backup of an earlier merge";
    void lay_out() const
    {
        for (const auto& e : fs::directory_iterator(fs::current_path())) fs::remove_all(e.path());
        write_file("quorvane.db", own);
        write_file("quorvane.db-", backup);
        write_file("friend.db", other);
    }
};

TEST_F(CutOffWrites, MergeKilledAtEveryStepLeavesTheOldOrTheMergedDatabase)
{
    const Merging m;
    m.lay_out();
    const long steps = steps_of({"merge", "friend.db"}, "merged");
    EXPECT_TRUE(read_file("quorvane.db") == m.merged) << "quorvane.db differs";
    EXPECT_TRUE(read_file("quorvane.db-") == m.own) << "quorvane.db- differs";
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + std::to_string(steps));
        m.lay_out();
        const auto killed = file_op({"merge", "friend.db"}, shim("exit", at));
        ASSERT_EQ(killed.status, 99) << killed.err;
        const std::string db = read_file("quorvane.db");
        // No tail is allowed for here, unlike in a recording: the file must be exactly one of the
        // two databases. The branch below depends on that, hence the ASSERT.
        ASSERT_TRUE(db == m.own || db == m.merged) << "a database of " << db.size() << " bytes";
        EXPECT_TRUE(read_file("friend.db") == m.other) << "friend.db differs";
        // Only a run that left the old database is repeated. From the merged one, a repeat would
        // not start from m.own, and the backup expected below would not apply.
        if (db == m.own) {
            // The merge done again from there gives the whole result, the old database as the backup.
            const auto again = file_op({"merge", "friend.db"});
            EXPECT_EQ(again.out, "merged\n") << again.err;
            EXPECT_TRUE(read_file("quorvane.db") == m.merged) << "quorvane.db differs";
            EXPECT_TRUE(read_file("quorvane.db-") == m.own) << "quorvane.db- differs";
        }
    }
}

TEST_F(CutOffWrites, MergeOnAFullDiskIsAWriteErrorAndLeavesTheDatabaseAndBackup)
{
    const Merging m;
    m.lay_out();
    const long steps = steps_of({"merge", "friend.db"}, "merged");
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE("the disk full from step " + std::to_string(at) + " of " + std::to_string(steps));
        m.lay_out();
        const auto r = file_op({"merge", "friend.db"}, shim("fail", at));
        ASSERT_EQ(r.status, 0) << r.err;
        if (r.out == "merged\n") {
            // Only a directory sync came after the new file was whole.
            EXPECT_TRUE(read_file("quorvane.db") == m.merged) << "quorvane.db differs";
        } else {
            // Which of the two errors is reported depends on the step at which writing begins to
            // fail. Both must leave the same files.
            EXPECT_TRUE(r.out == "write_error\n" || r.out == "cannot_create_scratch\n") << r.out;
            EXPECT_TRUE(read_file("quorvane.db") == m.own) << "quorvane.db differs";
            // A merge that reports failure must keep the earlier backup too, not only the
            // database.
            EXPECT_TRUE(read_file("quorvane.db-") == m.backup) << "quorvane.db- differs";
        }
    }
}

TEST_F(CutOffWrites, CurrentGameFileThatCannotBeWrittenLeavesTheGamePlaying)
{
    qvtest::copy_resources();
    write_file("quorvane.db", database({31}));
    // The length is that of a save_of file: two deals of 1200 bytes and 1154 bytes more.
    write_file("quorvane.sav", std::string(3554, '\x2a'));
    const auto before = qvrel::snapshot();
    // No game file can be written from the start: each deal's current-game file fails, and the
    // game plays on, a new board too.
    const auto r = qvrel::run_game("wait 30\nkey N\nkey Enter\nwait 30\n", shim("fail", 1));
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 3) << r.err;
    // Standard error is compared whole, so a message about the unwritable game file would fail the
    // test.
    EXPECT_EQ(r.err, "Loading .........script ended\n");
    // The snapshot was taken after the set-up, so this finds whatever the game itself changed.
    // Only the shim's own steps.txt is excepted.
    EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), {"steps.txt"}), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists("quorvane.tmp"));
}

TEST_F(CutOffWrites, CurrentGameFileOnAFullDiskAtEveryStep)
{
    write_file("quorvane.tmp", deal(41));
    const long steps = steps_of({"current", "42"}, "written");
    EXPECT_TRUE(read_file("quorvane.tmp") == deal(42)) << "quorvane.tmp differs";
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE("the disk full from step " + std::to_string(at));
        write_file("quorvane.tmp", deal(41));
        const auto r = file_op({"current", "42"}, shim("fail", at));
        EXPECT_EQ(r.status, 0) << r.err;
        // The operation gives the same output whether or not the disk took the file, which is what
        // lets the game play on.
        EXPECT_EQ(r.out, "written\n");
    }
}

}  // namespace

namespace {

// A save file of a game just begun on the deal of a seed, with nothing to undo.
std::string save_of(int seed) { return deal(seed) + deal(seed) + std::string(1154, '\0'); }

// The current game is deal 62 and the earlier save is of deal 61, so the old and the new save file
// can be told apart.
struct Saving {
    std::string old_save = save_of(61), new_save = save_of(62);
    void lay_out() const
    {
        // Only these two files are rewritten. Other files left by a killed save stay, and the next
        // save has to succeed or fail cleanly among them.
        write_file("quorvane.sav", old_save);
        write_file("quorvane.tmp", deal(62));
    }
};

TEST_F(CutOffWrites, SaveKilledAtEveryStepLeavesTheOldOrTheNewSaveFile)
{
    const Saving s;
    s.lay_out();
    const long steps = steps_of({"save"}, "saved");
    EXPECT_TRUE(read_file("quorvane.sav") == s.new_save) << "quorvane.sav differs";
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + std::to_string(steps));
        s.lay_out();
        const auto killed = file_op({"save"}, shim("exit", at));
        ASSERT_EQ(killed.status, 99) << killed.err;
        const std::string sav = read_file("quorvane.sav");
        EXPECT_TRUE(sav == s.old_save || sav == s.new_save) << "a save file of " << sav.size() << " bytes";
        EXPECT_TRUE(read_file("quorvane.tmp") == deal(62)) << "quorvane.tmp differs";
    }
}

TEST_F(CutOffWrites, SaveOnAFullDiskFailsAndKeepsTheEarlierSave)
{
    const Saving s;
    s.lay_out();
    const long steps = steps_of({"save"}, "saved");
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE("the disk full from step " + std::to_string(at) + " of " + std::to_string(steps));
        s.lay_out();
        const auto r = file_op({"save"}, shim("fail", at));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string sav = read_file("quorvane.sav");
        if (r.out == "saved\n") {
            EXPECT_TRUE(sav == s.new_save) << "quorvane.sav differs";
        } else {
            EXPECT_EQ(r.out, "failed\n");
            // This is stricter than for a recording: a save that reports failure must have left
            // the old file, never the new one.
            EXPECT_TRUE(sav == s.old_save) << "quorvane.sav differs";
        }
    }
}

TEST_F(CutOffWrites, RestoreKilledOrOnAFullDiskLeavesAWholeCurrentGameFile)
{
    // The save holds deal 63 and the current game is deal 64, so the content of quorvane.tmp tells
    // whether the restore took effect.
    auto lay_out = [] {
        write_file("quorvane.sav", save_of(63));
        write_file("quorvane.tmp", deal(64));
    };
    lay_out();
    const long steps = steps_of({"restore"}, "restored");
    EXPECT_TRUE(read_file("quorvane.tmp") == deal(63)) << "quorvane.tmp differs";
    for (const char* mode : {"exit", "fail"})
        for (long at = 1; at <= steps; ++at) {
            SCOPED_TRACE(std::string(mode) + " at step " + std::to_string(at) + " of " + std::to_string(steps));
            lay_out();
            const auto r = file_op({"restore"}, shim(mode, at));
            // A killed run ends with the shim's 99, while one on a full disk ends normally and
            // reports its result as text.
            ASSERT_EQ(r.status, std::string(mode) == "exit" ? 99 : 0) << r.err;
            const std::string tmp = read_file("quorvane.tmp");
            EXPECT_TRUE(tmp == deal(64) || tmp == deal(63)) << "a current-game file of " << tmp.size() << " bytes";
            // Either whole file will do after a kill, but a restore that says it failed must have
            // kept deal 64.
            if (r.out == "failed\n") {
                EXPECT_TRUE(tmp == deal(64)) << "a failed restore changed the current game";
            }
            EXPECT_TRUE(read_file("quorvane.sav") == save_of(63)) << "quorvane.sav differs";
        }
}

}  // namespace
