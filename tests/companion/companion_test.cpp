// companion_test.cpp: quorvane-db run as players and scripts run it, on small board files made here.
#include <gtest/gtest.h>

#include <sys/stat.h>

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
#include "store/play_record.h"
#include "support/solver_boards.h"
#include "support/test_support.h"
#include "view/board_render.h"
#include "view/play_screen.h"

namespace {

using qv::NO_TILE;
using qv::TilePos;
using qvtest::read_file;
using qvtest::write_file;

// Its standard output goes to `out` (read back only where it is db.out).
qvtest::RunResult run_db(const std::string& args, const std::string& out = "db.out")
{
    // Only the program's path is quoted. The arguments go to the shell as they stand, so a caller
    // must put its own quotes round a link with & in it. Input comes from /dev/null, so a command
    // that reads it meets the end at once instead of waiting. db.out and db.err are overwritten by
    // the next call.
    std::string cmd = qvtest::quoted(qvtest::game_dir() / "quorvane-db") + " " + args + " >" + out + " 2>db.err </dev/null";
    int ws = std::system(cmd.c_str());
    qvtest::RunResult r;
    // A run that did not exit by itself gives -1, a status no test here expects, so it cannot pass
    // for a refusal.
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    r.out = out == "db.out" ? read_file("db.out") : "";
    r.err = read_file("db.err");
    return r;
}

// The board a game started at that clock second deals first.
qv::BoardRecord deal_for_clock(int clock, bool hard = false)
{
    // Works through the game's own globals: the deck, the random numbers and the live board are
    // all changed. A test that uses qv::board must load it again after calling this.
    qv::deck = qv::builtin_deck;
    // Only the low 16 bits of the clock count, so clocks 500 and 66036 give the same deal.
    qv::seed_random(static_cast<uint16_t>(clock & 0xFFFF));
    qv::prepare_deck();
    hard ? qv::deal_shuffled() : qv::deal_bottom_up();
    qv::BoardRecord r;
    qv::board_to_record(qv::board, r);
    return r;
}

// Two bytes, the low one first, as the board files hold their numbers: 1202 gives B2 04, and -3
// gives FD FF, which the check test uses as a negative count.
std::string word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string bytes_of(const qv::BoardRecord& r) { return std::string(r.begin(), r.end()); }

// The count, then 1200 bytes a record, so record n begins at byte 2 + 1200 * (n - 1). Record 2 is
// at 1202, the offset many of the expected messages name.
std::string database(const std::vector<qv::BoardRecord>& records)
{
    std::string s = word(static_cast<int>(records.size()));
    for (const auto& r : records) s += bytes_of(r);
    return s;
}

// A save file: starting board, live board, an empty undo list.
std::string save_file(const qv::BoardRecord& start, const qv::BoardRecord& live, int undo_count = 0)
{
    // 1200 + 1200 + 1152 + 2 makes the 3554 bytes of a save, with the undo count at byte 3552. The
    // list is all zeros whatever undo_count says, which lets a test write a count out of range.
    return bytes_of(start) + bytes_of(live) + std::string(1152, '\0') + word(undo_count);
}

// A newline at the end of the text adds no empty line, and empty text gives no lines, so the size
// is the number of lines printed.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each test gets six deals and an own.db of the first three, which leaves deals[3] to deals[5] as
// boards that file does not hold. The counts of added and already stored boards in the tests hold
// only because the six differ.
struct Companion : ::testing::Test {
    qvtest::TempDir dir;
    std::vector<qv::BoardRecord> deals;
    void SetUp() override
    {
        // Clocks 500 to 505, with the odd k dealt by the other method, so that both ways of
        // dealing pass through the files and the codes.
        for (int k = 0; k < 6; ++k) deals.push_back(deal_for_clock(500 + k, k % 2 == 1));
        write_file("own.db", database({deals[0], deals[1], deals[2]}));
    }
};

// The code of a record, as quorvane-db gives it.
std::string code_of(const qv::BoardRecord& r)
{
    // The record goes out as a current-game file, the form that is a bare board without a count.
    // code.tmp, db.out and db.err are overwritten each time, so a test must not keep anything of
    // its own under those names.
    write_file("code.tmp", bytes_of(r));
    auto got = run_db("code code.tmp 1");
    EXPECT_EQ(got.status, 0) << got.err;
    return got.out.substr(0, got.out.find('\n'));
}

// A table of command lines, each compared whole with the status, standard error and standard
// output it must give. Status 2 is for what was typed, a refused code included; status 1 is for a
// file that cannot be used. The files are written first, and the cases run in order from one
// directory.
TEST_F(Companion, EachWrongCommandLineAndDamagedFileGetsItsOwnMessageAndStatus)
{
    write_file("one.db", database({deals[0]}));
    // A file whose name looks like an option: it is refused as one unless "--" comes before it,
    // and after "--" a second "--" is an ordinary argument too.
    write_file("-one.db", database({deals[0]}));
    write_file("empty.db", word(0));
    write_file("tiny.db", "\x01");
    // One byte short of the 3554 of a save, as long.sav is one byte over. The current-game files
    // are one short and two over, so both "1 byte more" and "2 bytes more" are seen.
    write_file("cut.sav", save_file(deals[0], deals[0]).substr(0, 3553));
    write_file("long.sav", save_file(deals[0], deals[0]) + "x");
    write_file("cut.tmp", bytes_of(deals[0]).substr(0, 1199));
    write_file("long.tmp", bytes_of(deals[0]) + "xy");
    const std::string code = code_of(deals[1]);
    // Positions here count from 0 while the messages count from 1, so changed(29, '_') must be
    // reported as character 30.
    auto changed = [&](size_t at, char c) {
        std::string t = code;
        t[at] = c;
        return t;
    };
    // Exchanges the characters at `at` and `at + 1`; equal neighbours would give the same code
    // again, hence the search for a pair that differs.
    auto swapped = [&](size_t at) {
        std::string t = code;
        std::swap(t[at], t[at + 1]);
        return t;
    };
    size_t pair = 40;   // two neighbours that differ, so that swapping them changes the code
    while (code[pair] == code[pair + 1]) ++pair;
    // The 1 is the place of the code among those on the command line, not a board number.
    const std::string refused = "quorvane-db: code 1 is refused: ";
    const std::string list = "Usage: quorvane-db list [--solve] FILE\n", show = "Usage: quorvane-db show FILE [N] -o PNG [--scale K]\n";
    const std::string code_usage = "Usage: quorvane-db code FILE [N]\n";
    struct Case {
        std::string args;
        int status;
        // The output is empty unless a case says otherwise, so a refused command that still
        // printed something would fail.
        std::string err, out = "";
    };
    // The cases for empty.db show where the two statuses part: without a number the file has no
    // board to give, which is status 1, while asking for board 1 of 0 is a wrong number, status 2
    // with the usage. The cases that alter a character pick 'b' where the code has 'a' already, so
    // the code does change. Putting R for the first character keeps the length at 141, so the
    // beginning is what gets refused.
    const Case cases[] = {
        {"list --solv own.db", 2, "quorvane-db: list: unknown option --solv\n" + list},
        {"list", 2, "quorvane-db: list takes one file\n" + list},
        {"list own.db own.db", 2, "quorvane-db: list takes one file\n" + list},
        {"list --solve --solve own.db", 2, "quorvane-db: list: --solve given twice\n" + list},
        {"show own.db 1", 2, "quorvane-db: show takes -o PNG\n" + show},
        {"show one.db -o", 2, "quorvane-db: show: -o needs a value\n" + show},
        {"show one.db -o a.png --scale 0", 2, "quorvane-db: show: --scale takes a whole number from 1 to 10\n" + show},
        {"show own.db x -o a.png", 2, "quorvane-db: \"x\" is no board number (1 to 32767)\n" + show},
        {"code own.db 0", 2, "quorvane-db: \"0\" is no board number (1 to 32767)\n" + code_usage},
        {"code own.db", 2, "quorvane-db: own.db: the database holds 3 boards: say which, 1 to 3\n" + code_usage},
        {"code own.db -3", 2, "quorvane-db: \"-3\" is no board number (1 to 32767)\n" + code_usage},
        {"code own.db 4", 2, "quorvane-db: own.db: board 4 of 3\n" + code_usage},
        {"code one.db 2", 2, "quorvane-db: one.db: board 2 of 1\n" + code_usage},
        {"code -one.db", 2, "quorvane-db: code: unknown option -one.db\n" + code_usage},
        {"code -- -one.db", 0, "", code_of(deals[0]) + "\n"},
        {"code -- own.db --", 2, "quorvane-db: \"--\" is no board number (1 to 32767)\n" + code_usage},
        {"code empty.db", 1, "quorvane-db: empty.db: the database holds 0 boards\n"},
        {"code empty.db 1", 2, "quorvane-db: empty.db: board 1 of 0\n" + code_usage},
        {"code tiny.db", 1, "quorvane-db: tiny.db: byte 0: no count: the file holds 1 byte\n"},
        {"code cut.sav", 1, "quorvane-db: cut.sav: byte 3553: cut short: 3553 bytes, where a save file holds 3554\n"},
        {"solve long.sav", 1, "quorvane-db: long.sav: byte 3554: too long: 1 byte more than the 3554 of a save file\n"},
        {"solve own.db 1 2", 2, "quorvane-db: solve takes a file and, for more boards than one, a number\nUsage: quorvane-db solve FILE [N]\n"},
        {"check", 2, "quorvane-db: check takes one file or more\nUsage: quorvane-db check FILE...\n"},
        {"merge own.db", 2, "quorvane-db: merge takes the own database and the other file\nUsage: quorvane-db merge OWN OTHER\n"},
        {"add own.db", 2, "quorvane-db: add takes a database and one code or more\nUsage: quorvane-db add DATABASE CODE...\n"},
        {"add own.db -f " + code, 2, "quorvane-db: add: unknown option -f\nUsage: quorvane-db add DATABASE CODE...\n"},
        {"add t.db " + code.substr(1), 2, refused + "it has 140 characters, a code has 141; nothing was added\n"},
        {"add t.db R" + code.substr(1), 2, refused + "it does not begin with Q1; nothing was added\n"},
        {"add t.db " + changed(29, '_'), 2, refused + "character 30, '_', is no letter or digit; nothing was added\n"},
        {"add t.db " + changed(56, code[56] == 'a' ? 'b' : 'a'), 2,
         refused + "its check digits do not match the rest: character 57 looks mistyped; nothing was added\n"},
        {"add t.db " + changed(138, code[138] == 'a' ? 'b' : 'a'), 2,
         refused + "its check digits do not match the rest: character 139 looks mistyped; nothing was added\n"},
        {"add t.db " + swapped(pair), 2,
         refused + "its check digits do not match the rest: characters " + std::to_string(pair + 1) + " and " +
             std::to_string(pair + 2) + " look swapped; nothing was added\n"},
        {"check tiny.db cut.sav long.sav cut.tmp long.tmp", 1, "",
         "tiny.db: database: byte 0: no count: the file holds 1 byte\n"
         "cut.sav: save file: byte 3553: cut short: 3553 bytes, where a save file holds 3554\n"
         "long.sav: save file: byte 3554: too long: 1 byte more than the 3554 of a save file\n"
         "cut.tmp: current-game file: byte 1199: cut short: 1199 bytes, where a current-game file holds 1200\n"
         "long.tmp: current-game file: byte 1200: too long: 2 bytes more than the 1200 of a current-game file\n"},
        {"check one.db empty.db", 0, "", "one.db: sound database of 1 board\nempty.db: sound database of 0 boards\n"},
    };
    for (const Case& c : cases) {
        auto r = run_db(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    // Every refused add above named t.db, which no test step creates, so its absence shows that
    // the codes are judged before the database is written.
    EXPECT_FALSE(qvtest::fs::exists("t.db")) << "a refused code writes nothing";
    EXPECT_FALSE(qvtest::fs::exists("a.png"));

    // With no command, or one it does not know, the whole usage; --help gives the same on stdout.
    auto help = run_db("--help");
    EXPECT_EQ(help.status, 0);
    // Looks for each name at the start of an indented line and with a space after it, so a command
    // only mentioned inside another line does not count.
    for (const char* command : {"list", "check", "show", "code", "add", "merge", "solve", "hint"})
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    // Without a command the same text goes to standard error, so that a script reading the output
    // is not given usage for results.
    EXPECT_EQ(run_db("").err, help.out);
    auto unknown = run_db("frobnicate own.db");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "quorvane-db: no command \"frobnicate\"\n" + help.out);
}

// Output that cannot be written is a failure, whatever the command did: a message and status 1.
TEST_F(Companion, AFullStandardOutputIsAFailureOfEveryCommandThatPrints)
{
    qvtest::copy_resources();
    write_file("one.db", database({deals[0]}));
    const std::string code = code_of(deals[3]);
    // With "-o -" show sends its picture to standard output, so it belongs here with the commands
    // that print text.
    const char* commands[] = {"--help", "list own.db", "list --solve one.db", "check own.db", "code own.db 2",
                              "solve one.db", "hint one.tmp", "show one.db -o -", "merge game/quorvane.db own.db"};
    write_file("one.tmp", bytes_of(deals[0]));
    qvtest::fs::create_directories("game");
    write_file("game/quorvane.db", database({deals[4]}));
    for (const std::string args : commands) {
        // /dev/full takes an open but fails each write with the error for a full disk. The program
        // must notice that when its output is flushed, not only when it is handed over.
        auto r = run_db(args, "/dev/full");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.err, "quorvane-db: standard output: No space left on device\n") << args;
    }
    // add changes its file and then reports, so the failure here is of the report alone: status 1,
    // yet the new database holds the board.
    auto added = run_db("add new.db " + code, "/dev/full");
    EXPECT_EQ(added.status, 1);
    EXPECT_TRUE(read_file("new.db") == database({deals[3]})) << "the database is written all the same";
    // own.db has three boards, so 9 is refused before there is anything to print, and the full
    // output does not turn status 2 into 1.
    EXPECT_EQ(run_db("code own.db 9", "/dev/full").status, 2) << "a usage fault stays one";
}

// One board in the three forms the program reads: database, current-game file and save file. In
// the save the starting and the live board are the same, so code and solve speak of one board in
// all three.
TEST_F(Companion, TheBoardNumberMayBeLeftOutForAFileOfOneBoard)
{
    write_file("one.db", database({deals[2]}));
    write_file("game.tmp", bytes_of(deals[2]));
    write_file("game.sav", save_file(deals[2], deals[2]));
    const std::string want = code_of(deals[2]) + "\n";
    for (const char* file : {"one.db", "game.tmp", "game.sav"}) {
        auto r = run_db(std::string("code ") + file);
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
        EXPECT_EQ(r.out, want) << file;
        EXPECT_EQ(run_db(std::string("solve ") + file).out, run_db(std::string("solve ") + file + " 1").out) << file;
    }
}

// No board files are needed, so this test does without the fixture. It reads the list of shared
// libraries that ldd gives for the program.
TEST(CompanionProgram, LinksNoWindowLibrary)
{
    const std::string cmd = "ldd " + qvtest::quoted(qvtest::game_dir() / "quorvane-db");
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string libs;
    // A line longer than the buffer arrives in pieces, which the loop joins again.
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) libs += buf;
    EXPECT_EQ(pclose(p), 0) << libs;
    // Finding the C library shows that ldd did list something; without this the search for SDL
    // would also pass on an empty answer.
    EXPECT_NE(libs.find("libc.so"), std::string::npos) << libs;
    EXPECT_EQ(libs.find("SDL"), std::string::npos) << libs;
}

