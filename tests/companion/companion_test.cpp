// companion_test.cpp: quorvane-db run as players and scripts run it, on small board files made here.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/deal.h"
#include "model/picking.h"
#include "model/rules.h"
#include "model/solver.h"
#include "store/merge.h"
#include "support/test_support.h"
#include "view/board_render.h"

namespace {

using qv::NO_TILE;
using qv::TilePos;
using qvtest::read_file;
using qvtest::write_file;

qvtest::RunResult run_db(const std::string& args)
{
    std::string cmd = qvtest::quoted(qvtest::game_dir() / "quorvane-db") + " " + args + " >db.out 2>db.err </dev/null";
    int ws = std::system(cmd.c_str());
    qvtest::RunResult r;
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    r.out = read_file("db.out");
    r.err = read_file("db.err");
    return r;
}

// The board a game started at that clock second deals first.
qv::BoardRecord deal_for_clock(int clock, bool hard = false)
{
    qv::deck = qv::builtin_deck;
    qv::seed_random(static_cast<uint16_t>(clock & 0xFFFF));
    qv::prepare_deck();
    hard ? qv::deal_shuffled() : qv::deal_bottom_up();
    qv::BoardRecord r;
    qv::board_to_record(qv::board, r);
    return r;
}

std::string word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string bytes_of(const qv::BoardRecord& r) { return std::string(r.begin(), r.end()); }

std::string database(const std::vector<qv::BoardRecord>& records)
{
    std::string s = word(static_cast<int>(records.size()));
    for (const auto& r : records) s += bytes_of(r);
    return s;
}

// A save file: starting board, live board, an empty undo list.
std::string save_file(const qv::BoardRecord& start, const qv::BoardRecord& live, int undo_count = 0)
{
    return bytes_of(start) + bytes_of(live) + std::string(1152, '\0') + word(undo_count);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Companion : ::testing::Test {
    qvtest::TempDir dir;
    std::vector<qv::BoardRecord> deals;
    void SetUp() override
    {
        for (int k = 0; k < 6; ++k) deals.push_back(deal_for_clock(500 + k, k % 2 == 1));
        write_file("own.db", database({deals[0], deals[1], deals[2]}));
    }
};

TEST_F(Companion, CommandLinesItCannotTakeGetTheUsageAndStatus2)
{
    const char* wrong[] = {"", "frobnicate own.db", "list", "list own.db own.db", "show own.db 1",
                           "show own.db x -o a.png", "code own.db 0", "code own.db", "solve own.db 1 2",
                           "add own.db", "merge own.db", "check"};
    for (const char* args : wrong) {
        auto r = run_db(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Usage: quorvane-db"), std::string::npos) << args;
        EXPECT_EQ(r.out, "") << args;
    }
    auto help = run_db("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"list", "check", "show", "code", "add", "merge", "solve"})
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    EXPECT_NE(help.out.find("list [--solve] FILE"), std::string::npos);
}

TEST(CompanionProgram, LinksNoWindowLibrary)
{
    const std::string cmd = "ldd " + qvtest::quoted(qvtest::game_dir() / "quorvane-db");
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string libs;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) libs += buf;
    EXPECT_EQ(pclose(p), 0) << libs;
    EXPECT_NE(libs.find("libc.so"), std::string::npos) << libs;
    EXPECT_EQ(libs.find("SDL"), std::string::npos) << libs;
}

TEST_F(Companion, ListGivesTheCountThenNumberDigestAndCompleteness)
{
    qv::BoardRecord broken = deals[3];
    broken[0] = 7;   // (0, 0, 0) lies off the layout
    broken[1] = 0;
    write_file("mixed.db", database({deals[0], broken, deals[0]}));
    auto r = run_db("list mixed.db");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "3");
    EXPECT_EQ(lines[1].substr(0, 2), "1 ");
    EXPECT_EQ(lines[1].size(), std::string("1 12345678 complete").size());
    EXPECT_EQ(lines[2].substr(lines[2].size() - 11), " incomplete");
    EXPECT_EQ(lines[3].substr(1), lines[1].substr(1)) << "the same board, the same digest";
    EXPECT_NE(lines[1].substr(2, 8), lines[2].substr(2, 8));

    const std::string before = read_file("mixed.db");
    write_file("cut.db", database({deals[0], deals[1]}).substr(0, 2000));
    auto cut = run_db("list cut.db");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "2\n1 " + lines[1].substr(2) + "\n");
    EXPECT_NE(cut.err.find("cut.db: byte 2000: record 2 of 2 is cut short"), std::string::npos) << cut.err;
    EXPECT_EQ(read_file("mixed.db"), before);

    auto missing = run_db("list nowhere.db");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nowhere.db: cannot open"), std::string::npos);
}

TEST_F(Companion, ListSolveAgreesWithTheSolver)
{
    auto r = run_db("list --solve own.db");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u);
    for (int k = 0; k < 3; ++k) {
        qv::Board b;
        qv::record_to_board(deals[k], b);
        auto outcome = qv::solve_board(b).outcome;
        const char* want = outcome == qv::SolveOutcome::solved        ? " solvable"
                           : outcome == qv::SolveOutcome::no_solution ? " unsolvable"
                                                                      : " undecided";
        EXPECT_EQ(lines[k + 1].substr(lines[k + 1].find(" complete") + 9), want) << k;
    }
}

