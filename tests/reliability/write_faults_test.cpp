// write_faults_test.cpp: recordings, merges, saves and restores cut off at every step of their
// writing, by a kill or by a full disk: the files that existed stay whole; the current-game file too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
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

// A save file of a game just begun on the deal of a seed, with nothing to undo.
std::string save_of(int seed) { return deal(seed) + deal(seed) + std::string(1154, '\0'); }

constexpr const char* NO_FILE = "-";

struct File {
    const char* name;
    std::string before, after;   // before the operation and after it went through; NO_FILE for none
};

struct Operation {
    const char* name;
    std::vector<std::string> args;    // of helpers/file_op.cpp
    std::string done;                 // its word when nothing disturbs it
    std::vector<std::string> failed;  // its words when the disk fills first
    std::vector<File> files;          // laid out before each run; each must hold its before or its after
    bool failure_keeps_all;           // a failed run leaves every file as it was (else: as it was or done)
};

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> table = {
        {"RecordOverThreeBoards", {"record"}, "added", {"failed"},
         {{"quorvane.db", database({11, 12, 13}), database({11, 12, 13, 14})}, {"quorvane.tmp", deal(14), deal(14)}},
         // A count that reached the file but not surely the disk is kept: whole, but not certain.
         false},
        {"RecordTheFirstBoard", {"record"}, "added", {"failed"},
         {{"quorvane.db", NO_FILE, database({14})}, {"quorvane.tmp", deal(14), deal(14)}}, false},
        {"Merge", {"merge", "friend.db"}, "merged", {"write_error", "cannot_create_scratch", "cannot_create_backup"},
         {{"quorvane.db", database({21, 22, 23}), database({21, 22, 23, 24, 25, 24})},
          {"quorvane.db-", "the backup of an earlier merge", database({21, 22, 23})},
          {"friend.db", database({23, 24, 25, 24}), database({23, 24, 25, 24})}},
         true},
        {"Save", {"save"}, "saved", {"failed"},
         {{"quorvane.sav", save_of(61), save_of(62)}, {"quorvane.tmp", deal(62), deal(62)}}, true},
        {"Restore", {"restore"}, "restored", {"failed"},
         {{"quorvane.tmp", deal(64), deal(63)}, {"quorvane.sav", save_of(63), save_of(63)}}, true},
    };
    return table;
}

const char* const operation_names[] = {"RecordOverThreeBoards", "RecordTheFirstBoard", "Merge", "Save", "Restore"};

std::string state_of(const char* name) { return fs::exists(name) ? read_file(name) : NO_FILE; }

// A database as a reader sees it: the count and the records it counts. A record beyond them is a
// win whose count never came, which the next recording counts.
std::string counted_part(const std::string& db)
{
    if (db.size() < 2) return db;
    const int n = qv::get_db_count(reinterpret_cast<const uint8_t*>(db.data()));
    return n < 0 ? db : db.substr(0, 2 + 1200 * static_cast<size_t>(n));
}

std::string seen_by_readers(const char* name)
{
    const std::string s = state_of(name);
    return std::string(name) == "quorvane.db" && s != NO_FILE ? counted_part(s) : s;
}

void lay_out(const Operation& op)
{
    for (const auto& e : fs::directory_iterator(fs::current_path())) fs::remove_all(e.path());
    for (const File& f : op.files)
        if (f.before != NO_FILE) write_file(f.name, f.before);
}

// Every file as it was after an undisturbed run.
void expect_done(const Operation& op)
{
    for (const File& f : op.files) EXPECT_TRUE(state_of(f.name) == f.after) << f.name << " differs";
}

enum class Mode { stop, fail, once };
const char* const mode_words[] = {"killed", "the disk full", "one step failing"};
void PrintTo(Mode m, std::ostream* os) { *os << mode_words[static_cast<int>(m)]; }
const char* const shim_modes[] = {"exit", "fail", "once"};
const char* const mode_suffixes[] = {"Killed", "OnAFullDisk", "WithOneStepFailing"};

class CutOffWrites : public ::testing::TestWithParam<std::tuple<int, Mode>> {
protected:
    qvtest::TempDir dir;