TEST_F(Companion, ListGivesTheCountThenNumberDigestAndCompleteness)
{
    // The copy differs from deals[3] in its first cell only. A tile there, off the layout, is
    // enough to make the board incomplete, while list still gives it a line and a digest.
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
    // The sample text stands for the shape of a line: the number, eight characters of digest and
    // the word, 19 characters in all. The slices below count on that shape.
    EXPECT_EQ(lines[1].size(), std::string("1 12345678 complete").size());
    EXPECT_EQ(lines[2].substr(lines[2].size() - 11), " incomplete");
    // Dropping the one-digit number leaves the digest and the word, which must match as records 1
    // and 3 are the same board.
    EXPECT_EQ(lines[3].substr(1), lines[1].substr(1)) << "the same board, the same digest";
    EXPECT_NE(lines[1].substr(2, 8), lines[2].substr(2, 8));

    const std::string before = read_file("mixed.db");
    // Record 1 ends at byte 1202 and record 2 would end at 2402, so a cut at 2000 leaves 798 bytes
    // of it. list must still print the count and the whole record before it fails.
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

// Solves the same three boards in the test itself and expects list --solve to give the same
// verdict for each, on boards of both ways of dealing.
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
    // Takes the record by value, so the fixture's deals stay as they are. The offset is in bytes,
    // with the low byte of the cell first: with(r, 80, 45, 0) puts 45 in cell (1,0,0).
    auto with = [](qv::BoardRecord r, int offset, int lo, int hi) {
        r[offset] = static_cast<uint8_t>(lo);
        r[offset + 1] = static_cast<uint8_t>(hi);
        return r;
    };
    // FF FF is a cell without a tile, so this is the board with everything taken, the live board
    // of a won game.
    const qv::BoardRecord empty = [] {
        qv::BoardRecord r;
        r.fill(0xFF);
        return r;
    }();
    // One tile of kind 6 made a 7: every position filled, but five sevens and three sixes.
    auto six_to_seven = [](qv::BoardRecord r) {
        // Steps over whole two-byte cells and stops after the first 6 it turns into a 7, so the
        // tile count stays right and only the kinds are wrong.
        for (size_t i = 0; i < r.size(); i += 2)
            if (r[i] == 6 && r[i + 1] == 0) {
                r[i] = 7;
                break;
            }
        return r;
    };
    // The same finding is worded with a different place in front for each form: record 2 of a
    // database begins at byte 1202, a current-game file and the starting board of a save at byte
    // 0.
    const std::string deck = "the tiles are not a deck's: 3 of kind 6 where a deck has 4, 5 of kind 7 where a deck has 4";
    const std::string deck_db = "byte 1202: record 2: " + deck, deck_tmp = "current-game file: byte 0: the board: " + deck;
    const std::string deck_sav = "save file: byte 0: starting board: " + deck;
    // (1, 0, 0) at byte 80 is a layout position; (0, 0, 0) at byte 0 is not.
    struct Case {
        const char* name;
        std::string bytes;
        // Only a part of the line need match. The texts pointed to are the strings above, which
        // must outlive the table.
        const char* found;   // nullptr: sound
    };
    // Offsets are those of the file, not of the board: cell (1,0,0) is byte 80 of a record, so 82
    // in record 1 of a database and 80 in a save's starting board. The first cell of a save's live
    // board is byte 1200. An undo count may reach 72, as the 144 tiles make 72 pairs. In other.sav
    // both boards are sound deals, but the second does not come from the first.
    const Case cases[] = {
        {"sound.db", database({deals[0], deals[1]}), nullptr},
        {"empty.db", word(0), nullptr},
        {"tiny.db", "\x01", "database: byte 0: no count"},
        {"negative.db", word(-3) + bytes_of(deals[0]), "database: byte 0: the count -3 is negative"},
        {"short.db", database({deals[0], deals[1]}).substr(0, 1500), "byte 1500: record 2 of 2 is cut short"},
        {"offlayout.db", database({deals[0], with(deals[1], 0, 5, 0)}),
         "byte 1202: record 2: cell (0,0,0) holds a tile, but the layout has no place there"},
        {"hole.db", database({with(deals[0], 80, 0xFF, 0xFF)}), "byte 82: record 1: cell (1,0,0) of the layout is empty"},
        {"code.db", database({with(deals[0], 80, 45, 0)}), "byte 82: record 1: cell (1,0,0) holds 45, which is no tile"},
        {"deck.db", database({deals[0], six_to_seven(deals[1])}), deck_db.c_str()},
        {"deck.tmp", bytes_of(six_to_seven(deals[0])), deck_tmp.c_str()},
        {"deck.sav", save_file(six_to_seven(deals[0]), deals[0]), deck_sav.c_str()},
        {"game.tmp", bytes_of(deals[0]), nullptr},
        {"badgame.tmp", bytes_of(with(deals[0], 80, 0xFF, 0xFF)), "current-game file: byte 80: the board"},
        {"sound.sav", save_file(deals[0], empty), nullptr},
        {"count.sav", save_file(deals[0], deals[0], 80), "save file: byte 3552: the undo count 80 is outside 0..72"},
        {"live.sav", save_file(deals[0], with(empty, 0, 3, 0)), "save file: byte 1200: live board: cell (0,0,0)"},
        {"other.sav", save_file(deals[0], deals[1]),
         "save file: byte 1200: the live board is no position its starting board leaves by taking pairs"},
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
            // Texts that begin with "byte" are findings inside a database and get "database: " put
            // before them; the others name their kind of file already.
            EXPECT_NE(r.out.find(std::string(c.name) + ": " + (c.found[0] == 'b' ? "database: " : "") + c.found),
                      std::string::npos)
                << c.name << ": " << r.out;
        }
        EXPECT_EQ(read_file(c.name), c.bytes) << c.name << " was only read";
    }
    // No command takes a board that is not the deck's as a deal.
    EXPECT_EQ(lines_of(run_db("list deck.db").out).at(2).substr(11), "incomplete");
    // For a database these commands word the damage as check does, without the word "database: ".
    // The one for deck.tmp leaves out "current-game file: " in the same way, so it is put together
    // here.
    const std::pair<const char*, std::string> refused[] = {
        {"code deck.db 2", "deck.db: " + deck_db},
        {"solve deck.db 2", "deck.db: " + deck_db},
        {"show deck.db 2 -o deck.png", "deck.db: " + deck_db},
        {"code deck.tmp", "deck.tmp: byte 0: the board: " + deck},
    };
    for (const auto& [command, err] : refused) {
        auto r = run_db(command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err, "quorvane-db: " + err + "\n") << command;
    }
    auto all = run_db("check sound.db game.tmp sound.sav");
    EXPECT_EQ(all.status, 0) << all.out;
    auto one_bad = run_db("check sound.db hole.db sound.sav nowhere.db");
    EXPECT_EQ(one_bad.status, 1);
    // One line for each of the four files, the missing one last: a bad file does not stop check
    // from going on to the next.
    EXPECT_EQ(lines_of(one_bad.out).size(), 4u) << one_bad.out;
}