TEST_F(Companion, CheckNamesEachBadPartWithItsOffset)
{
    auto with = [](qv::BoardRecord r, int offset, int lo, int hi) {
        r[offset] = static_cast<uint8_t>(lo);
        r[offset + 1] = static_cast<uint8_t>(hi);
        return r;
    };
    const qv::BoardRecord empty = [] {
        qv::BoardRecord r;
        r.fill(0xFF);
        return r;
    }();
    // (1, 0, 0) at byte 80 is a layout position; (0, 0, 0) at byte 0 is not.
    struct Case {
        const char* name;
        std::string bytes;
        const char* found;   // nullptr: sound
    };
    const Case cases[] = {
        {"sound.db", database({deals[0], deals[1]}), nullptr},
        {"empty.db", word(0), nullptr},
        {"tiny.db", "\x01", "database: byte 0: no count"},
        {"negative.db", word(-3) + bytes_of(deals[0]), "database: byte 0: the count -3 is negative"},
        {"short.db", database({deals[0], deals[1]}).substr(0, 1500), "byte 1500: record 2 of 2 is cut short"},
        {"long.db", database({deals[0]}) + "xyz", "byte 1202: 3 bytes beyond the last counted record"},
        {"offlayout.db", database({deals[0], with(deals[1], 0, 5, 0)}),
         "byte 1202: record 2: cell (0,0,0) holds a tile, but the layout has no place there"},
        {"hole.db", database({with(deals[0], 80, 0xFF, 0xFF)}), "byte 82: record 1: cell (1,0,0) of the layout is empty"},
        {"code.db", database({with(deals[0], 80, 45, 0)}), "byte 82: record 1: cell (1,0,0) holds 45, which is no tile"},
        {"game.tmp", bytes_of(deals[0]), nullptr},
        {"badgame.tmp", bytes_of(with(deals[0], 80, 0xFF, 0xFF)), "current-game file: byte 80: the board"},
        {"sound.sav", save_file(deals[0], empty), nullptr},
        {"count.sav", save_file(deals[0], deals[0], 80), "save file: byte 3552: the undo count 80 is outside 0..72"},
        {"live.sav", save_file(deals[0], with(empty, 0, 3, 0)), "save file: byte 1200: live board: cell (0,0,0)"},
        {"start.sav", save_file(with(deals[0], 80, 0xFF, 0xFF), deals[0]), "save file: byte 80: starting board"},
    };
    for (const Case& c : cases) {
        write_file(c.name, c.bytes);
        auto r = run_db(std::string("check ") + c.name);
        if (!c.found) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.out;
            EXPECT_NE(r.out.find(std::string(c.name) + ": sound"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_NE(r.out.find(std::string(c.name) + ": " + (c.found[0] == 'b' ? "database: " : "") + c.found),
                      std::string::npos)
                << c.name << ": " << r.out;
        }
        EXPECT_EQ(read_file(c.name), c.bytes) << c.name << " was only read";
    }
    auto all = run_db("check sound.db game.tmp sound.sav");
    EXPECT_EQ(all.status, 0) << all.out;
    auto one_bad = run_db("check sound.db hole.db sound.sav nowhere.db");
    EXPECT_EQ(one_bad.status, 1);
    EXPECT_EQ(lines_of(one_bad.out).size(), 4u) << one_bad.out;
}

TEST_F(Companion, ShowDrawsExactlyTheGamesStartScreen)
{
    qvtest::copy_resources();
    const int clock = 4242;
    auto game = qvtest::run_game("clock " + std::to_string(clock) + "\nwait 100\npng start.png\n");
    ASSERT_EQ(game.status, 3) << game.err;
    write_file("one.db", database({deal_for_clock(clock)}));
    auto r = run_db("show one.db 1 -o shown.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string start = read_file("start.png");
    ASSERT_GT(start.size(), 100u);
    EXPECT_TRUE(read_file("shown.png") == start);

    EXPECT_EQ(run_db("show one.db 2 -o two.png").status, 1);
    EXPECT_FALSE(qvtest::fs::exists("two.png"));
    EXPECT_EQ(run_db("show one.db 1 -o nodir/x.png").status, 1);
}

TEST_F(Companion, CodesRoundTripAndAMistypedCodeIsRefused)
{
    write_file("all.db", database(deals));
    std::vector<std::string> codes;
    for (size_t k = 0; k < deals.size(); ++k) {
        auto r = run_db("code all.db " + std::to_string(k + 1));
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out.back(), '\n');
        std::string code = r.out.substr(0, r.out.size() - 1);
        EXPECT_LE(code.size(), 150u);
        EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos);
        codes.push_back(code);
    }
    std::string args = "add copy.db";
    for (const auto& c : codes) args += " " + c;
    auto added = run_db(args);
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "added 6, already stored 0: 6 boards\n");
    EXPECT_TRUE(read_file("copy.db") == read_file("all.db")) << "the codes bring back every board in order";

    for (size_t at = 0; at < codes[0].size(); at += 7) {
        std::string typo = codes[0];
        typo[at] = typo[at] == 'a' ? 'b' : 'a';
        auto r = run_db("add typo.db " + typo);
        EXPECT_EQ(r.status, 2) << "character " << at;
        EXPECT_FALSE(qvtest::fs::exists("typo.db")) << "character " << at;
    }
    std::string swapped = codes[1];
    std::swap(swapped[40], swapped[41]);
    if (swapped != codes[1]) {
        EXPECT_EQ(run_db("add typo.db " + swapped).status, 2);
    }
}

