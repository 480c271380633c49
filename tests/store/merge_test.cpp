// merge_test.cpp: merging database files: the result against the plain record-by-record merge, the edge cases, the failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/platform_reset.h"
#include "store/db_fixture.h"
#include "store/merge.h"
#include "support/test_support.h"

namespace {

using dbtest::count_bytes;
using dbtest::db_bytes;
using dbtest::db_of_seeds;
using dbtest::deal_record;
using dbtest::record_bytes;
using qvtest::read_file;
using qvtest::write_file;
namespace fs = std::filesystem;

// The merge done the plain way: every record of the other file compared with every own record,
// reading the own file again for each one.
int plain_merge(std::FILE* own, std::FILE* other, std::FILE* out)
{
    // Counts are signed 16-bit numbers, low byte first: the bytes FE FF read as -2, which the
    // check on both counts then rejects. Fewer than two bytes is a failure.
    auto read16 = [](std::FILE* f, int16_t& n) {
        unsigned char b[2];
        if (std::fread(b, 1, 2, f) != 2) return false;
        n = static_cast<int16_t>(b[0] | b[1] << 8);
        return true;
    };
    auto write16 = [](std::FILE* f, int16_t n) {
        unsigned char b[2] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8)};
        return std::fwrite(b, 1, 2, f) == 2;
    };
    int16_t own_count, other_count, out_count = 0;
    if (!read16(own, own_count) || !read16(other, other_count)) return -1;
    if (own_count < 0 || other_count < 0) return -1;
    // Holds the place of the count, which is known only after the last record and is written over
    // this at the end.
    if (!write16(out, 0)) return -2;
    char rec[1200], cmp[1200];
    // Own records are copied first, in their order and with any repeats, so the result begins with
    // the old database's records.
    for (int i = 0; i < own_count; ++i) {
        if (std::fread(rec, 1, 1200, own) != 1200) return -1;
        if (std::fwrite(rec, 1, 1200, out) != 1200) return -2;
        ++out_count;
    }
    for (int k = 1; k <= other_count; ++k) {
        if (std::fread(rec, 1, 1200, other) != 1200) return -1;
        std::clearerr(own);
        // Back to the first own record, just past the two-byte count, for each record of the other
        // file.
        std::fseek(own, 2, SEEK_SET);
        bool equal = false;
        // Compares with the own file only, not with what has been appended. A foreign board that
        // occurs twice in the other file is therefore added twice, and the game's merge must match
        // that.
        for (int j = 0; j < own_count && !equal; ++j) {
            if (std::fread(cmp, 1, 1200, own) != 1200) return -1;
            equal = std::equal(rec, rec + 1200, cmp);
        }
        if (equal) continue;
        // 32767 is the largest count a signed 16-bit number holds. The check comes after the skip,
        // so a full database still accepts a file that brings nothing new.
        if (out_count == 32767) return -3;
        if (std::fwrite(rec, 1, 1200, out) != 1200) return -2;
        ++out_count;
    }
    std::rewind(out);
    return write16(out, out_count) ? 0 : -2;
}

using MergeFn = int (*)(std::FILE*, std::FILE*, std::FILE*);

// The game's merge, its result in the plain merge's numbers.
int fast_merge(std::FILE* own, std::FILE* other, std::FILE* out)
{
    // Results that the plain merge has no number for become 1, which it does not return, so they
    // show up as a difference.
    switch (qv::merge_records(own, other, out, nullptr)) {
    case qv::MergeResult::merged: return 0;
    case qv::MergeResult::read_error: return -1;
    case qv::MergeResult::write_error: return -2;
    case qv::MergeResult::full: return -3;
    default: return 1;
    }
}

// Runs a merge over two database files' bytes; the output file's bytes and the result.
std::pair<int, std::string> run_merge(MergeFn merge, const std::string& own, const std::string& other)
{
    write_file("own.db", own);
    write_file("other.db", other);
    std::FILE* a = std::fopen("own.db", "rb");
    std::FILE* b = std::fopen("other.db", "rb");
    std::FILE* c = std::fopen("out.db", "wb");
    int r = merge(a, b, c);
    // Closing flushes the buffered output, which must happen before out.db is read back.
    std::fclose(a), std::fclose(b), std::fclose(c);
    return {r, read_file("out.db")};
}

