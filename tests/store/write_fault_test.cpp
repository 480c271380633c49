// write_fault_test.cpp: a save and a recording whose writes fail ring the bell and leave the earlier files byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/rules.h"
#include "session/play_fixture.h"
#include "session/saving.h"
#include "session/win.h"
#include "store/database.h"
#include "store/db_fixture.h"
#include "store/game_files.h"

namespace {

using dbtest::db_bytes;
using dbtest::record_bytes;
using qvtest::read_file;
using qvtest::write_file;

// Runs `f` in a child process whose files cannot grow past `limit` bytes; returns what it wrote
// to the standard output, where the bell goes.
std::string in_limited_child(rlim_t limit, void (*f)())
{
    // The child inherits the unflushed output buffer and would write the parent's text into
    // child.out, where only the bell is expected.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open("child.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails instead of ending the process
        // The limit holds for child.out too; even the smallest one used, 1 byte, has room for the
        // single bell character.
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        f();
        // _exit does not flush stdio, so a buffered bell would be lost; it also skips the exit
        // handlers copied from the test process.
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed could leave the same files and output as one that finished.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return read_file("child.out");
}

struct WriteFaults : ::testing::Test {
    qvtest::TempDir dir;
    qv::BoardRecord start = dbtest::deal_record(51), stored = dbtest::deal_record(52);

    void SetUp() override
    {
        playtest::install_pictures();
        qv::record_to_board(start, qv::board);
        qv::undo_count = 0;
        qv::starting_board = start;
        write_file(qv::CURRENT_GAME_FILE, record_bytes(start));
        // Made beforehand so that a listing taken before the first child already holds it and
        // compares equal afterwards.
        write_file("child.out", "");
    }
    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const auto& e : qvtest::fs::directory_iterator(".")) out.push_back(e.path().filename().string());
        // Directory iteration has no set order, so two listings compare only once sorted.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(WriteFaults, SaveKeepsTheEarlierSaveFile)
{
    qv::save_game();
    const std::string earlier = read_file(qv::SAVE_FILE);
    ASSERT_EQ(earlier.size(), qv::SAVE_FILE_SIZE);
    // Two tiles go so that a completed save differs from the earlier one; with equal bytes an
    // overwritten file would pass unnoticed.
    qv::board.at(6, 3, 4) = qv::NO_TILE;
    qv::board.at(0, 3, 0) = qv::NO_TILE;
    const auto files = names();
    // The writes stop after the first byte, partway, and one byte short of the end. Each child
    // changes only its own copy of the game, so every round starts alike.
    for (rlim_t limit : {rlim_t{1}, rlim_t{1000}, rlim_t{qv::SAVE_FILE_SIZE - 1}}) {
        EXPECT_EQ(in_limited_child(limit, qv::save_game), "\a") << limit;
        EXPECT_TRUE(read_file(qv::SAVE_FILE) == earlier) << limit;
        EXPECT_EQ(names(), files) << limit << ": no temporary file is left";
    }
    EXPECT_EQ(in_limited_child(qv::SAVE_FILE_SIZE, qv::save_game), "") << "room enough";
    EXPECT_FALSE(read_file(qv::SAVE_FILE) == earlier);
}

TEST_F(WriteFaults, RecordingKeepsTheEarlierDatabase)
{
    const std::string earlier = db_bytes({stored, stored});
    write_file(qv::DATABASE_FILE, earlier);
    const auto files = names();
    // A win adds one record of 1200 bytes: the limits leave room for none of it, for half, and for
    // all but its last byte.
    for (rlim_t limit : {rlim_t{earlier.size()}, rlim_t{earlier.size() + 600}, rlim_t{earlier.size() + 1199}}) {
        EXPECT_EQ(in_limited_child(limit, qv::announce_win), "\a") << limit;
        EXPECT_TRUE(read_file(qv::DATABASE_FILE) == earlier) << limit;
        EXPECT_EQ(names(), files) << limit;
    }
    EXPECT_EQ(in_limited_child(earlier.size() + 1200, qv::announce_win), "") << "room enough";
    // The new record goes last, and the two equal ones before it both stay.
    EXPECT_TRUE(read_file(qv::DATABASE_FILE) == db_bytes({stored, stored, start}));
}

TEST_F(WriteFaults, AFirstWinThatCannotBeWrittenLeavesNoDatabase)
{
    // No database exists yet, and 1000 bytes cannot hold one 1200-byte record; an unchanged
    // listing rules out both a partial database and a leftover temporary file.
    const auto files = names();
    EXPECT_EQ(in_limited_child(1000, qv::announce_win), "\a");
    EXPECT_EQ(names(), files);
}

}  // namespace