// A database whose count falls short of its records: what check and list say, and what add makes of it,
// which is what the next win does: every whole record kept and counted, a record cut off dropped.
TEST_F(Companion, RecordsBeyondTheCountAreNamedListedAndKeptByAdd)
{
    const qv::BoardRecord &a = deals[0], &b = deals[1], &s = deals[2];
    qv::BoardRecord junk = deals[3];
    junk[0] = 7;   // a tile at (0, 0, 0), off the layout
    junk[1] = 0;
    const std::string add_s = "add x.db " + code_of(s);
    const std::string sound = "x.db: sound database of 1 board\n";
    // The counted record ends at byte 1202, so that is where the leftover begins whatever its
    // length. A length of 1 also tests the singular wording, "1 byte" and "it".
    auto tail_line = [](int n) {
        return "x.db: database: byte 1202: " + std::to_string(n) + (n == 1 ? " byte" : " bytes") +
               " of a record cut off at the end; the next win or merge drops " + (n == 1 ? "it" : "them") + "\n";
    };
    struct Case {
        const char* name;
        std::string bytes;
        int check_status;
        std::string check_out;
        int beyond;            // records list marks as beyond the count
        int add_status;
        std::string added;     // the database add leaves; empty: as it was
    };
    // Each file counts one board and has more after it. In the second case the added board is
    // already there beyond the count, so add stores no second copy and only puts the count right,
    // from 1 to 3. In the last the extra record is no deal, so add fails and the file must stay
    // byte for byte.
    const Case cases[] = {
        {"[a, b]/1", word(1) + bytes_of(a) + bytes_of(b), 0,
         sound + "x.db: database: byte 1202: board 2 lies beyond the count of 1; the next win or merge keeps it "
                 "and counts it\n",
         1, 0, database({a, b, s})},
        {"[a, b, s]/1", word(1) + bytes_of(a) + bytes_of(b) + bytes_of(s), 0,
         sound + "x.db: database: byte 1202: boards 2 and 3 lie beyond the count of 1; the next win or merge "
                 "keeps them and counts them\n",
         2, 0, database({a, b, s})},
        {"tail of 1", database({a}) + bytes_of(b).substr(0, 1), 0, sound + tail_line(1), 0, 0, database({a, s})},
        {"tail of 600", database({a}) + bytes_of(b).substr(0, 600), 0, sound + tail_line(600), 0, 0, database({a, s})},
        {"tail of 1199", database({a}) + bytes_of(b).substr(0, 1199), 0, sound + tail_line(1199), 0, 0,
         database({a, s})},
        {"no deal beyond", word(1) + bytes_of(a) + bytes_of(junk), 1,
         "x.db: database: byte 1202: record 2 (beyond the count): cell (0,0,0) holds a tile, but the layout has "
         "no place there\n"
         "x.db: database: byte 1202: board 2 lies beyond the count of 1; the next win or merge leaves the file as "
         "it is, as record 2 is no dealt board\n",
         1, 1, ""},
    };
    for (const Case& c : cases) {
        // check and list come before add, as add is the one that changes the file; both must speak
        // of it as it was written here.
        write_file("x.db", c.bytes);
        auto check = run_db("check x.db");
        EXPECT_EQ(check.status, c.check_status) << c.name;
        EXPECT_EQ(check.out, c.check_out) << c.name;
        auto lines = lines_of(run_db("list x.db").out);
        // The count, the one counted board and those beyond it. A record cut off at the end gets
        // no line, so the three tail cases give two lines.
        ASSERT_EQ(lines.size(), 2u + c.beyond) << c.name;
        EXPECT_EQ(lines[0], "1") << c.name;
        // " beyond the count" is 17 characters. The length is tested first because a shorter line
        // would make the start of the slice wrap round; a plain line has 19 characters and counts
        // as unmarked. The mark must be on every line after the first board and not on that one.
        for (int k = 1; k <= 1 + c.beyond; ++k)
            EXPECT_EQ(lines[k].size() > 20 && lines[k].substr(lines[k].size() - 17) == " beyond the count", k > 1)
                << c.name << ": " << lines[k];
        auto added = run_db(add_s);
        EXPECT_EQ(added.status, c.add_status) << c.name << ": " << added.err;
        // Whether the bytes agree is tested as a plain truth, so a mismatch does not print whole
        // databases of raw bytes.
        EXPECT_TRUE(read_file("x.db") == (c.added.empty() ? c.bytes : c.added)) << c.name;
    }
}