// A row with own_repeats or shared boards needs own boards to draw from, and one with repeats
// needs shared or foreign boards; otherwise the random index would be taken modulo zero.
struct Mix {
    const char* name;
    int own, own_repeats;            // distinct own boards, and extra copies of some of them
    int shared, foreign, repeats;    // of the other file: own boards, boards of its own, extra copies
};

const Mix mixes[] = {
    {"both empty", 0, 0, 0, 0, 0},
    {"no own boards", 0, 0, 0, 12, 4},
    {"nothing to merge", 15, 0, 0, 0, 0},
    {"all shared", 20, 0, 20, 0, 6},
    {"all foreign", 10, 0, 0, 25, 0},
    {"half shared, some twice", 40, 0, 20, 20, 10},
    {"own database with repeats", 30, 8, 12, 15, 9},
    {"many boards", 300, 20, 150, 150, 40},
};

TEST(MergeRecords, SameBytesAsThePlainMerge)
{
    qvtest::TempDir dir;
    // Runs on across all mixes, so a foreign board gets a seed that no own board has. The rows use
    // 637 seeds in all, well within 16 bits.
    uint16_t next_seed = 1;
    for (const Mix& m : mixes) {
        // Seeded from the row's own numbers, so a failing mix draws the same boards when run
        // again.
        std::mt19937 rng(static_cast<unsigned>(m.own * 131 + m.foreign));
        std::vector<qv::BoardRecord> own, other;
        for (int i = 0; i < m.own; ++i) own.push_back(deal_record(next_seed++));
        // The modulus is the number of distinct boards, not the growing size, so copies are taken
        // from the originals. The shuffle then spreads them through the file.
        for (int i = 0; i < m.own_repeats; ++i) own.push_back(own[rng() % static_cast<unsigned>(m.own)]);
        std::shuffle(own.begin(), own.end(), rng);
        // Drawn with replacement, so the shared boards may already contain one board twice.
        for (int i = 0; i < m.shared; ++i) other.push_back(own[rng() % own.size()]);
        for (int i = 0; i < m.foreign; ++i) other.push_back(deal_record(next_seed++));
        for (int i = 0; i < m.repeats; ++i) other.push_back(other[rng() % other.size()]);
        std::shuffle(other.begin(), other.end(), rng);

        auto plain = run_merge(plain_merge, db_bytes(own), db_bytes(other));
        auto fast = run_merge(fast_merge, db_bytes(own), db_bytes(other));
        // Checked against 0 as well as against the plain merge, so two merges that fail alike do
        // not pass.
        EXPECT_EQ(fast.first, 0) << m.name;
        EXPECT_EQ(fast.first, plain.first) << m.name;
        EXPECT_TRUE(fast.second == plain.second) << m.name << ": the merged files differ";
    }
}

TEST(MergeRecords, ReportsEveryRecordOfTheOtherFile)
{
    qvtest::TempDir dir;
    // Static so that the lambda can reach it without a capture, which lets it convert to a plain
    // function pointer. It is cleared because it outlives a repeated run of the test.
    static std::vector<std::string> seen;
    seen.clear();
    auto note = [](qv::MergeStep step, int k, int total) {
        seen.push_back(std::to_string(static_cast<int>(step)) + ":" + std::to_string(k) + "/" + std::to_string(total));
    };
    write_file("own.db", db_of_seeds({1, 2}));
    write_file("other.db", db_of_seeds({2, 3, 4}));
    std::FILE* a = std::fopen("own.db", "rb");
    std::FILE* b = std::fopen("other.db", "rb");
    std::FILE* c = std::fopen("out.db", "wb");
    EXPECT_EQ(qv::merge_records(a, b, c, note), qv::MergeResult::merged);
    std::fclose(a), std::fclose(b), std::fclose(c);
    // Each entry is step:record/total. Step 2 comes once for each of the other file's three
    // records, including the first, seed 2, which the own database already has; the other steps
    // carry 0/0.
    EXPECT_EQ(seen, (std::vector<std::string>{"0:0/0", "1:0/0", "2:1/3", "2:2/3", "2:3/3", "3:0/0"}));
}

