// play_record_test.cpp: the record of play through wins, losses and a board cleared twice, and its file's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/crc32.h"
#include "store/play_record.h"

namespace {

using qv::PlayRecord;

// A line of play: 's' a board started, 'c' its last pair gone, each a minute after the one before.
PlayRecord played(const std::string& line, std::vector<bool>* counted = nullptr)
{
    PlayRecord r;
    int64_t now = 1'800'000'000;
    for (char e : line) {
        now += 60;
        if (e == 's') qv::board_started(r, now);
        const bool c = e == 'c' && qv::board_cleared(r, now);
        if (counted && e == 'c') counted->push_back(c);
        if (e == 'w') now += 600;   // a long think
    }
    return r;
}

TEST(PlayRecord, WinsLossesAndRuns)
{
    struct Case {
        const char* line;
        uint32_t started, cleared, run, best_run, fewest, last;
        bool open;
    };
    const uint32_t none = qv::NO_SECONDS;
    const Case cases[] = {
        {"", 0, 0, 0, 0, none, none, false},
        {"s", 1, 0, 0, 0, none, none, true},
        {"sc", 1, 1, 1, 1, 60, 60, false},
        {"scsc", 2, 2, 2, 2, 60, 60, false},
        {"scss", 3, 1, 0, 1, 60, 60, true},             // a board left unfinished ends the run
        {"scswwcsc", 3, 3, 3, 3, 60, 60, false},        // the slow clear is not the fewest
        {"swcsc", 2, 2, 2, 2, 60, 60, false},           // a faster one takes its place
        {"scc", 1, 1, 1, 1, 60, 60, false},             // undone and cleared again: once
        {"c", 0, 0, 0, 0, none, none, false},           // a board started before the record was kept
        {"scscsssc", 5, 3, 1, 2, 60, 60, false},
    };
    for (const Case& c : cases) {
        const PlayRecord r = played(c.line);
        EXPECT_EQ(r.started, c.started) << c.line;
        EXPECT_EQ(r.cleared, c.cleared) << c.line;
        EXPECT_EQ(r.run, c.run) << c.line;
        EXPECT_EQ(r.best_run, c.best_run) << c.line;
        EXPECT_EQ(r.fewest_seconds, c.fewest) << c.line;
        EXPECT_EQ(r.last_seconds, c.last) << c.line;
        EXPECT_EQ(r.board_open, c.open) << c.line;
    }
    std::vector<bool> counted;
    played("sccsc", &counted);
    EXPECT_EQ(counted, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(played("swwc").last_seconds, 1380u) << "each w a minute and ten more";
}

TEST(PlayRecord, BytesKeepEveryFigureAndRefuseWhatNoRecordHolds)
{
    PlayRecord r = played("scswwcss");
    r.board_started_at = 0x0102030405060708;   // all eight bytes
    qv::PlayRecordBytes b;
    qv::play_record_to_bytes(r, b);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "QVPR");
    EXPECT_EQ(b[6], 4) << "boards started, little-endian";
    EXPECT_EQ(b[30], 0x08);
    EXPECT_EQ(b[37], 0x01);
    PlayRecord back;
    ASSERT_EQ(qv::play_record_from_bytes(b.data(), b.size(), back), qv::RecordRead::read);
    qv::PlayRecordBytes again;
    qv::play_record_to_bytes(back, again);
    EXPECT_EQ(again, b);

    // Each change below is refused: the check, or counts no play could give (the check made to match).
    struct Bad {
        const char* what;
        size_t at;
        uint8_t value;
        bool recheck;
    };
    const Bad bad[] = {
        {"a byte changed", 10, 0x55, false}, {"another mark", 0, 'X', true},   {"another version", 4, 2, true},
        {"more cleared than started", 10, 9, true}, {"a run beyond the best", 14, 9, true},
        {"an open flag of 2", 38, 2, true},
    };
    for (const Bad& c : bad) {
        qv::PlayRecordBytes d = b;
        d[c.at] = c.value;
        if (c.recheck) {
            const uint32_t crc = qv::crc32(d.data(), 39);
            for (int i = 0; i < 4; ++i) d[39 + i] = static_cast<uint8_t>(crc >> (8 * i));
        }
        PlayRecord out = back;
        EXPECT_EQ(qv::play_record_from_bytes(d.data(), d.size(), out), qv::RecordRead::damaged) << c.what;
        EXPECT_EQ(out.started, back.started) << c.what << ": nothing taken from it";
    }
    EXPECT_EQ(qv::play_record_from_bytes(b.data(), b.size() - 1, back), qv::RecordRead::damaged) << "cut short";
}

}  // namespace