// add never drops a record: 32,767 boards and one beyond the count is a full database, refused as it
// is. A device or a FIFO is no board file, and is refused at once rather than read without end.
TEST_F(Companion, AFullDatabaseAndFilesThatAreNotFilesAreRefusedAsTheyAre)
{
    // The loop runs once more than the count says: a count of 32,767 with 32,768 records behind
    // it, about 39 million bytes. All are one board, which makes no difference, as the board added
    // is another and would need a place of its own.
    std::string full = word(qv::DB_MAX_BOARDS);
    for (int i = 0; i <= qv::DB_MAX_BOARDS; ++i) full += bytes_of(deals[0]);
    write_file("full.db", full);
    auto added = run_db("add full.db " + code_of(deals[1]));
    EXPECT_EQ(added.status, 1);
    EXPECT_NE(added.err.find("Database full"), std::string::npos) << added.err;
    EXPECT_TRUE(read_file("full.db") == full) << "the file changed";

    // A counted record that no deal makes is damage for add as for a win and a merge.
    qv::BoardRecord junk = deals[3];
    junk[0] = 7, junk[1] = 0;   // a tile at (0, 0, 0), off the layout
    const std::string damaged = database({deals[0], junk});
    write_file("damaged.db", damaged);
    auto refused = run_db("add damaged.db " + code_of(deals[1]));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("record 2"), std::string::npos) << refused.err;
    EXPECT_TRUE(read_file("damaged.db") == damaged) << "the file changed";

    // With no writer, opening a FIFO for reading waits, and /dev/zero has no end. A program that
    // did not look at the kind of file first would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo("pipe.db", 0600), 0);
    for (const char* path : {"/dev/zero", "pipe.db"})
        for (const char* command : {"check", "list", "add"}) {
            auto r = run_db(std::string(command) + " " + path + (std::string(command) == "add" ? " " + code_of(deals[1]) : ""));
            EXPECT_EQ(r.status, 1) << command << " " << path;
            // check puts its findings on standard output while list and add complain on standard
            // error, so the two are searched together.
            EXPECT_NE((r.out + r.err).find(std::string(path) + ": is not a regular file (a device or a pipe)"),
                      std::string::npos)
                << command << " " << path << ": " << r.out << r.err;
        }
}

