// deal_e2e_test.cpp: the real program deals the board of its clock, and prints its usage text.
#include <gtest/gtest.h>

#include <string>

#include "model/board.h"
#include "model/deal.h"
#include "support/test_support.h"

namespace {

// The record the first board of a run started at `clock` must have.
std::string expected_first_deal(long long clock, bool hard)
{
    qv::deck = qv::builtin_deck;
    qv::seed_random(static_cast<uint16_t>(clock & 0xFFFF));
    qv::prepare_deck();
    if (hard)
        qv::deal_shuffled();
    else
        qv::deal_bottom_up();
    qv::BoardRecord rec;
    qv::board_to_record(qv::board, rec);
    return std::string(rec.begin(), rec.end());
}

class DealRun : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    void SetUp() override { qvtest::copy_resources(); }
};

TEST_F(DealRun, FirstBoardIsTheDealOfTheClock)
{
    const long long clock = 1700000123;   // more than 16 bits: only the low half seeds
    auto r = qvtest::run_game("clock " + std::to_string(clock) + "\n");
    EXPECT_EQ(r.status, 3) << r.err;   // the script ran out while the game waited for input
    const std::string first = qvtest::read_file("quorvane.tmp");
    EXPECT_TRUE(first == expected_first_deal(clock, false)) << "file of " << first.size() << " bytes";

    qvtest::fs::remove("quorvane.tmp");
    r = qvtest::run_game("clock " + std::to_string(clock) + "\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(qvtest::read_file("quorvane.tmp") == first);
}

TEST_F(DealRun, HardBoardsUseTheShuffledDeal)
{
    auto r = qvtest::run_game("clock 4242\n", "-H");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(qvtest::read_file("quorvane.tmp") == expected_first_deal(4242, true));
}

TEST_F(DealRun, ClosingTheWindowEndsTheRunAndDeletesTheCurrentGame)
{
    auto r = qvtest::run_game("clock 7\nwait 200\nclose\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(qvtest::fs::exists("quorvane.tmp"));
}

TEST_F(DealRun, UnknownLetterPrintsUsageOnly)
{
    for (const char* args : {"-?", "-u -q -h", "--"}) {
        auto r = qvtest::run_game("clock 1\n", args);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out,
                  "Usage: quorvane [-Hhmu]\n\n\t-?  print this text\n\t-h  print help before starting\n"
                  "\t-m  disable mouse\n\t-u  enable undo (cheating!)\n")
            << args;
        EXPECT_EQ(r.err, "") << args;   // nothing loaded, no progress text
        EXPECT_FALSE(qvtest::fs::exists("quorvane.tmp")) << args;
    }
}

TEST_F(DealRun, BadScriptStopsTheRunBeforeTheOptions)
{
    auto r = qvtest::run_game("no such directive\n", "-?");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
}

}  // namespace