// The file work of a whole merge, in a directory of its own.
struct MergeFiles : ::testing::Test {
    qvtest::TempDir dir;
    // Works in the current directory, where the own database is quorvane.db, and reports no
    // progress.
    static qv::MergeResult merge(const char* name = "other.db") { return qv::merge_database_file(name, nullptr); }
};

TEST_F(MergeFiles, CopyOfTheOwnDatabaseAddsNothing)
{
    const std::string own = db_of_seeds({5, 6, 7});
    write_file("quorvane.db", own);
    write_file("other.db", own);
    EXPECT_EQ(merge(), qv::MergeResult::merged);
    EXPECT_EQ(read_file("quorvane.db"), own);
    // A merge that adds nothing still completes in full and leaves a backup.
    EXPECT_EQ(read_file("quorvane.db-"), own);
    EXPECT_FALSE(fs::exists("pelmaret.ndb"));
}

TEST_F(MergeFiles, ForeignBoardTwiceIsAppendedTwiceAfterTheOwnBoards)
{
    write_file("quorvane.db", db_of_seeds({5, 6}));
    write_file("other.db", db_of_seeds({9, 6, 9, 8}));
    EXPECT_EQ(merge(), qv::MergeResult::merged);
    // Of 9, 6, 9, 8 only the 6 is an own board and is dropped; both 9s stay, in the other file's
    // order.
    EXPECT_EQ(read_file("quorvane.db"), db_of_seeds({5, 6, 9, 9, 8}));
    EXPECT_EQ(read_file("quorvane.db-"), db_of_seeds({5, 6}));
}

TEST_F(MergeFiles, SecondMergeReplacesTheBackup)
{
    write_file("quorvane.db", db_of_seeds({1}));
    write_file("other.db", db_of_seeds({2}));
    ASSERT_EQ(merge(), qv::MergeResult::merged);
    write_file("more.db", db_of_seeds({3}));
    ASSERT_EQ(merge("more.db"), qv::MergeResult::merged);
    EXPECT_EQ(read_file("quorvane.db"), db_of_seeds({1, 2, 3}));
    // The backup is the database as it stood just before the second merge, so the first backup,
    // with board 1 alone, is gone.
    EXPECT_EQ(read_file("quorvane.db-"), db_of_seeds({1, 2}));
}

// In a browser each time the files change the whole folder is copied to the browser's storage: a merge
// does it once with the backup whole, once with the merged database in place, and no more; where the
// two files trade names in one step (as here, natively), once with both in place.
TEST_F(MergeFiles, TellsThePlatformOnceForTheBackupAndOnceForTheDatabase)
{
    // Static for the same reason as above: the callback is a lambda without captures.
    static int told;
    told = 0;
    platform::detail::Backend b{};
    b.files_changed = [] { ++told; };
    platform::detail::use_backend(b);
    write_file("quorvane.db", db_of_seeds({1}));
    write_file("other.db", db_of_seeds({2}));
    EXPECT_EQ(merge(), qv::MergeResult::merged);
    // Restored before the check, so the counting callback does not stay installed for later tests.
    qvtest::reset_platform();
    EXPECT_TRUE(told == 1 || told == 2) << told;
}

TEST_F(MergeFiles, RefusedBeforeAnythingIsWritten)
{
    write_file("other.db", db_of_seeds({1, 2}));
    EXPECT_EQ(merge(), qv::MergeResult::cannot_open_own);   // no own database, though the other holds boards
    EXPECT_FALSE(fs::exists("quorvane.db"));
    EXPECT_FALSE(fs::exists("pelmaret.ndb"));

    write_file("quorvane.db", db_of_seeds({3}));
    EXPECT_EQ(merge("missing.db"), qv::MergeResult::cannot_open_other);
    // A directory cannot be opened for writing as a file, which makes this fail even for a user
    // whom file permissions do not stop.
    fs::create_directory("pelmaret.ndb");   // the scratch file cannot be created
    EXPECT_EQ(merge(), qv::MergeResult::cannot_create_scratch);
    EXPECT_EQ(read_file("quorvane.db"), db_of_seeds({3}));
    EXPECT_FALSE(fs::exists("quorvane.db-"));
}