// add and merge write where a link leads, and keep the link; a link that leads nowhere changes nothing.
TEST_F(Companion, AddAndMergeWriteWhereALinkLeads)
{
    namespace fs = qvtest::fs;
    // A link's relative target is taken from the directory the link lies in. Hence
    // "sync/boards.db" for the link made here, and "../sync/own.db" for the one inside game.
    fs::create_directories("sync");
    write_file("sync/boards.db", database({deals[0]}));
    fs::create_symlink("sync/boards.db", "linked.db");
    const std::string code = code_of(deals[1]);
    auto added = run_db("add linked.db " + code);
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_TRUE(fs::is_symlink("linked.db"));
    // The new board must be in the file the link leads to. Had the database been replaced under
    // the link's own name, the link would be gone and this file would still hold one board.
    EXPECT_TRUE(read_file("sync/boards.db") == database({deals[0], deals[1]}));

    // The target's directory does not exist either, so there is nowhere to write. add must report
    // that, leave the link, and not create the directory.
    fs::create_symlink("missing/boards.db", "nowhere.db");
    auto nowhere = run_db("add nowhere.db " + code);
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "quorvane-db: nowhere.db: cannot write the database; it is as it was\n");
    EXPECT_TRUE(fs::is_symlink("nowhere.db"));
    EXPECT_FALSE(fs::exists("missing"));

    fs::create_directories("game");
    write_file("sync/own.db", database({deals[2]}));
    fs::create_symlink("../sync/own.db", "game/quorvane.db");
    auto merged = run_db("merge game/quorvane.db sync/boards.db");
    EXPECT_EQ(merged.status, 0) << merged.out;
    EXPECT_TRUE(fs::is_symlink("game/quorvane.db"));
    // The own board stays first and the other file's follow in their order. sync/boards.db holds
    // two by now, the second put there by the add above.
    EXPECT_TRUE(read_file("sync/own.db") == database({deals[2], deals[0], deals[1]}));

    fs::create_directories("lost");
    fs::create_symlink("../missing/own.db", "lost/quorvane.db");
    // Unlike add, merge needs an own database that is there, so a link leading nowhere fails on
    // opening, before any writing.
    auto lost = run_db("merge lost/quorvane.db sync/boards.db");
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.err, "quorvane-db: lost/quorvane.db: cannot open: No such file or directory\n");
    EXPECT_TRUE(fs::is_symlink("lost/quorvane.db"));
    EXPECT_FALSE(fs::exists("missing"));
}

// Holds the program's picture against the game's own, byte for byte, for one deal reached in two
// ways: by the game's clock and by a record in a file.
TEST_F(Companion, ShowDrawsExactlyTheGamesStartScreen)
{
    qvtest::copy_resources();
    const int clock = 4242;
    auto game = qvtest::run_game("clock " + std::to_string(clock) + "\nwait 100\npng start.png\n");
    // This script ends with the game still open, for which the game gives status 3. The script of
    // the winning game below leaves with Esc and Enter and expects 0.
    ASSERT_EQ(game.status, 3) << game.err;
    write_file("one.db", database({deal_for_clock(clock)}));
    auto r = run_db("show one.db 1 -o shown.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string start = read_file("start.png");
    ASSERT_GT(start.size(), 100u);
    EXPECT_TRUE(read_file("shown.png") == start);

    // Scaled, the 4:3 picture the window shows (tests/x11/show_scaled.sh holds it against the window).
    ASSERT_EQ(run_db("show one.db --scale 2 -o scaled.png").status, 0);
    const std::string scaled = read_file("scaled.png");
    ASSERT_GT(scaled.size(), 24u);
    // PNG keeps its numbers with the high byte first. After the 8 bytes of signature and the 8 of
    // the first chunk's length and name come the width at byte 16 and the height at 20. The casts
    // keep a byte above 127 from becoming negative.
    auto be32 = [&](size_t at) {
        return (uint8_t(scaled[at]) << 24) | (uint8_t(scaled[at + 1]) << 16) | (uint8_t(scaled[at + 2]) << 8) |
               uint8_t(scaled[at + 3]);
    };
    EXPECT_EQ(be32(16), 640);   // the header's width and height
    EXPECT_EQ(be32(20), 480);

    // "-o -": the same picture on standard output, and no file called "-".
    ASSERT_EQ(run_db("show one.db 1 -o -", "piped.png").status, 0);
    EXPECT_TRUE(read_file("piped.png") == start);
    EXPECT_FALSE(qvtest::fs::exists("-"));

    // Board 2 of a file of one is a wrong number, status 2, and leaves no picture file behind. A
    // path that cannot be written is status 1.
    EXPECT_EQ(run_db("show one.db 2 -o two.png").status, 2);
    EXPECT_FALSE(qvtest::fs::exists("two.png"));
    EXPECT_EQ(run_db("show one.db 1 -o nodir/x.png").status, 1);
}

// Codes are made for all six deals, read back in one command, then given with faults and inside
// links. Each step on link.db counts on the boards the steps before it stored.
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
        // Letters and digits alone mean that a code needs no quotes on a command line and no
        // escapes in a link.
        EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos);
        codes.push_back(code);
    }
    std::string args = "add copy.db";
    // All six go in with one command, so the database must come out in the order of the codes; a
    // byte comparison with all.db shows that as well as the count.
    for (const auto& c : codes) args += " " + c;
    auto added = run_db(args);
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "added 6, already stored 0: 6 boards\n");
    EXPECT_TRUE(read_file("copy.db") == read_file("all.db")) << "the codes bring back every board in order";

    // Every seventh character of the 141, from the first to the last, 21 in all. The replacement
    // is 'b' only where the code has an 'a', so each one really changes the code.
    for (size_t at = 0; at < codes[0].size(); at += 7) {
        std::string typo = codes[0];
        typo[at] = typo[at] == 'a' ? 'b' : 'a';
        auto r = run_db("add typo.db " + typo);
        EXPECT_EQ(r.status, 2) << "character " << at;
        EXPECT_FALSE(qvtest::fs::exists("typo.db")) << "character " << at;
    }
    // A share link stands for its code, wherever it is given.
    auto linked = run_db("add link.db 'https://example.org/quorvane/?x=1&board=" + codes[0] + "&y=2#top' " +
                         "'?board=" + codes[1] + "'");
    // The first argument is a whole link with other fields and a fragment round the code, the
    // second only the query. Both are in single quotes because the shell would act on the &
    // itself.
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(linked.out, "added 2, already stored 0: 2 boards\n");
    EXPECT_TRUE(read_file("link.db") == database({deals[0], deals[1]}));
    // The code stands after the #, so it belongs to the fragment and the board field is empty: 0
    // characters.
    EXPECT_EQ(run_db("add link.db https://example.org/?board=#" + codes[2]).err,
              "quorvane-db: code 1 is refused: it has 0 characters, a code has 141; nothing was added\n");
    // As the page reads its address: percent-encoded, the name too, and the first "board" of the query.
    std::string encoded;
    // Each character becomes % and two hex digits, the high one from the capital set and the low
    // one from the small: 'Q' is %51 and 'k' is %6b. For letters and digits the high one is 3 to
    // 7, so only the low one can be a letter.
    for (char c : codes[2]) encoded += "%" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789abcdef"[c & 15];
    // %62 is 'b', so the first link's first board field is codes[2] and the plain one after it
    // must be passed over. In the second link the text "board=" inside the value of next must not
    // count. The % put after 70 characters stays a character, so that code has 142.
    auto percent = run_db("add link.db 'https://example.org/?%62oard=" + encoded + "&board=" + codes[3] + "' " +
                          "'https://example.org/?next=board%3D" + codes[3] + "&board=" + codes[4].substr(0, 70) + "%" +
                          codes[4].substr(70) + "'");
    EXPECT_EQ(percent.err, "quorvane-db: code 2 is refused: it has 142 characters, a code has 141; nothing was added\n");
    percent = run_db("add link.db 'https://example.org/?%62oard=" + encoded + "&board=" + codes[3] + "#board=x'");
    // One board is added now, although the command before gave the same code: that one was refused
    // for its second code and stored neither. The board in the fragment is not looked at.
    EXPECT_EQ(percent.out, "added 1, already stored 0: 3 boards\n") << percent.err;
    EXPECT_TRUE(read_file("link.db") == database({deals[0], deals[1], deals[2]}));

    // An empty file is an empty database, as the game takes it.
    write_file("empty.db", "");
    auto into_empty = run_db("add empty.db " + codes[5]);
    EXPECT_EQ(into_empty.out, "added 1, already stored 0: 1 board\n") << into_empty.err;
    EXPECT_TRUE(read_file("empty.db") == database({deals[5]}));

    std::string swapped = codes[1];
    std::swap(swapped[40], swapped[41]);
    // If the two neighbours happen to be equal the swap changes nothing, and the code would
    // rightly be taken.
    if (swapped != codes[1]) {
        EXPECT_EQ(run_db("add typo.db " + swapped).status, 2);
    }
}

