// game_files_e2e_test.cpp: the real program restores a crafted save, wins it, and keeps the won board once in its database.
#include <gtest/gtest.h>

#include <string>

#include "model/board.h"
#include "store/db_fixture.h"
#include "support/test_support.h"

namespace {

using qvtest::read_file;
using qvtest::write_file;

// Restore, then the cursor to the left end of the middle row, that tile, the right end, that tile.
constexpr const char* WIN_FROM_SAVE =
    "mouse none\nclock 5000\nkey R\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Left\nkey Enter\n"
    "wait 50\nkey Esc\nkey Enter\nwait 100\n";

struct GameFilesRun : ::testing::Test {
    qvtest::TempDir dir;
    std::string start = ends_of_the_middle_row_a_pair(dbtest::record_bytes(dbtest::deal_record(777)));

    void SetUp() override { qvtest::copy_resources(); }

    static std::size_t at(int col) { return 2 * static_cast<std::size_t>(qv::cell_index(col, 3, 0)); }

    // A deal still, its tiles traded so that the two ends of the middle row hold the same kind.
    static std::string ends_of_the_middle_row_a_pair(std::string deal)
    {
        const std::string left = deal.substr(at(0), 2);
        for (qv::TilePos p : qv::layout_table) {
            const std::size_t i = 2 * static_cast<std::size_t>(qv::cell_index(p.col, p.row, p.layer));
            if (i != at(0) && deal.compare(i, 2, left) == 0) {
                deal.replace(i, 2, deal.substr(at(14), 2));
                deal.replace(at(14), 2, left);
                break;
            }
        }
        return deal;
    }

    // A save whose live board holds only the two free tiles at the ends of the middle row, a pair.
    std::string crafted_save() const
    {
        std::string live(1200, '\xFF');
        for (int col : {0, 14}) live.replace(at(col), 2, start.substr(at(col), 2));
        return start + live + std::string(1152, '\0') + dbtest::count_bytes(0);
    }
};

TEST_F(GameFilesRun, AWonRestoreIsRecordedOnce)
{
    const std::string save = crafted_save();
    ASSERT_EQ(save.size(), 3554u);
    write_file("quorvane.sav", save);

    auto r = qvtest::run_game(WIN_FROM_SAVE);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\a'), std::string::npos);
    const std::string db = read_file("quorvane.db");
    EXPECT_EQ(db.size(), 1202u);
    EXPECT_TRUE(db == dbtest::count_bytes(1) + start) << "the starting board of the saved game";
    EXPECT_FALSE(qvtest::fs::exists("quorvane.tmp"));

    r = qvtest::run_game(WIN_FROM_SAVE);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\a'), std::string::npos);
    EXPECT_TRUE(read_file("quorvane.db") == db) << "the same board is not stored twice";
    EXPECT_TRUE(read_file("quorvane.sav") == save);
}

// A save whose starting board is short of a tile is refused with the bell; the dealt game goes on.
TEST_F(GameFilesRun, AFaultySaveIsRefused)
{
    std::string save = crafted_save();
    save.replace(2 * qv::cell_index(6, 3, 4), 2, std::string("\xFF\xFF", 2));
    write_file("quorvane.sav", save);
    auto r = qvtest::run_game("mouse none\nclock 5000\nwait 20\ndump dealt.bin\nkey R\nkey Enter\nwait 20\n"
                              "dump after.bin\nwait 100\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "\a");
    EXPECT_TRUE(read_file("dealt.bin") == read_file("after.bin"));
    EXPECT_FALSE(read_file("quorvane.tmp").substr(0, 1200) == start);
    EXPECT_EQ(read_file("quorvane.tmp").size(), 1200u);
    EXPECT_TRUE(read_file("quorvane.sav") == save);
    EXPECT_FALSE(qvtest::fs::exists("quorvane.db"));
}

}  // namespace
