// game_files_test.cpp: the save file's bytes, restoring from it, and every way a save file is refused with nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "model/board.h"
#include "model/rules.h"
#include "store/db_fixture.h"
#include "store/game_files.h"
#include "support/test_support.h"

namespace {

using dbtest::record_bytes;
using qvtest::read_file;
using qvtest::write_file;

// Saves a game, restores it, and feeds the restore damaged save files. The save is the starting
// board and the live board, 1200 bytes each, then 72 undo records of 16 bytes and a two-byte undo
// count at offset 3552, 3554 bytes in all. The helpers here build those bytes independently of the
// save code, so a test can compare whole files. GameFiles sets up a game with one pair taken, and
// its State snapshots show whether a restore changed the game or left it alone.
std::string le16(int v) { return dbtest::count_bytes(v); }

// Eight values of two bytes, the second tile ahead of the first, each as code, column, row and
// layer. The order is the file's, and undo_field below counts its fields in it.
std::string undo_bytes(const qv::UndoRecord& r)
{
    std::string s;
    for (int v : {r.second_code, r.second_col, r.second_row, r.second_layer, r.first_code, r.first_col, r.first_row,
                  r.first_layer})
        s += le16(v);
    return s;
}

// A game in play begun from `r`: its starting board, and the current-game file beside it.
void begin_from(const qv::BoardRecord& r)
{
    // The starting board exists twice, in memory and in the current-game file. A save takes the
    // one in memory, and a restore must bring back both.
    qv::starting_board = r;
    write_file(qv::CURRENT_GAME_FILE, record_bytes(r));
}

struct GameFiles : ::testing::Test {
    qvtest::TempDir dir;
    // Two deals, so that a restored game cannot be mistaken for the one it replaced.
    qv::BoardRecord start = dbtest::deal_record(31), other_start = dbtest::deal_record(32);

    // A game on the board dealt from `start` with the two tiles of the first free matching pair taken.
    void SetUp() override
    {
        qv::record_to_board(start, qv::board);
        begin_from(start);
        // Values that no valid record has, in all places of the list. The pair taken below
        // overwrites record 0; the others stay behind the count, where they must be saved but not
        // checked.
        qv::undo_list.fill({-1, 99, 99, 99, 200, 7, 7, 7});   // left over; saved as it lies
        qv::undo_count = 0;
        qv::tiles_left = 144;
        take_a_pair();
        qv::selected_code = qv::NO_TILE;
    }

    // Takes one pair and returns, going through the layout in table order, so the same board gives
    // the same move. If no free pair matches, the board stays as it is.
    static void take_a_pair()
    {
        for (qv::TilePos p : qv::layout_table)
            for (qv::TilePos q : qv::layout_table) {
                if (p == q || qv::board.at(p) == qv::NO_TILE || qv::board.at(q) == qv::NO_TILE) continue;
                // Both tiles must be free, so the pair is one that a player could take.
                if (qv::is_blocked(p.col, p.row, p.layer) || qv::is_blocked(q.col, q.row, q.layer)) continue;
                if (!qv::tiles_match(qv::board.at(p), qv::board.at(q))) continue;
                qv::remove_pair(p, q);
                return;
            }
    }

    // The board in play as a record, with the taken tiles as empty cells.
    static std::string live_bytes()
    {
        qv::BoardRecord r;
        qv::board_to_record(qv::board, r);
        return record_bytes(r);
    }

    // What a save of the present game must hold.
    std::string expected_save(const qv::BoardRecord& first) const
    {
        std::string s = record_bytes(first) + live_bytes();
        // Goes through the whole list and not just up to the count, because the left-over records
        // are part of the file too.
        for (const qv::UndoRecord& r : qv::undo_list) s += undo_bytes(r);
        return s + le16(qv::undo_count);
    }

