// menus_e2e_test.cpp: the real program from scripts: a stored board chosen in the browser and played to the win; a merge from the database menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/board.h"
#include "model/deal_check.h"
#include "model/rules.h"
#include "res/font.h"
#include "res/sprites.h"
#include "session/label_text.h"
#include "store/db_fixture.h"
#include "support/scripted_win.h"
#include "support/test_support.h"

namespace {

using dbtest::db_bytes;
using dbtest::deal_record;
using dbtest::record_bytes;
using qv::TilePos;
using qvtest::cursor_to;
using qvtest::read_file;
using qvtest::write_file;
using Pair = std::pair<TilePos, TilePos>;

// A complete deal with a known way through: free pairs are taken off the full layout at random until
// none is left, then the deck's tiles are laid out two by two on the pairs, so that the pairs match in that order.
std::pair<qv::BoardRecord, std::vector<Pair>> solvable_record()
{
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 rng(seed);
        qv::Board b;
        b.cells.fill(qv::NO_TILE);
        for (TilePos p : qv::layout_table) b.at(p) = 0;
        std::vector<Pair> pairs;
        for (;;) {
            std::vector<TilePos> open;
            for (TilePos p : qv::layout_table)
                if (b.at(p) != qv::NO_TILE && !qv::is_blocked(b, p.col, p.row, p.layer)) open.push_back(p);
            if (open.size() < 2) break;
            std::shuffle(open.begin(), open.end(), rng);
            b.at(open[0]) = qv::NO_TILE, b.at(open[1]) = qv::NO_TILE;
            pairs.push_back({open[0], open[1]});
        }
        if (pairs.size() != 72) continue;
        for (size_t j = 0; j < pairs.size(); ++j) {
            const qv::TileCode kind = qv::builtin_deck[2 * j];   // the deck holds each kind in pairs
            b.at(pairs[j].first) = kind, b.at(pairs[j].second) = kind;
        }
        qv::BoardRecord r;
        qv::board_to_record(b, r);
        return {r, pairs};
    }
}

struct MenusE2E : ::testing::Test {
    qvtest::TempDir dir;
    void SetUp() override { qvtest::copy_resources(); }

    // Compares the tile counter, three digits stacked at x 309 and y 0, 10 and 20, with the first
    // three characters of digits, which must be '0' to '9'. The result is false if the sprites
    // cannot be loaded.
    static bool counter_shows(const std::string& dump, const char* digits)
    {
        qv::SpriteSet set = qv::load_sprite_set("sym10x10.dat");
        bool all = set != nullptr;
        for (int i = 0; i < 3 && all; ++i) all = qvtest::dump_shows(dump, 309, 10 * i, set[digits[i] - '0']);
        qv::free_sprite_set(set);
        return all;
    }
};

TEST_F(MenusE2E, BrowseToABoardLoadItAndWinIt)
{
    auto [crafted, pairs] = solvable_record();
    ASSERT_TRUE(qv::is_complete_deal(crafted));
    const std::string db = db_bytes({deal_record(3), crafted, deal_record(4)});
    write_file("quorvane.db", db);

    // 'M', Select Board, on to the second board, Enter and yes.
    std::string script = "mouse none\nclock 99\nkey M\nkey b\nkey b\nkey Right\nwait 50\ndump browse.bin\n"
                         "key Enter\nkey a\nkey a\nwait 50\ndump loaded.bin\n";
    // The cursor position the script has reached. cursor_to works from it for every step, so the
    // calls must be made in playing order, one statement for each tile.
    int col = 0, row = 0;
    for (auto [a, b] : pairs) {
        script += cursor_to(col, row, a) + "key Enter\n";
        script += cursor_to(col, row, b) + "key Enter\n";
    }
    script += cursor_to(col, row, TilePos{0, 0, 0});   // the cursor out of the win picture's way
    script += "wait 50\ndump end.bin\nkey Esc\nkey Enter\n";
    auto r = qvtest::run_game(script);
    EXPECT_EQ(r.status, 0) << r.err;

    const std::string browse = read_file("browse.bin"), loaded = read_file("loaded.bin"), end = read_file("end.bin");
    ASSERT_EQ(end.size(), 64000u);
    EXPECT_TRUE(counter_shows(browse, "002")) << "the browser shows board 2";
    EXPECT_TRUE(counter_shows(loaded, "144")) << "the loaded board is a fresh game";
    EXPECT_TRUE(counter_shows(end, "000"));
    qv::SpriteSet win = qv::load_sprite_set("sym50x50.dat");
    ASSERT_TRUE(win);
    // The 50 by 50 picture is centred on the 320 by 200 screen: (320 - 50) / 2 = 135 and (200 -
    // 50) / 2 = 75.
    EXPECT_TRUE(qvtest::dump_shows(end, 135, 75, win[0])) << "the stored board was won";
    qv::free_sprite_set(win);
    EXPECT_EQ(read_file("quorvane.db"), db) << "a stored board won again is not stored twice";
}

TEST_F(MenusE2E, MergeASecondDatabase)
{
    const qv::BoardRecord a = deal_record(11), b = deal_record(12), c = deal_record(13), d = deal_record(14);
    write_file("quorvane.db", db_bytes({a, b}));
    // The second database repeats b, which the first already holds, and has c twice within itself.
    write_file("friend.db", db_bytes({c, b, d, c}));
    auto r = qvtest::run_game(
        "mouse none\nkey M\nkey c\nkey c\ntext friend.db\nkey Enter\nwait 50\ndump game.bin\n"
        "key M\nwait 50\ndump menu.bin\nkey Esc\nkey Esc\nkey Enter\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Only b is left out. Both copies of c arrive, so incoming boards are compared with those
    // stored before the merge and not with each other.
    EXPECT_EQ(read_file("quorvane.db"), db_bytes({a, b, c, d, c}));
    // The database as it was before the merge stays behind under the name with the trailing dash.
    EXPECT_EQ(read_file("quorvane.db-"), db_bytes({a, b}));
    EXPECT_FALSE(qvtest::fs::exists("pelmaret.ndb"));
    EXPECT_TRUE(counter_shows(read_file("game.bin"), "144")) << "the merge returns to the game";

    ASSERT_EQ(qv::load_font("fnt07x07.dat", 15, 1), 256);
    const std::string menu = read_file("menu.bin");
    ASSERT_EQ(menu.size(), 64000u);
    // Two boards were there and three were added. The count is read from the pixels of the menu,
    // which is why the font is loaded above.
    EXPECT_EQ(qvtest::label_at(reinterpret_cast<const uint8_t*>(menu.data()), 2, 18, 15), "There are 5 won boards.");
}

}  // namespace