TEST_F(Companion, AddSkipsStoredBoardsAndMergeMatchesTheGamesOwnMerge)
{
    // Hides the helper of the same name: this one asks for board n of a database, so the codes
    // come from the files and not from the test's records.
    auto code_of = [](const char* file, int n) {
        auto r = run_db(std::string("code ") + file + " " + std::to_string(n));
        return r.out.substr(0, r.out.size() - 1);
    };
    write_file("other.db", database({deals[3], deals[4]}));
    const std::string c4 = code_of("other.db", 2), c1 = code_of("own.db", 1);
    write_file("theirs.db", database({deals[1], deals[5]}));
    const std::string c6 = code_of("theirs.db", 2);

    // c1 and c6 are new, c4 is stored already and the second c6 repeats the first, so two are
    // added and two counted as stored. A repeat within one command is noticed like any other.
    auto r = run_db("add other.db " + c1 + " " + c4 + " " + c6 + " " + c6);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "added 2, already stored 2: 4 boards\n");
    auto listed = lines_of(run_db("list other.db").out);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0], "4");
    EXPECT_TRUE(read_file("other.db") == database({deals[3], deals[4], deals[0], deals[5]}));

    // The same two files merged by quorvane-db in one directory and by the game's merge in another.
    for (const char* d : {"a", "b"}) {
        // Each directory gets the same own database and the same other file, so any difference
        // afterwards comes from the merging.
        qvtest::fs::create_directory(d);
        qvtest::fs::copy_file("own.db", std::string(d) + "/quorvane.db");
        qvtest::fs::copy_file("other.db", std::string(d) + "/other.db");
    }
    auto merged = run_db("merge a/quorvane.db a/other.db");
    ASSERT_EQ(merged.status, 0) << merged.err;
    // own.db has deals 0, 1, 2 and other.db has 3, 4, 0, 5. Only deal 0 is in both, so three are
    // added and the total is 3 + 3 = 6.
    EXPECT_EQ(merged.out, "Merging ...\nCopying database\nMerging record: 4 of 4\nUpdating database\n"
                          "added 3, already stored 1: 6 boards\n");
    // The game's merge takes quorvane.db from the current directory, so the test steps into b for
    // the call and back out before it compares by relative names.
    qvtest::fs::current_path("b");
    ASSERT_EQ(qv::merge_database_file("other.db", nullptr), qv::MergeResult::merged);
    qvtest::fs::current_path("..");
    // Both the merged database and its backup must agree.
    for (const char* f : {"quorvane.db", "quorvane.db-"})
        EXPECT_TRUE(read_file(std::string("a/") + f) == read_file(std::string("b/") + f)) << f;
    EXPECT_TRUE(read_file("a/quorvane.db-") == read_file("own.db"));
    EXPECT_EQ(lines_of(run_db("list a/quorvane.db").out)[0], "6");

    // Any database may be the own one; its backup is its name with "-" after it.
    const std::string own_before = read_file("own.db");
    auto any_name = run_db("merge own.db other.db");
    ASSERT_EQ(any_name.status, 0) << any_name.err;
    EXPECT_EQ(lines_of(any_name.out).back(), "added 3, already stored 1: 6 boards");
    EXPECT_TRUE(read_file("own.db") == read_file("a/quorvane.db"));
    EXPECT_TRUE(read_file("own.db-") == own_before);
    // The backup's name follows the database given; a fixed name would have left this file here.
    EXPECT_FALSE(qvtest::fs::exists("quorvane.db-"));

    // What stops a merge is said on standard error with the file it lies in and why; nothing changes.
    qvtest::fs::create_directory("none");
    qvtest::fs::create_directory("dir.db");
    write_file("empty.db", "");
    write_file("game.sav", save_file(deals[0], deals[0]));
    const std::string before = read_file("a/quorvane.db");
    // Given a directory, merge takes quorvane.db inside it as the own database, hence the first
    // message. An empty file is refused as the other database, although add takes one as holding
    // no boards.
    const std::pair<std::string, std::string> refusals[] = {
        {"merge none other.db", "none/quorvane.db: cannot open: No such file or directory"},
        {"merge a/quorvane.db missing.db", "missing.db: cannot open: No such file or directory"},
        {"merge a/quorvane.db dir.db", "dir.db: is a directory"},
        {"merge a/quorvane.db empty.db", "empty.db: byte 0: no count: the file holds 0 bytes"},
        {"merge a/quorvane.db game.sav", "game.sav: is a save file, not a database"},
        {"merge a/quorvane.db /dev/zero", "/dev/zero: is not a regular file (a device or a pipe)"},
    };
    for (const auto& [command, error] : refusals) {
        auto refused = run_db(command);
        EXPECT_EQ(refused.status, 1) << command;
        // Nothing on standard output means that the refusal came before the first line of
        // progress.
        EXPECT_EQ(refused.out, "") << command;
        EXPECT_EQ(refused.err, "quorvane-db: " + error + "\n") << command;
        EXPECT_TRUE(read_file("a/quorvane.db") == before) << command;
    }
}

