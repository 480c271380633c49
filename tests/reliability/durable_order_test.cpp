// durable_order_test.cpp: the order of a game file's writes as the disk sees them, which a kill
// cannot show but a power cut would: the data reaches the disk before the name or the count
// that makes it count, and the directory after a rename.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "reliability/game_boards.h"

namespace {

using qvrel::database;
using qvrel::deal;
using qvtest::read_file;
using qvtest::write_file;
namespace fs = std::filesystem;

// The steps of one operation of the game's file code, as the write layer logs them.
std::vector<std::string> steps_of(const std::vector<std::string>& args, const std::string& outcome)
{
    qvrel::Faults f = qvrel::shim("exit", 0);
    f.env.push_back("QV_SHIM_LOG=" + (fs::current_path() / "steps.log").string());
    const auto r = qvrel::file_op(args, f);
    EXPECT_EQ(r.out, outcome + "\n") << r.err;
    std::vector<std::string> lines;
    std::istringstream in(read_file("steps.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    fs::remove("steps.log"), fs::remove("steps.txt");
    return lines;
}

std::string listing(const std::vector<std::string>& steps)
{
    std::string s;
    for (const auto& l : steps) s += "  " + l + "\n";
    return s;
}

int last_index(const std::vector<std::string>& steps, const std::string& line, int before)
{
    for (int i = before - 1; i >= 0; --i)
        if (steps[static_cast<size_t>(i)] == line) return i;
    return -1;
}

// A file put in place by a rename was on the disk, all of it, before the rename; the directory
// that holds the new name is synced after it.
void expect_renamed_durably(const std::vector<std::string>& steps, const std::string& to)
{
    int rename_at = -1;
    std::string from;
    // Two names traded in one step put a file in place as a rename does.
    for (size_t i = 0; i < steps.size(); ++i)
        for (const std::string verb : {"rename ", "exchange "})
            if (steps[i].rfind(verb, 0) == 0 && steps[i].size() > verb.size() + to.size() &&
                steps[i].compare(steps[i].size() - to.size() - 1, std::string::npos, " " + to) == 0) {
                rename_at = static_cast<int>(i);
                from = steps[i].substr(verb.size(), steps[i].size() - verb.size() - to.size() - 1);
            }
    ASSERT_GE(rename_at, 0) << "no rename onto " << to << "\n" << listing(steps);
    const int written = last_index(steps, "write " + from, rename_at);
    const int synced = last_index(steps, "fsync " + from, rename_at);
    EXPECT_GE(written, 0) << listing(steps);
    EXPECT_GT(synced, written) << from << " is not synced after its last write, before the rename\n" << listing(steps);
    bool dir_synced = false;
    for (size_t i = static_cast<size_t>(rename_at) + 1; i < steps.size(); ++i) dir_synced |= steps[i] == "fsync-dir";
    EXPECT_TRUE(dir_synced) << "the directory is not synced after the rename onto " << to << "\n" << listing(steps);
}

class DurableOrder : public ::testing::Test {
protected:
    qvtest::TempDir dir;
};

TEST_F(DurableOrder, ASaveIsOnTheDiskBeforeItTakesTheSaveFilesName)
{
    write_file("quorvane.sav", deal(61) + deal(61) + std::string(1154, '\0'));
    write_file("quorvane.tmp", deal(62));
    expect_renamed_durably(steps_of({"save"}, "saved"), "quorvane.sav");
}

TEST_F(DurableOrder, ARestoredStartingBoardIsOnTheDiskBeforeItTakesTheCurrentGamesName)
{
    write_file("quorvane.sav", deal(63) + deal(63) + std::string(1154, '\0'));
    write_file("quorvane.tmp", deal(64));
    expect_renamed_durably(steps_of({"restore"}, "restored"), "quorvane.tmp");
}

TEST_F(DurableOrder, TheFirstDatabaseIsOnTheDiskBeforeItTakesItsName)
{
    write_file("quorvane.tmp", deal(65));
    expect_renamed_durably(steps_of({"record"}, "added"), "quorvane.db");
}

TEST_F(DurableOrder, AnAppendedBoardIsOnTheDiskBeforeTheCountNamesIt)
{
    write_file("quorvane.db", database({66, 67}));
    write_file("quorvane.tmp", deal(68));
    const auto steps = steps_of({"record"}, "added");
    // Two writes into the database, the board and then the count, each synced before what follows.
    std::vector<int> writes;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == "write quorvane.db") writes.push_back(static_cast<int>(i));
    ASSERT_GE(writes.size(), 2u) << listing(steps);
    EXPECT_GT(last_index(steps, "fsync quorvane.db", writes.back()), writes.front())
        << "the board is not synced before the count is written\n" << listing(steps);
    EXPECT_GT(last_index(steps, "fsync quorvane.db", static_cast<int>(steps.size())), writes.back())
        << "the count is not synced\n" << listing(steps);
    EXPECT_TRUE(read_file("quorvane.db") == database({66, 67, 68}));
}

TEST_F(DurableOrder, AMergedDatabaseIsOnTheDiskBeforeItTakesTheDatabasesName)
{
    write_file("quorvane.db", database({69}));
    write_file("friend.db", database({70}));
    expect_renamed_durably(steps_of({"merge", "friend.db"}, "merged"), "quorvane.db");
}

}  // namespace
