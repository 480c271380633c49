// database_test.cpp: recording won boards once each, whatever the database holds, and reading the count and records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "model/board.h"
#include "store/database.h"
#include "store/game_files.h"
#include "store/db_fixture.h"
#include "support/test_support.h"

namespace {

using dbtest::count_bytes;
using dbtest::db_bytes;
using dbtest::deal_record;
using dbtest::record_bytes;
using qvtest::read_file;
using qvtest::write_file;

// Records won boards in a database file and reads them back, comparing whole files byte for byte.
// The file is a two-byte count followed by records of 1200 bytes. A test puts the game's starting
// board in memory, writes the database it wants to meet, calls record_won_board, and checks both
// the status and what the file then holds. The two tables of odd files go through run_cases, which
// builds each row's files afresh. Files live in the fixture's temporary directory.
struct Database : ::testing::Test {
    qvtest::TempDir dir;
    qv::BoardRecord won = deal_record(11), other = deal_record(12);

    // A win stores the board the game started from, so this is the record that the tests expect to
    // find.
    void SetUp() override { qv::starting_board = won; }
    static std::string db() { return read_file(qv::DATABASE_FILE); }
    static bool exists(const char* p) { return qvtest::fs::exists(p); }

    // A win over a database file, of the game started from `start`, beside a current-game file.
    struct Case {
        const char* what;
        std::string start;      // the starting board in memory (all zero: no game)
        std::string current;    // the current-game file; "-" for none
        std::string before;     // the database; "-" for none
        qv::Recorded status;
        std::string after;      // "=" for unchanged, "-" for none
    };
    static void run_cases(std::span<const Case> cases);
};

TEST_F(Database, FirstWinCreatesTheDatabase)
{
    EXPECT_EQ(qv::record_won_board(), qv::Recorded::added);
    // Two bytes of count and one record: 2 + 1200.
    EXPECT_EQ(db().size(), 1202u);
    EXPECT_EQ(db(), db_bytes({won}));
    EXPECT_EQ(qv::read_db_count(), 1);
    // No side file may stay behind once the database is written.
    EXPECT_FALSE(exists("quorvane.db.new"));
}

TEST_F(Database, EachBoardIsStoredOnce)
{
    // Begins with another board, so the won one must be added after it with the order kept.
    write_file(qv::DATABASE_FILE, db_bytes({other}));
    EXPECT_EQ(qv::record_won_board(), qv::Recorded::added);
    EXPECT_EQ(db(), db_bytes({other, won}));
    EXPECT_EQ(qv::record_won_board(), qv::Recorded::already_stored);
    EXPECT_EQ(db(), db_bytes({other, won}));
    // The match is now the first record and not the last, so the search must cover both ends.
    qv::starting_board = other;
    EXPECT_EQ(qv::record_won_board(), qv::Recorded::already_stored);
    EXPECT_EQ(db(), db_bytes({other, won}));
    EXPECT_EQ(qv::read_db_count(), 2);
}

// What a win does to each kind of database file; the current-game file, whatever it holds, is never
// what is recorded: the game played is.
TEST_F(Database, RecordingOverOddFiles)
{
    const std::string other_db = db_bytes({other});
    std::string not_dealt = record_bytes(won);
    // A cell takes two bytes in a record, hence the doubled index.
    const int top = 2 * qv::cell_index(6, 3, 4);
    not_dealt[top] = not_dealt[top + 1] = static_cast<char>(0xFF);   // the top tile taken off
    // In `x` every cell holds a tile code, but the kinds occur in numbers that no deal has, so
    // checking codes one by one would let it through.
    const std::string dealt = record_bytes(won), none(1200, '\0'), x = record_bytes(dbtest::one_kind_changed(other));
    // A file too short for a count, or with a count of 0 and nothing after it, is begun anew. A
    // count that is negative or larger than the records present fails and leaves the file alone.
    // The won board stored ahead of a bad record still gives a failure: a match does not end the
    // check of the counted records.
    const Case cases[] = {
        {"no database", dealt, dealt, "-", qv::Recorded::added, db_bytes({won})},
        {"an empty database file", dealt, dealt, "", qv::Recorded::added, db_bytes({won})},
        {"a database of one byte", dealt, dealt, "\x05", qv::Recorded::added, db_bytes({won})},
        {"a count of 0", dealt, dealt, count_bytes(0), qv::Recorded::added, db_bytes({won})},
        {"fewer records than counted", dealt, dealt, count_bytes(2) + record_bytes(other), qv::Recorded::failed, "="},
        {"a negative count", dealt, dealt, count_bytes(-3) + record_bytes(other), qv::Recorded::failed, "="},
        {"a counted record that is no deal", dealt, dealt, count_bytes(2) + record_bytes(other) + x,
         qv::Recorded::failed, "="},
        {"a counted record that is no deal, the won board stored before it", dealt, dealt,
         count_bytes(2) + dealt + x, qv::Recorded::failed, "="},
        {"no game started", none, dealt, other_db, qv::Recorded::failed, "="},
        {"no current-game file", dealt, "-", other_db, qv::Recorded::added, db_bytes({other, won})},
        {"a stale current-game file of another deal", dealt, record_bytes(other), "-", qv::Recorded::added,
         db_bytes({won})},
        {"a current-game file that is no deal", dealt, not_dealt, other_db, qv::Recorded::added,
         db_bytes({other, won})},
    };
    run_cases(cases);
}

// A count that fell short of the complete records (a crash between a win's record and its count,
// an older program): every complete record is kept and counted, part of one at the end dropped.
TEST_F(Database, RecordsBeyondTheCount)
{
    const qv::BoardRecord b = deal_record(13);
    const std::string a_b = record_bytes(other) + record_bytes(b), dealt = record_bytes(won);
    // Uncounted records are checked like counted ones, and one that is no deal fails the whole
    // call. A board found among them is reported as already stored, yet the file is still
    // rewritten: [a, s] counted 1 comes out counted 2.
    std::vector<Case> cases = {
        {"[a, b] counted 1", dealt, dealt, count_bytes(1) + a_b, qv::Recorded::added, db_bytes({other, b, won})},
        {"[a, b, s] counted 1", dealt, dealt, count_bytes(1) + a_b + dealt, qv::Recorded::already_stored,
         db_bytes({other, b, won})},
        {"[a, s] counted 1, a win's count never written", dealt, dealt, count_bytes(1) + record_bytes(other) + dealt,
         qv::Recorded::already_stored, db_bytes({other, won})},
        {"[a, s] and part of a record", dealt, dealt, db_bytes({other, won}) + dealt.substr(0, 600),
         qv::Recorded::already_stored, db_bytes({other, won})},
        {"[a, b] counted 0, and a tile of another kind in b", dealt, dealt,
         count_bytes(0) + record_bytes(other) + record_bytes(dbtest::one_kind_changed(b)), qv::Recorded::failed, "="},
        {"[a] counted 1, then a record that is no deal", dealt, dealt, db_bytes({other}) + std::string(1200, '\x05'),
         qv::Recorded::failed, "="},
    };
    // One byte, half a record, and one byte less than a whole one. The part must be cut off before
    // the won board is added, or the new record would not start at a multiple of 1200 after the
    // count.
    for (size_t tail : {1u, 600u, 1199u})
        cases.push_back({"[a, b] counted 1, and part of a record", dealt, dealt, count_bytes(1) + a_b + dealt.substr(0, tail),
                         qv::Recorded::added, db_bytes({other, b, won})});
    run_cases(cases);
}

void Database::run_cases(std::span<const Case> cases)
{
    for (const Case& c : cases) {
        // The size tells apart the three rows that share a name: 2403, 3002 and 3601 bytes.
        SCOPED_TRACE(std::string(c.what) + ", a database of " + std::to_string(c.before.size()) + " bytes");
        // Both files go first, since "-" means that a row starts without the file and the row
        // before may have left one.
        std::remove(qv::DATABASE_FILE);
        std::remove(qv::CURRENT_GAME_FILE);
        // Copies as many bytes as the string has, so a row's `start` must be exactly one record
        // long.
        std::copy(c.start.begin(), c.start.end(), qv::starting_board.begin());
        if (c.current != "-") write_file(qv::CURRENT_GAME_FILE, c.current);
        if (c.before != "-") write_file(qv::DATABASE_FILE, c.before);
        EXPECT_EQ(qv::record_won_board(), c.status);
        if (c.after == "-")
            EXPECT_FALSE(exists(qv::DATABASE_FILE));
        else
            EXPECT_TRUE(db() == (c.after == "=" ? c.before : c.after));
    }
}

// A full database takes no new board but still knows the ones it holds.
TEST_F(Database, FullDatabase)
{
    std::string full = count_bytes(qv::DB_MAX_BOARDS);
    // The same board over and over: repeated records do not make the file invalid, and they spare
    // dealing a new board for each place.
    for (int i = 0; i < qv::DB_MAX_BOARDS; ++i) full += record_bytes(other);
    write_file(qv::DATABASE_FILE, full);
    EXPECT_EQ(qv::record_won_board(), qv::Recorded::failed);
    EXPECT_TRUE(db() == full);
    // The lookup comes before the limit, so a stored board is still recognised when no place is
    // left.
    qv::starting_board = other;
    EXPECT_EQ(qv::record_won_board(), qv::Recorded::already_stored);
    EXPECT_TRUE(db() == full);
}

TEST_F(Database, ReadingRecords)
{
    std::vector<qv::BoardRecord> records;
    // Seeds 100 to 160, which makes 61 records with indexes 0 to 60.
    for (uint16_t seed = 100; seed < 161; ++seed) records.push_back(deal_record(seed));
    write_file(qv::DATABASE_FILE, db_bytes(records));
    EXPECT_EQ(qv::read_db_count(), 61);
    // 2 + 60 * 1200 = 72002: the count comes before the first record.
    EXPECT_EQ(qv::db_record_offset(60), 72002);
    qv::BoardRecord got{};
    ASSERT_EQ(qv::read_db_record(60, got), qv::DbRead::ok);
    EXPECT_TRUE(got == records[60]);
    ASSERT_EQ(qv::read_db_record(0, got), qv::DbRead::ok);
    EXPECT_TRUE(got == records[0]);
    // With 61 records, index 61 is the first one past the end.
    EXPECT_EQ(qv::read_db_record(61, got), qv::DbRead::read_error);
    EXPECT_EQ(qv::read_db_record(-1, got), qv::DbRead::read_error);

    std::string bad = db_bytes(records);
    // Byte 40 of record 5, at offset 2 + 6000 + 40 = 6042, belongs to its cell 20.
    bad[2 + 1200 * 5 + 40] = 45;   // a code no tile has
    write_file(qv::DATABASE_FILE, bad);
    EXPECT_EQ(qv::read_db_record(5, got), qv::DbRead::read_error);
    // A record is judged by itself, so a bad neighbour does not stop the reading of this one.
    EXPECT_EQ(qv::read_db_record(6, got), qv::DbRead::ok);
    write_file(qv::DATABASE_FILE, db_bytes({records[0], dbtest::one_kind_changed(records[1])}));
    EXPECT_EQ(qv::read_db_record(0, got), qv::DbRead::ok);
    EXPECT_EQ(qv::read_db_record(1, got), qv::DbRead::read_error) << "a tile of another kind";
    // Cuts the last byte of record 60. The count still says 61, so the record's own length must be
    // checked when it is read.
    write_file(qv::DATABASE_FILE, bad.substr(0, 2 + 1200 * 60 + 1199));
    EXPECT_EQ(qv::read_db_record(60, got), qv::DbRead::read_error);
    EXPECT_EQ(qv::read_db_count(), 61);

    // Half a count reads as no boards, the same as a missing file.
    write_file(qv::DATABASE_FILE, "\x01");
    EXPECT_EQ(qv::read_db_count(), 0);
    std::remove(qv::DATABASE_FILE);
    EXPECT_EQ(qv::read_db_count(), 0);
    // A missing file has its own result, distinct from a record that is absent or bad.
    EXPECT_EQ(qv::read_db_record(0, got), qv::DbRead::cannot_open);
}

}  // namespace