// The pairs solve prints: "(c,r,l) kind  (c,r,l) kind" a line.
std::vector<std::pair<TilePos, TilePos>> parse_pairs(const std::string& out)
{
    // A line that does not give all eight numbers empties the whole answer, so a text such as "no
    // solution" yields no pairs and the callers' tests of the size fail. The kinds are read only
    // to prove the form.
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
    // Searches outwards from a row in the middle of the tile, eleven rows up and down, and asks
    // the game's own picking what lies at each point. A tile partly covered by others still gets a
    // point that way. qv::board must match what the game shows at that moment, or the point may
    // belong to another tile.
    qv::ScreenPos o = qv::tile_screen_pos(p.col, p.row, p.layer);
    for (int y = o.y + 11, dy = 0; dy < 12; ++dy)
        for (int sign : {1, -1})
            for (int x = o.x + 2; x < o.x + 18; ++x) {
                int yy = y + sign * dy;
                // Leaves out the points from 288 on at the right, and at the left edge those in
                // the top and bottom corners.
                if (x >= 288 || (x < 17 && (yy < 17 || yy > 172))) continue;
                qv::Pick k = qv::pick_at(qv::board, qv::PLAY_SCREEN_PICKS, x, yy);
                // The script's mouse x is twice the x used for picking, while y is the same. With
                // no point found the answer is -1, -1, which the caller must test for.
                if (k.kind == qv::PICK_TILE && k.pos == p) return {2 * x, yy};
            }
    return {-1, -1};
}

// First every solution for twelve deals is replayed by the game's rules. Then the first of them is
// clicked through the real game, whose last picture and recorded board are compared with what the
// program makes of files.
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
        // 144 tiles make 72 pairs; a solution must clear them all.
        ASSERT_EQ(pairs.size(), 72u) << r.out;
        qv::record_to_board(deal_for_clock(clock), qv::board);
        // remove_pair counts this down, and the deal before has left it at 0, so it is set anew
        // for each deal.
        qv::tiles_left = 144;
        for (auto [a, b] : pairs) {
            ASSERT_NE(qv::board.at(a), NO_TILE);
            // Freedom is tested on the board as the pairs before have left it, as a tile may be
            // blocked at the start and free later. The test must therefore come before the
            // removal.
            ASSERT_FALSE(qv::is_blocked(a.col, a.row, a.layer) || qv::is_blocked(b.col, b.row, b.layer));
            ASSERT_TRUE(qv::tiles_match(qv::board.at(a), qv::board.at(b)));
            qv::remove_pair(a, b);
        }
        EXPECT_EQ(qv::tiles_left, 0);
        // Only the first solvable deal is kept for the real game; -1 means that none has been
        // found so far.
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
        // Taken off only once both points are found. The next pair's points are then looked for on
        // the board the game will have by that time.
        qv::board.at(a) = qv::board.at(b) = NO_TILE;
    }
    script += "move 400 190\nwait 50\npng won.png\nkey Esc\nkey Enter\n";
    auto game = qvtest::run_game(script);
    ASSERT_EQ(game.status, 0) << game.err;
    // A save with no live tiles makes show draw the finished board without playing it. The pointer
    // was moved aside and the script waited, so the game's picture can be the same to the byte.
    qv::BoardRecord nothing;
    nothing.fill(0xFF);
    write_file("won.sav", save_file(deal_for_clock(won_clock), nothing));
    ASSERT_EQ(run_db("show won.sav 1 -o empty.png").status, 0);
    EXPECT_TRUE(read_file("won.png") == read_file("empty.png"));
    auto recorded = lines_of(run_db("list quorvane.db").out);
    ASSERT_EQ(recorded.size(), 2u) << "the game recorded the won board";
    write_file("won.db", database({deal_for_clock(won_clock)}));
    // Compares number, digest and completeness with those of a database made here from the same
    // deal, so the game must have stored the board as dealt and not as it was left.
    EXPECT_EQ(recorded[1], lines_of(run_db("list won.db").out)[1]);
}

TEST_F(Companion, SolveSaysWhenABoardHasNoSolution)
{
    // Only two tiles are left, both 19, one on top of the other. The lower is not free until the
    // upper is gone, and the upper has no other partner, so no pair can ever be taken.
    qv::BoardRecord stacked;
    stacked.fill(0xFF);
    auto put = [&](int col, int row, int layer, int code) {
        // cell_index counts cells and each takes two bytes, low byte first: (1, 0, 0) is cell 40
        // and begins at byte 80.
        stacked[2 * qv::cell_index(col, row, layer)] = static_cast<uint8_t>(code);
        stacked[2 * qv::cell_index(col, row, layer) + 1] = 0;
    };
    put(5, 3, 0, 19);
    put(5, 3, 1, 19);
    // A deal still, its two 19s traded onto those cells, so that the stack is what its start leaves.
    qv::Board start;
    qv::record_to_board(deals[0], start);
    // For each of the two cells, brings in a 19 from elsewhere on the layout unless it holds one.
    // A 19 already at (5, 3, 0) is never taken away, or the second round would undo the first.
    // Swapping keeps the deck whole, so the starting board is still sound.
    for (TilePos at : {TilePos{5, 3, 0}, TilePos{5, 3, 1}})
        for (TilePos p : qv::layout_table)
            if (start.at(p) == 19 && !(p == TilePos{5, 3, 0}) && start.at(at) != 19) std::swap(start.at(p), start.at(at));
    qv::BoardRecord traded;
    qv::board_to_record(start, traded);
    write_file("stuck.sav", save_file(traded, stacked));
    auto r = run_db("solve stuck.sav 1");
    // That a board cannot be cleared is an answer and not a failure, so the status is 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "no solution: no order of play clears this board\n");
    EXPECT_EQ(run_db("solve stuck.sav 2").status, 2);
}

// A save file of a game played from `start` by `played`, its undo list holding every pair.
std::string save_of_game(const qv::BoardRecord& start, const std::vector<qv::SolvedPair>& played)
{
    // Plays the pairs on a board of its own, so both the live board and the undo list come from
    // the same moves. There must be at most 72 pairs, or the list would not fit its 1152 bytes.
    qv::Board b;
    qv::record_to_board(start, b);
    std::string undo;
    for (const qv::SolvedPair& p : played) {
        // Eight bytes a tile, 16 a pair, with the pair's second tile first: 72 * 16 = 1152. The
        // kind is read from the board, so this must come before the two cells are emptied.
        for (TilePos t : {p.second, p.first}) undo += word(b.at(t)) + word(t.col) + word(t.row) + word(t.layer);
        b.at(p.first) = b.at(p.second) = NO_TILE;
    }
    qv::BoardRecord live;
    qv::board_to_record(b, live);
    return bytes_of(start) + bytes_of(live) + undo + std::string(1152 - undo.size(), '\0') +
           word(static_cast<int>(played.size()));
}

