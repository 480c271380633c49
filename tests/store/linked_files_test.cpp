// linked_files_test.cpp: every game file that is replaced whole is written where its symbolic link leads, and the link stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "model/board.h"
#include "model/rules.h"
#include "store/database.h"
#include "store/db_fixture.h"
#include "store/game_files.h"
#include "store/merge.h"
#include "support/test_support.h"

namespace {

using dbtest::db_bytes;
using dbtest::deal_record;
using dbtest::record_bytes;
using qvtest::read_file;
using qvtest::write_file;
namespace fs = std::filesystem;

// Two different deals. Where a database exists beforehand it holds other, and won is the board
// that goes in, so a successful add or merge must change the file's bytes.
const qv::BoardRecord won = deal_record(11), other = deal_record(12);

// Only these three refusals keep their message text, so the table's expected strings pin that
// wording too. Any remaining result, such as a read or write error, becomes a phrase that no row
// expects and fails the comparison.
const char* merge_word(qv::MergeResult o)
{
    switch (o) {
    case qv::MergeResult::merged: return "merged";
    case qv::MergeResult::cannot_open_own: return qv::message(o);
    case qv::MergeResult::cannot_create_backup: return qv::message(o);
    case qv::MergeResult::cannot_create_scratch: return qv::message(o);
    default: return "another outcome";
    }
}

// The companion's own writer, run as a player runs it, adding the won board by its code.
std::string companion_add()
{
    const std::string db = qvtest::quoted(qvtest::game_dir() / "quorvane-db");
    write_file("won.db", db_bytes({won}));
    // Asks for the code of record 1 in a one-board database. A failure here gets a word of its
    // own, which matches neither expected outcome and so cannot pass for a refused add.
    if (std::system((db + " code won.db 1 >code.txt 2>/dev/null").c_str()) != 0) return "no code";
    std::string code = read_file("code.txt");
    // A newline left in the code would split the shell command that carries it below.
    code.erase(std::remove(code.begin(), code.end(), '\n'), code.end());
    // Both helper files go before the add, because the refusal test compares listings of the game
    // directory taken before and after the run.
    fs::remove("won.db"), fs::remove("code.txt");
    return std::system((db + " add quorvane.db " + code + " >/dev/null 2>&1").c_str()) == 0 ? "added" : "failed";
}

// The names are relative, so a test first moves into the game directory, then puts the earlier
// contents in place, calls lay_out and last calls run. Outcomes are words so that game calls,
// merges and a separate program fit one table.
struct Writer {
    const char* what;
    const char* name;                    // the game file that is a link
    std::string before;                  // what the link's target holds first; empty for no target yet
    std::function<void()> lay_out;       // the other files of the game directory
    std::function<std::string()> run;    // the writer, its outcome as a word
    const char* done;                    // the outcome where the link leads somewhere writable
    const char* refused;                 // the outcome where it does not
};

const Writer writers[] = {
    {"save", "quorvane.sav", "an older save",
     [] {
         // The save call takes no arguments, so its game state is set again before each run; other
         // rows overwrite starting_board.
         qv::starting_board = won;
         qv::record_to_board(won, qv::board);
         qv::undo_count = 0;
     },
     [] { return std::string(qv::ok(qv::save_game_file()) ? "saved" : "failed"); }, "saved", "failed"},
    {"the current-game file of a restore", "quorvane.tmp", record_bytes(other),
     [] { write_file("quorvane.sav", record_bytes(won) + record_bytes(won) + std::string(1154, '\0')); },
     [] { return std::string(qv::ok(qv::restore_game_file()) ? "restored" : "failed"); }, "restored", "failed"},
    {"the first win", "quorvane.db", "", [] { qv::starting_board = won; },
     [] { return std::string(qv::record_won_board() == qv::Recorded::added ? "added" : "failed"); }, "added", "failed"},
    {"a win", "quorvane.db", db_bytes({other}), [] { qv::starting_board = won; },
     [] { return std::string(qv::record_won_board() == qv::Recorded::added ? "added" : "failed"); }, "added", "failed"},
    {"the database of a merge", "quorvane.db", db_bytes({other}), [] { write_file("other.db", db_bytes({won})); },
     [] { return std::string(merge_word(qv::merge_database_file("other.db", nullptr))); }, "merged",
     "Cannot open database"},
    {"the backup of a merge", "quorvane.db-", "an older backup",
     [] {
         // The database is an ordinary file here and only the backup's name is a link, so a
         // refusal has to come from the backup and must still leave quorvane.db as it was.
         write_file("quorvane.db", db_bytes({other}));
         write_file("other.db", db_bytes({won}));
     },
     [] { return std::string(merge_word(qv::merge_database_file("other.db", nullptr))); }, "merged",
     "Cannot create merge file"},
    {"the companion's add", "quorvane.db", db_bytes({other}), [] {}, companion_add, "added", "failed"},
};

// The files of the game directory and the one a link leads into, each by a digest of its bytes (a
// link by where it leads).
std::map<std::string, std::string> files_under(const fs::path& top)
{
    std::map<std::string, std::string> out;
    // The iterator does not descend, so game/links is listed by itself; it exists only in the runs
    // with two links.
    for (const char* d : {"game", "game/links", "elsewhere"}) {
        if (!fs::is_directory(top / d)) continue;
        for (const auto& e : fs::directory_iterator(top / d)) {
            const std::string name = std::string(d) + "/" + e.path().filename().string();
            // Links are tested first because is_regular_file follows them: a link would otherwise
            // be listed with its target's bytes, and a link replaced by a copy would look
            // unchanged.
            if (e.is_symlink())
                out[name] = "-> " + fs::read_symlink(e.path()).string();
            else if (e.is_regular_file())
                out[name] = std::to_string(std::hash<std::string>{}(read_file(e.path()))) + " of " +
                            std::to_string(e.file_size()) + " bytes";
        }
    }
    return out;
}

struct LinkedFiles : ::testing::Test {
    qvtest::TempDir dir;
    // Declared after dir, so it takes the current directory as the TempDir constructor leaves it.
    // The tests change directory often and build absolute paths from this.
    fs::path top = fs::current_path();