    // Counts the writing steps of an undisturbed run, which must go through.
    long steps_of(const Operation& op)
    {
        lay_out(op);
        const auto r = file_op(op.args, shim("exit", 0));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, op.done + "\n");
        expect_done(op);
        const long n = std::atol(read_file("steps.txt").c_str());
        EXPECT_GT(n, 2);
        return n;
    }
};

TEST_P(CutOffWrites, AtEveryStepTheFilesStayWhole)
{
    const Operation& op = operations()[static_cast<size_t>(std::get<0>(GetParam()))];
    const Mode mode = std::get<1>(GetParam());
    const long steps = steps_of(op);
    for (long at = 1; at <= steps; ++at) {
        SCOPED_TRACE(std::string(mode_words[static_cast<int>(mode)]) + " at step " + std::to_string(at) + " of " +
                     std::to_string(steps));
        lay_out(op);
        const auto r = file_op(op.args, shim(shim_modes[static_cast<int>(mode)], at));
        if (mode == Mode::stop) {
            ASSERT_EQ(r.status, 99) << r.err;
            for (const File& f : op.files) {
                const std::string seen = seen_by_readers(f.name);
                EXPECT_TRUE(seen == f.before || seen == f.after) << f.name << " holds " << seen.size() << " bytes";
            }
            // Where the kill came before the operation's main file changed, the operation done again
            // gives the whole result.
            if (seen_by_readers(op.files[0].name) == op.files[0].after) continue;
            const auto again = file_op(op.args);
            EXPECT_EQ(again.status, 0) << again.err;
            expect_done(op);
        } else {
            ASSERT_EQ(r.status, 0) << r.err;
            // Only the directory's sync may fail without failing the operation: the files are whole by then.
            if (r.out == op.done + "\n") {
                expect_done(op);
                continue;
            }
            const std::string word = r.out.substr(0, r.out.size() - 1);
            EXPECT_NE(std::find(op.failed.begin(), op.failed.end(), word), op.failed.end()) << r.out;
            for (const File& f : op.files) {
                const std::string now = state_of(f.name);
                // A single failing step may come after a file beside the main one was done (a
                // merge's backup before its last rename): only the main file must be as it was.
                const bool may_be_done = !op.failure_keeps_all || (mode == Mode::once && &f != &op.files[0]);
                EXPECT_TRUE(now == f.before || (may_be_done && now == f.after)) << f.name << " differs";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, CutOffWrites,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(operation_names))),
                                            ::testing::Values(Mode::stop, Mode::fail, Mode::once)),
                         [](const auto& p) {
                             return std::string(operation_names[std::get<0>(p.param)]) +
                                    mode_suffixes[static_cast<int>(std::get<1>(p.param))];
                         });

// The step at which an undisturbed run of the operation does `what` ("exchange pelmaret.ndb quorvane.db").
long step_of(const std::vector<std::string>& args, const std::string& what, const std::vector<std::string>& env)
{
    qvrel::Faults counting = shim("exit", 0);
    counting.env.insert(counting.env.end(), env.begin(), env.end());
    counting.env.push_back("QV_SHIM_LOG=" + (fs::current_path() / "steps.log").string());
    fs::remove("steps.log");
    EXPECT_EQ(file_op(args, counting).status, 0);
    const long n = qvrel::step_in_log("steps.log", what);
    if (n == 0) ADD_FAILURE() << "no step " << what;
    return n;
}