TEST_F(MergeFiles, ReadErrorsLeaveTheDatabaseAsItWas)
{
    // One tile of an unknown kind; one tile moved off the layout into an empty cell.
    qv::BoardRecord odd_code = deal_record(4), off_layout = deal_record(4);
    const qv::TilePos first = qv::layout_table[0];
    const int on = qv::cell_index(first.col, first.row, first.layer);
    // A record has two bytes for each cell, so cell n begins at byte 2 * n; only the first of the
    // pair is changed here.
    odd_code[2 * on] = 45;
    int off = 0;
    // Finds the lowest cell index that no layout position uses.
    while (std::any_of(qv::layout_table.begin(), qv::layout_table.end(),
                       [&](qv::TilePos p) { return qv::cell_index(p.col, p.row, p.layer) == off; }))
        ++off;
    // Both bytes of the cell are swapped, so the record keeps exactly the same tiles and only the
    // place of one is wrong. A check that merely counts tiles would let it through.
    std::swap(off_layout[2 * on], off_layout[2 * off]);
    std::swap(off_layout[2 * on + 1], off_layout[2 * off + 1]);
    const std::string good = db_of_seeds({1, 2});
    // substr(2) cuts off the true count so that a false one can go in front: a count of 3 before
    // two records runs out at the third. Where a good board 7 precedes the bad record, the merge
    // has already accepted one board and must still discard everything.
    struct Case {
        const char* name;
        std::string own, other;
    } cases[] = {
        {"other count promises more records", good, count_bytes(3) + db_of_seeds({7, 8}).substr(2)},
        {"other file shorter than a count", good, std::string(1, '\1')},
        {"negative other count", good, count_bytes(-2) + db_of_seeds({7, 8}).substr(2)},
        {"negative own count", count_bytes(-1) + good.substr(2), db_of_seeds({7})},
        {"own count promises more records", count_bytes(3) + good.substr(2), db_of_seeds({7})},
        {"other record with an unknown tile", good, db_bytes({deal_record(7), odd_code})},
        {"other record with a tile off the layout", good, db_bytes({off_layout})},
        {"other record with a tile of another kind", good, db_bytes({deal_record(7), dbtest::one_kind_changed(deal_record(8))})},
    };
    for (const Case& c : cases) {
        // Clears what an earlier failing case may have left, so the check for no backup speaks of
        // this case alone.
        fs::remove("quorvane.db-");
        write_file("quorvane.db", c.own);
        write_file("other.db", c.other);
        EXPECT_EQ(merge(), qv::MergeResult::read_error) << c.name;
        EXPECT_EQ(read_file("quorvane.db"), c.own) << c.name;
        EXPECT_FALSE(fs::exists("quorvane.db-")) << c.name;
    }
}