// Games of one deal: ten pairs of a winning line; then a pair that loses the board; then one pair more.
TEST_F(Companion, HintGivesAPairThatKeepsTheBoardClearableOrTheMovesToUndo)
{
    // Looks for a deal that can be cleared and where, ten pairs along the solver's line, some free
    // pair would lose the game. Not every deal offers that, so it tries clock after clock.
    int clock = 700;
    qv::Board deal, b;
    std::vector<qv::SolvedPair> played;
    qv::SolvedPair losing{};
    for (bool found = false; !found; ++clock) {
        qv::record_to_board(deal_for_clock(clock), deal);
        const qv::SolveResult line = qv::solve_board(deal);
        if (line.outcome != qv::SolveOutcome::solved) continue;
        played.assign(line.pairs.begin(), line.pairs.begin() + 10);
        b = deal;
        for (const qv::SolvedPair& p : played) b.at(p.first) = b.at(p.second) = NO_TILE;
        for (auto [x, y] : qvtest::free_pairs(b, qv::game_deck())) {
            qv::Board after = b;
            after.at(x) = after.at(y) = NO_TILE;
            // Only a firm no_solution counts; an undecided board might still be clearable. Once a
            // pair is found the rest are passed over.
            if (found || qv::solve_board(after).outcome != qv::SolveOutcome::no_solution) continue;
            losing = {x, y};
            found = true;
        }
    }
    // The loop steps the clock once more after the find, so it is taken back by one to name the
    // deal that deal and b still hold.
    const qv::BoardRecord start = deal_for_clock(--clock);
    write_file("good.sav", save_of_game(start, played));
    write_file("good.tmp", bytes_of(start));
    for (const char* file : {"good.sav", "good.tmp"}) {
        // The two files ask about different boards: the save's live board is ten pairs in, while a
        // current-game file is the deal itself.
        qv::Board on = std::string(file) == "good.sav" ? b : deal;
        auto r = run_db(std::string("hint ") + file);
        ASSERT_EQ(r.status, 0) << r.err;
        auto pairs = parse_pairs(r.out);
        ASSERT_EQ(pairs.size(), 1u) << r.out;
        auto [x, y] = pairs[0];
        bool listed = false;
        // Which tile of the pair is named first does not matter, so both orders are accepted.
        for (auto [u, v] : qvtest::free_pairs(on, qv::game_deck())) listed |= (u == x && v == y) || (u == y && v == x);
        ASSERT_TRUE(listed) << file << ": " << r.out;
        on.at(x) = on.at(y) = NO_TILE;
        // Being free and matching is not enough for a hint: the board left after it must still
        // have a solution.
        EXPECT_EQ(qv::solve_board(on).outcome, qv::SolveOutcome::solved) << file;
    }
    played.push_back(losing);
    b.at(losing.first) = b.at(losing.second) = NO_TILE;
    write_file("lost.sav", save_of_game(start, played));
    // Any free pair will do, as a board already lost stays lost. lost.sav has 11 pairs and needs
    // one taken back; later.sav has 12 and needs two.
    const auto next = qvtest::free_pairs(b, qv::game_deck()).front();
    played.push_back({next.first, next.second});
    write_file("later.sav", save_of_game(start, played));

    // A deal no order of play clears, two pairs into it; the same with an undo list that took a tile
    // that was not free.
    qv::Board lost;
    int lost_clock = 700;
    // Loads the deal and then solves it inside the condition, so when the loop stops, lost and
    // lost_clock belong to each other.
    for (; qv::record_to_board(deal_for_clock(lost_clock), lost), qv::solve_board(lost).outcome != qv::SolveOutcome::no_solution;)
        ++lost_clock;
    std::vector<qv::SolvedPair> two;
    qv::Board l = lost;
    // Two moves give the save an undo list, so the answer that no undo helps comes from a game
    // with something to undo.
    for (int k = 0; k < 2; ++k) {
        const auto p = qvtest::free_pairs(l, qv::game_deck()).front();
        two.push_back({p.first, p.second});
        l.at(p.first) = l.at(p.second) = NO_TILE;
    }
    write_file("stuck.sav", save_of_game(deal_for_clock(lost_clock), two));
    write_file("stuck.tmp", bytes_of(deal_for_clock(lost_clock)));
    qv::SolvedPair blocked{};   // a matching pair, one of them blocked, that leaves the board lost
    bool found = false;
    for (TilePos x : qv::layout_table)
        for (TilePos y : qv::layout_table) {
            // Wants x in a lower layer than y and blocked on the untouched deal, so the pair
            // matches by kind but could not have been taken as a first move.
            if (found || !(x.layer < y.layer) || !qv::tiles_match(lost.at(x), lost.at(y)) ||
                !qv::is_blocked(lost, x.col, x.row, x.layer))
                continue;
            qv::Board after = lost;
            after.at(x) = after.at(y) = NO_TILE;
            found = qv::solve_board(after).outcome == qv::SolveOutcome::no_solution;
            // Set at every candidate, found or not; the search passes over the rest once one fits,
            // so the last one set is the one that counts.
            blocked = {x, y};
        }
    ASSERT_TRUE(found);
    write_file("unfree.sav", save_of_game(deal_for_clock(lost_clock), {blocked}));
    write_file("one.db", database({deals[0]}));
    struct Case {
        const char* args;
        int status;
        std::string out, err;
    };
    // The undo advice is the smallest number of moves: each file was built so that the position
    // that many pairs back is known to be clearable. The last two cases are faults of the command
    // line, so they get status 2 and the usage.
    const Case cases[] = {
        {"hint lost.sav", 0, "can no longer be cleared: undo 1 move\n", ""},
        {"hint later.sav", 0, "can no longer be cleared: undo 2 moves\n", ""},
        {"hint stuck.sav", 0, "cannot be cleared, not even from its start: no undo helps\n", ""},
        {"hint stuck.tmp", 0, "cannot be cleared as dealt (a current-game file holds no moves to undo)\n", ""},
        {"hint unfree.sav", 1, "", "quorvane-db: unfree.sav: the undo list replays no game: a pair it names was not free and matching\n"},
        {"hint one.db", 2, "", "quorvane-db: hint takes a save file or a current-game file, not a database\nUsage: quorvane-db hint FILE\n"},
        {"hint lost.sav 1", 2, "", "quorvane-db: hint takes one save file or current-game file\nUsage: quorvane-db hint FILE\n"},
    };
    for (const Case& c : cases) {
        auto r = run_db(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // solve takes the save file's live board, not its start: its line plays on from there.
    auto solved = parse_pairs(run_db("solve good.sav").out);
    // 72 pairs less the ten already played.
    EXPECT_EQ(solved.size(), 62u);
}

}  // namespace

namespace {

TEST_F(Companion, StatsSayTheRecordOfPlayAndRefuseADamagedOne)
{
    qv::PlayRecord r;
    // Seventeen starts through the game's own function, a thousand seconds apart; the other
    // figures are set afterwards, so no start can change them.
    for (int i = 0; i < 17; ++i) qv::board_started(r, 1000 * i);
    r.cleared = 12, r.run = 3, r.best_run = 5, r.fewest_seconds = 401, r.last_seconds = 500;
    qv::PlayRecordBytes b;
    qv::play_record_to_bytes(r, b);
    write_file("quorvane.rec", std::string(b.begin(), b.end()));
    const qvtest::RunResult ok = run_db("stats quorvane.rec");
    EXPECT_EQ(ok.status, 0) << ok.err;
    // 401 seconds is 6 * 60 + 41, hence 6:41. The text is compared whole, so the last time of 500
    // must not show up in it.
    EXPECT_EQ(ok.out, "boards started: 17\nboards cleared: 12\ncurrent run: 3\nbest run: 5\n"
                      "fewest seconds to clear: 401 (6:41)\nboard in play: under way\n");

    // The record less its last byte: a file of the wrong length is refused outright, not read as
    // far as it goes.
    write_file("bad.rec", std::string(b.begin(), b.end() - 1));
    const qvtest::RunResult bad = run_db("stats bad.rec");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "quorvane-db: bad.rec: no record of play, or a damaged one\n");
    // A file that is not there is status 1, like a damaged one; leaving out the file name is
    // status 2.
    EXPECT_EQ(run_db("stats missing.rec").status, 1);
    EXPECT_EQ(run_db("stats").status, 2);
}

}  // namespace