TEST(MergeRenames, AFailingStepOntoTheDatabaseIsAWriteErrorAndTheBackupIsAFileOfItsOwn)
{
    struct Way {
        const char* what;
        std::vector<std::string> env;
        const char* step;     // the one that puts the merged file in place
        bool backup_first;    // the backup is written before that step
    };
    const Way ways[] = {
        {"names traded", {}, "exchange pelmaret.ndb quorvane.db", false},
        {"no trading of names", {"QV_SHIM_NO_EXCHANGE=1"}, "rename pelmaret.ndb quorvane.db", true},
    };
    const Operation& op = operations()[2];
    ASSERT_STREQ(op.name, "Merge");
    const std::string& db_before = op.files[0].before;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        qvtest::TempDir dir;
        lay_out(op);
        const long last = step_of(op.args, w.step, w.env);
        lay_out(op);
        qvrel::Faults faults = shim("once", last);
        faults.env.insert(faults.env.end(), w.env.begin(), w.env.end());
        const auto r = file_op(op.args, faults);
        EXPECT_EQ(r.out, "write_error\n");
        EXPECT_TRUE(read_file("quorvane.db") == db_before) << "the database changed";
        EXPECT_TRUE(read_file("quorvane.db-") == (w.backup_first ? db_before : op.files[1].before))
            << "the backup is not what it should be";
        EXPECT_TRUE(fs::exists("pelmaret.ndb")) << "the merged file is kept, as after every failed merge";
        EXPECT_FALSE(fs::equivalent("quorvane.db", "quorvane.db-")) << "the backup is another name of the database";

        // The companion's merge, which writes nothing before it either, says it with the file and
        // the reason, status 1.
        lay_out(op);
        qvrel::Faults companion_faults = shim("once", last);
        companion_faults.env.insert(companion_faults.env.end(), w.env.begin(), w.env.end());
        const auto refused = qvrel::run_program((qvtest::game_dir() / "quorvane-db").string(),
                                                {"merge", "quorvane.db", "friend.db"}, companion_faults);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "quorvane-db: quorvane.db: file write error: Input/output error; it is as it was\n");
        EXPECT_TRUE(read_file("quorvane.db") == db_before) << "the companion's merge changed the database";

        // After a merge that went through, the backup is a file of its own as well.
        lay_out(op);
        faults = shim("exit", 0);
        faults.env.insert(faults.env.end(), w.env.begin(), w.env.end());
        ASSERT_EQ(file_op(op.args, faults).out, "merged\n");
        EXPECT_TRUE(read_file("quorvane.db-") == db_before);
        EXPECT_EQ(fs::hard_link_count("quorvane.db-"), 1u);
        EXPECT_FALSE(fs::exists("pelmaret.ndb"));
    }
}

// The current-game file is written as a save is: whatever step fails, the file holds the old deal
// or the new one, and a failure is said.
TEST(CurrentGameFileWrites, AtEveryStepTheOldDealOrTheNew)
{
    qvtest::TempDir dir;
    write_file("quorvane.tmp", deal(41));
    auto r = file_op({"current", "42"}, shim("exit", 0));
    ASSERT_EQ(r.out, "written\n") << r.err;
    EXPECT_TRUE(read_file("quorvane.tmp") == deal(42)) << "quorvane.tmp differs";
    const long steps = std::atol(read_file("steps.txt").c_str());
    EXPECT_GT(steps, 2);
    for (const char* mode : {"fail", "once"})
        for (long at = 1; at <= steps; ++at) {
            SCOPED_TRACE(std::string(mode) + " at step " + std::to_string(at));
            write_file("quorvane.tmp", deal(41));
            r = file_op({"current", "42"}, shim(mode, at));
            EXPECT_EQ(r.status, 0) << r.err;
            const std::string now = read_file("quorvane.tmp");
            if (r.out == "failed\n")
                EXPECT_TRUE(now == deal(41)) << "a failed write changed the file";
            else
                EXPECT_TRUE(r.out == "written\n" && now == deal(42)) << r.out;
        }
}

TEST(CurrentGameFileWrites, NoneCanBeWrittenAndTheGamePlaysOn)
{
    qvtest::TempDir dir;
    qvtest::copy_resources();
    write_file("quorvane.db", database({31}));
    write_file("quorvane.sav", std::string(3554, '\x2a'));
    const auto before = qvrel::snapshot();
    // No game file can be written from the start: each deal's current-game file fails with the
    // bell, and the game plays on, a new board too.
    const auto r = qvrel::run_game("wait 30\nkey N\nkey Enter\nwait 30\n", shim("fail", 1));
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "\a\a") << "the bell at each deal";
    EXPECT_EQ(r.err, "Loading .........script ended\n");
    EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), {"steps.txt"}), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists("quorvane.tmp"));
}

}  // namespace