// An own database whose count fell short: its own boards are all its complete records, counted;
// part of a record at its end is not carried over; the old file is the backup as it was.
TEST_F(MergeFiles, OwnRecordsBeyondTheCount)
{
    const qv::BoardRecord a = deal_record(1), b = deal_record(2), s = deal_record(3);
    const std::string a_b = record_bytes(a) + record_bytes(b), tail = record_bytes(b);
    struct Case {
        std::string what, own;
        qv::MergeResult outcome;
        std::string merged;   // "=" for the own database unchanged
    };
    // In the second case s lies beyond the count of 1 but is a complete record, so it counts as an
    // own board and is not appended again. A complete record that is no valid deal is an error,
    // unlike a partial one, which is dropped.
    std::vector<Case> cases = {
        {"[a, b] counted 1", count_bytes(1) + a_b, qv::MergeResult::merged, db_bytes({a, b, s})},
        {"[a, b, s] counted 1", count_bytes(1) + a_b + record_bytes(s), qv::MergeResult::merged, db_bytes({a, b, s})},
        {"[a] counted 1, then a record that is no deal", db_bytes({a}) + std::string(1200, '\x05'),
         qv::MergeResult::read_error, "="},
        {"[a] counted 0, then a tile of another kind", count_bytes(0) + record_bytes(dbtest::one_kind_changed(a)),
         qv::MergeResult::read_error, "="},
    };
    // The shortest, a middle and the longest incomplete record, 1200 bytes being a whole one. The
    // new board must follow a directly, with none of the n bytes between them.
    for (size_t n : {1u, 600u, 1199u})
        cases.push_back({std::to_string(n) + " bytes of a record at the end", db_bytes({a}) + tail.substr(0, n),
                         qv::MergeResult::merged, db_bytes({a, s})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("quorvane.db-");
        write_file("quorvane.db", c.own);
        write_file("other.db", db_bytes({s}));
        EXPECT_EQ(merge(), c.outcome);
        // The sign stands for the case's own bytes, so a refused merge is compared with exactly
        // what was written.
        EXPECT_TRUE(read_file("quorvane.db") == (c.merged == "=" ? c.own : c.merged));
        if (c.outcome == qv::MergeResult::merged)
            EXPECT_TRUE(read_file("quorvane.db-") == c.own);
        else
            EXPECT_FALSE(fs::exists("quorvane.db-"));
    }
}

TEST_F(MergeFiles, StopsAtTheLargestDatabase)
{
    const qv::BoardRecord a = deal_record(1);
    std::string full = count_bytes(32767);
    // The whole file is 2 + 1200 * 32767 = 39,320,402 bytes; reserving that once avoids repeated
    // copying as the string grows.
    full.reserve(2 + 1200 * 32767u);
    for (int i = 0; i < 32767; ++i) full += record_bytes(a);
    write_file("quorvane.db", full);

    write_file("other.db", db_bytes({a, a}));   // nothing new: the database stays at the limit
    EXPECT_EQ(merge(), qv::MergeResult::merged);
    EXPECT_TRUE(read_file("quorvane.db") == full);

    // The merge above succeeded and made a backup; without this the last check would find that
    // one.
    fs::remove("quorvane.db-");
    // The first record is already there and is skipped; the second would be number 32768.
    write_file("other.db", db_bytes({a, deal_record(2)}));
    EXPECT_EQ(merge(), qv::MergeResult::full);
    EXPECT_TRUE(read_file("quorvane.db") == full);
    EXPECT_FALSE(fs::exists("quorvane.db-"));
}

TEST_F(MergeFiles, FullDiskLeavesTheDatabaseAndBackupAsTheyWere)
{
    const std::string own = db_of_seeds({1, 2, 3, 4});
    write_file("quorvane.db", own);
    write_file("quorvane.db-", "old backup");
    write_file("other.db", db_of_seeds({5, 6, 7, 8, 9}));
    // The file size limit stands in for a full disk. It applies to a whole process and could not
    // be raised again here, so a child takes it on.
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);   // a write past the limit then fails instead of killing
        // The own four boards take 4802 bytes and fit under 6000, but the first added board would
        // end at 6002. The merge therefore fails partway, after the old records.
        rlimit lim{6000, 6000};
        setrlimit(RLIMIT_FSIZE, &lim);
        // Leaves at once with the result as exit status, without running destructors, so the child
        // does not clean up the directory that the parent still checks.
        _exit(static_cast<int>(merge()));
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    // The exit status means something only if the child ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(ws));
    EXPECT_EQ(WEXITSTATUS(ws), static_cast<int>(qv::MergeResult::write_error));
    EXPECT_EQ(read_file("quorvane.db"), own);
    // The earlier backup survives, so it may be replaced only once the merged file has been
    // written whole.
    EXPECT_EQ(read_file("quorvane.db-"), "old backup");
}

}  // namespace