    // What a restore replaces, gathered in one value, so that a single comparison shows whether a
    // refused one left the game alone. The undo list is held as its file bytes, left-over records
    // included.
    struct State {
        std::array<qv::TileCode, qv::CELL_COUNT> cells;
        std::string undo, current;
        int16_t count, left;
        qv::TileCode selected;
        bool operator==(const State&) const = default;
    };
    static State state()
    {
        std::string undo;
        for (const qv::UndoRecord& r : qv::undo_list) undo += undo_bytes(r);
        return {qv::board.cells, undo, read_file(qv::CURRENT_GAME_FILE), qv::undo_count, qv::tiles_left,
                qv::selected_code};
    }
};

TEST_F(GameFiles, SaveThenRestoreBringsTheGameBack)
{
    // The pair taken in SetUp. The next one makes two moves, so 140 tiles are left.
    ASSERT_EQ(qv::undo_count, 1);
    take_a_pair();
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    const std::string saved = read_file(qv::SAVE_FILE);
    EXPECT_EQ(saved.size(), qv::SAVE_FILE_SIZE);
    EXPECT_TRUE(saved == expected_save(start));
    EXPECT_FALSE(qvtest::fs::exists("quorvane.sav.new"));
    const State at_save = state();

    // Play on in another game, with a tile marked.
    take_a_pair();
    take_a_pair();
    // Both copies of the starting board now belong to another deal, so the restore has to replace
    // the one in memory as well as the file.
    begin_from(other_start);
    qv::selected_code = 3;
    // A wrong number on purpose: the save holds no tile counter, so the restore must work it out
    // from the 140 cells still filled.
    qv::tiles_left = 99;

    ASSERT_EQ(qv::restore_game_file(), qv::IoResult::ok);
    State now = state();
    EXPECT_TRUE(now.cells == at_save.cells);
    EXPECT_EQ(now.undo, at_save.undo);
    EXPECT_EQ(now.count, 2);
    EXPECT_EQ(now.left, 140) << "counted from the cells";
    EXPECT_EQ(now.selected, qv::NO_TILE);
    EXPECT_EQ(now.current, record_bytes(start));
    EXPECT_FALSE(qvtest::fs::exists("quorvane.tmp.new"));

    // Saving again stores the restored starting board first.
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    // Equal bytes show that the starting board in memory came back too, since the save takes its
    // first 1200 bytes from there.
    EXPECT_TRUE(read_file(qv::SAVE_FILE) == saved);
}

TEST_F(GameFiles, ASaveAfterTheWinRestoresTheEmptyBoard)
{
    // Every pair of the deal taken, as the undo list of a won game holds them.
    qv::Board dealt;
    qv::record_to_board(start, dealt);
    // Pair k takes layout places 2k and 2k + 1, so the last, k = 71, takes 142 and 143. Together
    // the 72 records name each of the 144 cells once, and the restore accepts no record that puts
    // a tile on a cell already filled.
    for (std::size_t k = 0; k < qv::UNDO_CAPACITY; ++k) {
        const qv::TilePos a = qv::layout_table[2 * k], b = qv::layout_table[2 * k + 1];
        qv::undo_list[k] = {dealt.at(b), b.col, b.row, b.layer, dealt.at(a), a.col, a.row, a.layer};
    }
    qv::board.cells.fill(qv::NO_TILE);
    qv::undo_count = 72;
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    // The whole deal and a count of 0 go back first, so the empty board and the 72 moves can only
    // come from the file.
    qv::record_to_board(start, qv::board);
    qv::undo_count = 0;
    ASSERT_EQ(qv::restore_game_file(), qv::IoResult::ok);
    EXPECT_EQ(qv::tiles_left, 0);
    EXPECT_EQ(qv::undo_count, 72);
    EXPECT_TRUE(std::all_of(qv::board.cells.begin(), qv::board.cells.end(),
                            [](qv::TileCode c) { return c == qv::NO_TILE; }));
}

TEST_F(GameFiles, SavingTwiceKeepsTheSecondGame)
{
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    // Two more pairs change the live board, the undo list and the count, so bytes left from the
    // first save would show.
    take_a_pair();
    take_a_pair();
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    EXPECT_TRUE(read_file(qv::SAVE_FILE) == expected_save(start));
}

// The starting board saved is the game's own, whatever stands in the current-game file; with no
// whole starting board there is no save.
TEST_F(GameFiles, ASaveStoresTheGamesStartingBoardNeverTheFiles)
{
    take_a_pair();
    // No file, one a byte short, a board with pairs already gone, and another whole deal. The last
    // is the hardest to notice, since it is valid in itself.
    const std::string files[] = {"-", record_bytes(start).substr(0, 1199), live_bytes(), record_bytes(other_start)};
    for (const std::string& current : files) {
        std::remove(qv::CURRENT_GAME_FILE);
        if (current != "-") write_file(qv::CURRENT_GAME_FILE, current);
        EXPECT_EQ(qv::save_game_file(), qv::IoResult::ok) << current.size();
        EXPECT_TRUE(read_file(qv::SAVE_FILE) == expected_save(start)) << current.size();
    }
    const std::string earlier = read_file(qv::SAVE_FILE);
    qv::BoardRecord live;
    qv::board_to_record(qv::board, live);
    // A record of zeros and a board with four tiles gone: neither is a whole deal, so the save
    // must fail and the earlier file must stay.
    for (const qv::BoardRecord& no_deal : {qv::BoardRecord{}, live}) {
        qv::starting_board = no_deal;
        EXPECT_EQ(qv::save_game_file(), qv::IoResult::failed);
        EXPECT_TRUE(read_file(qv::SAVE_FILE) == earlier);
    }
}

TEST_F(GameFiles, RestoreWithoutASaveChangesNothing)
{
    // The temporary directory holds no save yet, as SetUp writes only the current-game file.
    const State before = state();
    EXPECT_EQ(qv::restore_game_file(), qv::IoResult::failed);
    EXPECT_TRUE(state() == before);
}

// Each way a save file fails its check; the game and the current-game file stay as they were.
TEST_F(GameFiles, RestoreRefusesAFileThatFailsItsCheck)
{
    ASSERT_EQ(qv::save_game_file(), qv::IoResult::ok);
    const std::string good = read_file(qv::SAVE_FILE);
    // Byte offset of a cell, where board 0 is the starting board and board 1 the live one, 1200
    // bytes further on.
    auto cell = [](int board, int col, int row, int layer) { return board * 1200 + 2 * qv::cell_index(col, row, layer); };
    auto set16 = [](std::string& s, std::size_t at, int v) { s.replace(at, 2, le16(v)); };
    // Fields 0 to 3 are the second tile's code, column, row and layer, and 4 to 7 the first
    // tile's. Field 5 of record 0 is at 2400 + 10 = 2410, and record 1 begins at 2416.
    auto undo_field = [](int k, int field) { return static_cast<std::size_t>(2400 + 16 * k + 2 * field); };
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
        bool passes;
    };
    // Three rows pass. The untouched file shows that the others fail for their change alone; an
    // empty live board is what a won game leaves; and a bad record 1 lies beyond the undo count of
    // 1, so it is not looked at.
    const Case cases[] = {
        {"as saved", [](std::string&) {}, true},
        {"one byte short", [](std::string& s) { s.pop_back(); }, false},
        {"one byte more", [](std::string& s) { s.push_back('\0'); }, false},
        {"empty", [](std::string& s) { s.clear(); }, false},
        {"the starting board short of a tile", [&](std::string& s) { set16(s, cell(0, 6, 3, 4), -1); }, false},
        {"the starting board with a tile off the layout", [&](std::string& s) { set16(s, cell(0, 0, 0, 0), 3); },
         false},
        {"the starting board with code 45", [&](std::string& s) { set16(s, cell(0, 6, 3, 4), 45); }, false},
        {"the live board with a tile off the layout", [&](std::string& s) { set16(s, cell(1, 14, 7, 4), 3); },
         false},
        {"the live board with code 45", [&](std::string& s) { set16(s, cell(1, 6, 3, 4), 45); }, false},
        {"the live board with code -2", [&](std::string& s) { set16(s, cell(1, 6, 3, 4), -2); }, false},
        {"the live board empty", [&](std::string& s) { s.replace(1200, 1200, 1200, '\xFF'); }, true},
        // A win would record the starting board: the live one must be what it leaves.
        {"the live board another deal's", [&](std::string& s) { s.replace(1200, 1200, record_bytes(other_start)); },
         false},
        {"one tile more gone from the live board",
         [&](std::string& s) {
             // Empties the first cell still filled. That leaves 141 tiles, an odd number, which
             // taking pairs from 144 can never give.
             for (qv::TilePos p : qv::layout_table)
                 if (s.compare(cell(1, p.col, p.row, p.layer), 2, le16(-1)) != 0) return set16(s, cell(1, p.col, p.row, p.layer), -1);
         },
         false},
        {"undo count -1", [&](std::string& s) { set16(s, 3552, -1); }, false},
        {"undo count 73", [&](std::string& s) { set16(s, 3552, 73); }, false},
        {"undo count 72 over left-over records", [&](std::string& s) { set16(s, 3552, 72); }, false},
        {"an undo code of 45", [&](std::string& s) { set16(s, undo_field(0, 0), 45); }, false},
        {"an undo position off the layout",
         [&](std::string& s) { set16(s, undo_field(0, 5), 0), set16(s, undo_field(0, 6), 0); }, false},
        {"an undo layer of 5", [&](std::string& s) { set16(s, undo_field(0, 7), 5); }, false},
        {"a bad record at the count", [&](std::string& s) { set16(s, undo_field(1, 0), 45); }, true},
        // Undone, these would cover tiles still on the board: a counter that runs past 144 and a game
        // that never ends in a win.
        {"an undo record naming a tile still on the board",
         [&](std::string& s) {
             // Finds the first cell still filled and writes its place into record 0 as the first
             // tile's, leaving the code alone. The place is on the layout, so only a comparison
             // with the live board can refuse it.
             for (qv::TilePos p : qv::layout_table)
                 if (s.compare(cell(1, p.col, p.row, p.layer), 2, le16(-1)) != 0) {
                     set16(s, undo_field(0, 5), p.col), set16(s, undo_field(0, 6), p.row);
                     set16(s, undo_field(0, 7), p.layer);
                     return;
                 }
         },
         false},
        {"an undo record naming one cell twice",
         [&](std::string& s) { s.replace(undo_field(0, 5), 6, s.substr(undo_field(0, 1), 6)); }, false},
    };
    for (const Case& c : cases) {
        // Each row damages its own copy, so the changes do not add up.
        std::string bytes = good;
        c.change(bytes);
        write_file(qv::SAVE_FILE, bytes);
        // A different game is in play before each restore: a refusal must leave it whole, and a
        // restore that passes must visibly replace it.
        qv::record_to_board(other_start, qv::board);
        begin_from(other_start);
        qv::undo_count = 0;
        qv::tiles_left = 144;
        qv::selected_code = 4;
        const State before = state();
        EXPECT_EQ(qv::restore_game_file(), c.passes ? qv::IoResult::ok : qv::IoResult::failed) << c.what;
        if (c.passes) {
            // The file held the other deal just before, so finding this one shows that the restore
            // wrote it.
            EXPECT_EQ(read_file(qv::CURRENT_GAME_FILE), record_bytes(start)) << c.what;
        } else {
            EXPECT_TRUE(state() == before) << c.what;
        }
        // Passed or refused, the save file is only read, so the player still has it afterwards.
        EXPECT_TRUE(read_file(qv::SAVE_FILE) == bytes) << c.what;
    }
}

}  // namespace