TEST_F(Companion, AddSkipsStoredBoardsAndMergeMatchesTheGamesOwnMerge)
{
    auto code_of = [](const char* file, int n) {
        auto r = run_db(std::string("code ") + file + " " + std::to_string(n));
        return r.out.substr(0, r.out.size() - 1);
    };
    write_file("other.db", database({deals[3], deals[4]}));
    const std::string c4 = code_of("other.db", 2), c1 = code_of("own.db", 1);
    write_file("theirs.db", database({deals[1], deals[5]}));
    const std::string c6 = code_of("theirs.db", 2);

    auto r = run_db("add other.db " + c1 + " " + c4 + " " + c6 + " " + c6);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "added 2, already stored 2: 4 boards\n");
    auto listed = lines_of(run_db("list other.db").out);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], "4");
    EXPECT_TRUE(read_file("other.db") == database({deals[3], deals[4], deals[0], deals[5]}));

    // The same two files merged by quorvane-db in one directory and by the game's merge in another.
    for (const char* d : {"a", "b"}) {
        qvtest::fs::create_directory(d);
        qvtest::fs::copy_file("own.db", std::string(d) + "/quorvane.db");
        qvtest::fs::copy_file("other.db", std::string(d) + "/other.db");
    }
    auto merged = run_db("merge a/quorvane.db a/other.db");
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, "Merging ...\nCopying database\nMerging record: 4 of 4\nUpdating database\n");
    qvtest::fs::current_path("b");
    ASSERT_EQ(qv::merge_database_file("other.db", nullptr), qv::MergeOutcome::merged);
    qvtest::fs::current_path("..");
    for (const char* f : {"quorvane.db", "quorvane.db-"})
        EXPECT_TRUE(read_file(std::string("a/") + f) == read_file(std::string("b/") + f)) << f;
    EXPECT_TRUE(read_file("a/quorvane.db-") == read_file("own.db"));
    EXPECT_EQ(lines_of(run_db("list a/quorvane.db").out)[0], "6");

    qvtest::fs::create_directory("none");
    auto no_own = run_db("merge none other.db");
    EXPECT_EQ(no_own.status, 1);
    EXPECT_EQ(no_own.out, "Cannot open database\n");
    auto no_other = run_db("merge a/quorvane.db missing.db");
    EXPECT_EQ(no_other.status, 1);
    EXPECT_EQ(no_other.out, "Cannot open: \"missing.db\"\n");
    EXPECT_EQ(run_db("merge own.db other.db").status, 2) << "the own database is a game's quorvane.db";
}

// The pairs solve prints: "(c,r,l) kind  (c,r,l) kind" a line.
std::vector<std::pair<TilePos, TilePos>> parse_pairs(const std::string& out)
{
    std::vector<std::pair<TilePos, TilePos>> pairs;
    for (const std::string& line : lines_of(out)) {
        int c1, r1, l1, k1, c2, r2, l2, k2;
        if (std::sscanf(line.c_str(), "(%d,%d,%d) %d (%d,%d,%d) %d", &c1, &r1, &l1, &k1, &c2, &r2, &l2, &k2) != 8)
            return {};
        auto at = [](int c, int r, int l) { return TilePos{int16_t(c), int16_t(r), int16_t(l)}; };
        pairs.push_back({at(c1, r1, l1), at(c2, r2, l2)});
    }
    return pairs;
}