    // What the writer leaves in the file in a directory without links: what the target must hold.
    std::string plain_result(const Writer& w)
    {
        fs::create_directory(top / "plain");
        fs::current_path(top / "plain");
        if (!w.before.empty()) write_file(w.name, w.before);
        w.lay_out();
        EXPECT_EQ(w.run(), w.done) << w.what << ", without a link";
        std::string result = read_file(w.name);
        // Leaves the directory before deleting it, since relative names would otherwise have
        // nowhere to lead.
        fs::current_path(top);
        fs::remove_all(top / "plain");
        return result;
    }

    // A fresh game directory and the directory a link leads into.
    void fresh()
    {
        // The previous run left the current directory inside game, which is about to be removed.
        fs::current_path(top);
        for (const char* d : {"game", "elsewhere"}) {
            // remove_all deletes a symbolic link itself and does not follow it, so links from the
            // run before vanish without touching what they led to.
            fs::remove_all(top / d);
            fs::create_directory(top / d);
        }
        fs::current_path(top / "game");
    }
};

TEST_F(LinkedFiles, EachWriterReplacesTheTargetAndKeepsTheLink)
{
    struct Chain {
        const char* what;
        std::function<void(const char* name, const fs::path& target)> make;
    };
    // With seven writers, these two kinds of link give fourteen runs.
    const Chain chains[] = {
        {"a link into another directory", [](const char* name, const fs::path& t) { fs::create_symlink(t, name); }},
        {"two relative links, each from its own directory",
         [](const char* name, const fs::path& t) {
             fs::create_directory("links");
             // A relative link is resolved from the directory that holds it. From game/links,
             // ../../elsewhere is top/elsewhere; resolved from game it would point outside top, so
             // a writer that resolves the second hop from the wrong place misses the target.
             fs::create_symlink(fs::path("../..") / "elsewhere" / t.filename(), "links/hop");
             fs::create_symlink("links/hop", name);
         }},
    };
    for (const Writer& w : writers) {
        const std::string expected = plain_result(w);
        for (const Chain& c : chains) {
            SCOPED_TRACE(std::string(w.what) + " through " + c.what);
            fresh();
            // The target's name differs from the game file's, so writing under the link's own name
            // in the right directory is caught as well.
            const fs::path target = top / "elsewhere" / (std::string("synced-") + w.name);
            // For the first win there is no target yet: the link dangles into an existing
            // directory and the writer has to create the file there.
            if (!w.before.empty()) write_file(target, w.before);
            c.make(w.name, target);
            const std::string link_text = fs::read_symlink(w.name).string();
            w.lay_out();
            EXPECT_EQ(w.run(), w.done);
            // A plain true-or-false check with a size keeps kilobytes of binary out of the failure
            // message.
            EXPECT_TRUE(read_file(target) == expected) << "the target holds " << read_file(target).size() << " bytes";
            // Stops the test here, because read_symlink below throws on a name that is no longer a
            // link.
            ASSERT_TRUE(fs::is_symlink(w.name)) << "the link was replaced";
            EXPECT_EQ(fs::read_symlink(w.name).string(), link_text);
            // Leftover scratch files are looked for beside the link, in links and beside the
            // target.
            for (const auto& [name, bytes] : files_under(top)) {
                EXPECT_FALSE(name.ends_with(".new")) << name << " was left";
                EXPECT_FALSE(name.ends_with("pelmaret.ndb")) << name << " was left";
            }
        }
    }
}

TEST_F(LinkedFiles, ALinkThatLeadsNowhereWritableIsRefusedAndNothingChanges)
{
    const std::pair<const char*, const char*> links[] = {
        {"into a missing directory", "../missing/target"},
        {"in a loop", "loop-b"},
    };
    for (const Writer& w : writers)
        for (const auto& [what, to] : links) {
            SCOPED_TRACE(std::string(w.what) + ", a link " + what);
            fresh();
            fs::create_symlink(to, w.name);
            // With the second kind of link the two names point at each other. With the first,
            // loop-b is merely one more entry that must stay as it is.
            fs::create_symlink(w.name, "loop-b");
            w.lay_out();
            // Taken after lay_out, so the listing differs afterwards only through what the writer
            // itself did.
            const auto before = files_under(top);
            EXPECT_EQ(w.run(), w.refused);
            EXPECT_EQ(files_under(top), before);
            // files_under does not look into this directory, so a writer that creates it to
            // satisfy the link is caught here.
            EXPECT_FALSE(fs::exists(top / "missing"));
        }
}

// The start-up unpacking beside the resources: the game starts and closes, its status as the word.
const Writer start_up = {"start-up", "fnt07x07.dat", read_file(qvtest::game_dir() / "fnt07x07.dat"),
                         qvtest::copy_resources, [] { return std::to_string(qvtest::run_game("close\n").status); },
                         "0", ""};

TEST_F(LinkedFiles, NothingPlantedAtAScratchNameIsWrittenThrough)
{
    // The text must equal a row's description exactly, as anything else yields start_up.
    const auto writer = [](const char* what) {
        for (const Writer& w : writers)
            if (std::string(w.what) == what) return w;
        return start_up;
    };
    struct Scratch {
        Writer w;
        const char* scratch;
        // Can differ from the writer's own refused word: a merge whose database link leads nowhere
        // cannot open the database, while one with a blocked scratch name cannot create its merge
        // file.
        const char* refused;   // the writer's word when it cannot make the scratch file
    };
    const Scratch scratch_names[] = {
        {writer("save"), "quorvane.sav.new", "failed"},
        {writer("the current-game file of a restore"), "quorvane.tmp.new", "failed"},
        {writer("the first win"), "quorvane.db.new", "failed"},
        {writer("the database of a merge"), "pelmaret.ndb", "Cannot create merge file"},
        {writer("the backup of a merge"), "quorvane.db-.new", "Cannot create merge file"},
        {writer("the companion's add"), "quorvane.db.new", "failed"},
        {start_up, "fnt07x07.$$$", "2"},
        {start_up, "sym50x50.$$$", "2"},
    };
    struct Plant {
        const char* what;
        std::function<void(const char* name, const fs::path& outside)> make;
    };
    // The hard link is the hardest to notice: it is an ordinary file by type, so refusing to
    // follow symbolic links does not help, and opening it for truncation would empty the outside
    // file.
    const Plant plants[] = {
        {"a symbolic link to an outside file", [](const char* n, const fs::path& o) { fs::create_symlink(o, n); }},
        {"a hard link to an outside file", [](const char* n, const fs::path& o) { fs::create_hard_link(o, n); }},
        {"a directory", [](const char* n, const fs::path&) { fs::create_directory(n); }},
    };
    for (const auto& [w, scratch, refused] : scratch_names) {
        const std::string expected = plain_result(w);
        for (const Plant& p : plants) {
            SCOPED_TRACE(std::string(w.what) + ", " + p.what + " at " + scratch);
            fresh();
            const fs::path outside = top / "elsewhere" / "outside";
            write_file(outside, "an outside file, not the game's");
            if (!w.before.empty()) write_file(w.name, w.before);
            w.lay_out();
            // Planted after lay_out, so the obstacle is in place when the writer starts.
            p.make(scratch, outside);
            const std::string outcome = w.run();
            EXPECT_EQ(read_file(outside), "an outside file, not the game's");
            // Both clearing the obstacle and refusing are accepted. Success must give the same
            // bytes as a run without a plant; refusal must leave the old file, or no file where
            // there was none.
            if (outcome == w.done) {
                EXPECT_TRUE(read_file(w.name) == expected) << "a wrong " << w.name;
            } else {
                EXPECT_EQ(outcome, refused);
                EXPECT_TRUE(w.before.empty() ? !fs::exists(w.name) : read_file(w.name) == w.before) << w.name << " changed";
            }
            // Catches a writer that fills or renames the planted entry into place, which would
            // make the game file and the outside file one. The first test keeps equivalent from
            // being asked about a missing name.
            EXPECT_FALSE(fs::is_regular_file(w.name) && fs::equivalent(w.name, outside)) << w.name << " became the outside file";
        }
    }
}

}  // namespace