// Mouse coordinates of a point that picks the tile on the live board, away from the panels' corners.
std::pair<int, int> click_point(TilePos p)
{
    qv::ScreenPos o = qv::tile_screen_pos(p.col, p.row, p.layer);
    for (int y = o.y + 11, dy = 0; dy < 12; ++dy)
        for (int sign : {1, -1})
            for (int x = o.x + 2; x < o.x + 18; ++x) {
                int yy = y + sign * dy;
                if (x >= 288 || (x < 17 && (yy < 17 || yy > 172))) continue;
                qv::Pick k = qv::pick_at(qv::board, x, yy);
                if (k.kind == qv::PICK_TILE && k.pos == p) return {2 * x, yy};
            }
    return {-1, -1};
}

TEST_F(Companion, SolutionsReplayByTheRulesAndOneWinsTheRealGame)
{
    qvtest::copy_resources();
    int won_clock = -1;
    std::vector<std::pair<TilePos, TilePos>> won_pairs;
    for (int clock = 700; clock < 712; ++clock) {
        write_file("deal.db", database({deal_for_clock(clock)}));
        auto r = run_db("solve deal.db 1");
        ASSERT_EQ(r.status, 0) << r.err;
        if (r.out.rfind("no solution", 0) == 0 || r.out.rfind("undecided", 0) == 0) continue;
        auto pairs = parse_pairs(r.out);
        ASSERT_EQ(pairs.size(), 72u) << r.out;
        qv::record_to_board(deal_for_clock(clock), qv::board);
        qv::tiles_left = 144;
        for (auto [a, b] : pairs) {
            ASSERT_NE(qv::board.at(a), NO_TILE);
            ASSERT_FALSE(qv::is_blocked(a.col, a.row, a.layer) || qv::is_blocked(b.col, b.row, b.layer));
            ASSERT_TRUE(qv::tiles_match(qv::board.at(a), qv::board.at(b)));
            qv::remove_pair(a, b);
        }
        EXPECT_EQ(qv::tiles_left, 0);
        if (won_clock < 0) won_clock = clock, won_pairs = pairs;
    }
    ASSERT_GE(won_clock, 0) << "no deal solved";

    // The first solution clicked into the game: the win, drawn as show draws a save file with nothing left.
    qv::record_to_board(deal_for_clock(won_clock), qv::board);
    std::string script = "clock " + std::to_string(won_clock) + "\n";
    for (auto [a, b] : won_pairs) {
        for (TilePos p : {a, b}) {
            auto [mx, my] = click_point(p);
            ASSERT_GE(mx, 0);
            script += "click left " + std::to_string(mx) + " " + std::to_string(my) + "\n";
        }
        qv::board.at(a) = qv::board.at(b) = NO_TILE;
    }
    script += "move 400 190\nwait 50\npng won.png\nkey Esc\nkey Enter\n";
    auto game = qvtest::run_game(script);
    ASSERT_EQ(game.status, 0) << game.err;
    qv::BoardRecord nothing;
    nothing.fill(0xFF);
    write_file("won.sav", save_file(deal_for_clock(won_clock), nothing));
    ASSERT_EQ(run_db("show won.sav 1 -o empty.png").status, 0);
    EXPECT_TRUE(read_file("won.png") == read_file("empty.png"));
    auto recorded = lines_of(run_db("list quorvane.db").out);
    ASSERT_EQ(recorded.size(), 2u) << "the game recorded the won board";
    write_file("won.db", database({deal_for_clock(won_clock)}));
    EXPECT_EQ(recorded[1], lines_of(run_db("list won.db").out)[1]);
}

TEST_F(Companion, SolveSaysWhenABoardHasNoSolution)
{
    qv::BoardRecord stacked;
    stacked.fill(0xFF);
    auto put = [&](int col, int row, int layer, int code) {
        stacked[2 * qv::cell_index(col, row, layer)] = static_cast<uint8_t>(code);
        stacked[2 * qv::cell_index(col, row, layer) + 1] = 0;
    };
    put(5, 3, 0, 19);
    put(5, 3, 1, 19);
    write_file("stuck.sav", save_file(deals[0], stacked));
    auto r = run_db("solve stuck.sav 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "no solution: no order of play clears this board\n");
    EXPECT_EQ(run_db("solve stuck.sav 2").status, 1);
}

}  // namespace
