// bad_game_files_test.cpp: the database, the current-game file and a merge's other file, each
// damaged every way that matters, read by each operation that reads it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "reliability/game_boards.h"

namespace {

using qvrel::database;
using qvrel::deal;
using qvtest::read_file;
using qvtest::write_file;
namespace fs = std::filesystem;

// The game directory every case starts from: three stored boards, a fourth being played, and a
// friend's database that holds one of the three and one new board. Made on first use, after the
// model's tables are set up.
struct Files {
    // A database is a 16-bit count and then 1200 bytes a board, so this one is 2 + 3 * 1200 = 3602
    // bytes. The offsets in the cases below follow from that.
    std::string own_db = database({51, 52, 53});
    std::string playing = deal(54);
    std::string friend_db = database({53, 55});
    std::string backup = "the backup of an earlier merge";
    // What a complete recording or merge leaves: the played board 54 goes on the end, and of the
    // friend's two boards only 55 does, as 53 is stored already.
    std::string added = database({51, 52, 53, 54}), merged = database({51, 52, 53, 55});
    std::string first_only = database({54});
    // 3554 bytes: the starting board at 0, the live board at 1200, 72 undo records of 16 bytes at
    // 2400 and the undo count at 3552. The 1154 zero bytes are the list and its count, 1152 + 2.
    std::string save = deal(58) + deal(58) + std::string(1154, '\0');   // a game just begun, nothing to undo
};
// The table of cases is built before main, so it may reach these boards only from inside its
// lambdas or through functions it stores unrun. A direct call among its entries would make the
// boards too early.
const Files& files()
{
    static const Files f;
    return f;
}

// Writes into the working directory, so the caller must have entered a temporary one first. The
// backup is there to show whether an operation replaces it.
void lay_out()
{
    write_file("quorvane.db", files().own_db);
    write_file("quorvane.tmp", files().playing);
    write_file("friend.db", files().friend_db);
    write_file("quorvane.db-", files().backup);
    write_file("quorvane.sav", files().save);
}

// What an operation must answer, and what the database must hold afterwards ("" for unchanged).
struct Expect {
    std::vector<std::string> args;
    std::string answers;   // one answer, or several separated by '|'
    // A function, not a string, because the expected bytes must not be made while the table is
    // built. It is not consulted when the answer is "failed".
    std::function<std::string()> db_after = nullptr;
};

struct FileCase {
    // Becomes the test's name, so it must be unique and made of letters, digits and underscores.
    const char* name;
    const char* file;
    std::function<void()> damage;
    std::vector<Expect> expect;
    // Set where the damage is a mode of 0, which does not stop root; the operation then runs with
    // as_nobody set.
    bool deny_reading = false;
};

std::string with_count(int n, const std::string& db) { return qvrel::le16(n) + db.substr(2); }
// Works on its own copy of the record. A cell is two bytes, low byte first: 45 is stored as 2D 00,
// and -1 as FF FF, which marks an empty cell.
std::string cell_set(std::string record, int cell, int code)
{
    record[2 * cell] = static_cast<char>(code & 0xFF), record[2 * cell + 1] = static_cast<char>((code >> 8) & 0xFF);
    return record;
}
// Finds the first cell with a tile, or the first empty one when tile is false. The callers use the
// result as an index without a check for -1, so the board given must have a cell of the kind asked
// for.
int first_cell_with(const std::string& record, bool tile)
{
    for (int i = 0; i < 600; ++i)
        if ((record[2 * i] != '\xff' || record[2 * i + 1] != '\xff') == tile) return i;
    return -1;
}
void directory_at(const char* name)
{
    // The file has to go first, as create_directory does not replace it. The file put inside keeps
    // a plain remove from clearing the directory away.
    fs::remove(name);
    fs::create_directory(name);
    write_file(std::string(name) + "/keep", "the player's");
}

// These must stay above the table, which copies them while it is built: objects at namespace scope
// are set up in the order they are defined.
const std::vector<std::string> restore{"restore"}, save_game{"save"};
const std::vector<std::string> count{"count"}, read0{"read", "0"}, read2{"read", "2"}, read3{"read", "3"},
    record{"record"}, merge{"merge", "friend.db"};
std::string added() { return files().added; }
std::string merged() { return files().merged; }
std::string first_only() { return files().first_only; }
const std::string& own_db() { return files().own_db; }
const std::string& playing() { return files().playing; }
const std::string& friend_db() { return files().friend_db; }
const std::string& save() { return files().save; }
// The save file with the 16-bit word at `at` set to v.
std::string save_with(size_t at, int v) { return save().substr(0, at) + qvrel::le16(v) + save().substr(at + 2); }
// The undo count and one undo record: the pair removed first names a cell of the start board.
std::string save_with_undo(int n, int code)
{
    std::string s = save_with(3552, n);
    const int fields[8] = {code, 0, 3, 0, code, 14, 3, 0};   // the second tile, then the first: code, col, row, layer
    // Each pass replaces two bytes with two, so the file keeps its length and a refusal cannot
    // come from its size.
    for (int i = 0; i < 8; ++i) s.replace(2400 + 2 * i, 2, qvrel::le16(fields[i]));
    return s;
}
std::string bad_own_db()
{
    // Board 51 is the first record, bytes 2 to 1201; one of its tiles becomes 45, while the count
    // and the two later boards stay. A recording must carry these damaged bytes over as they are.
    const std::string d = deal(51);
    return own_db().substr(0, 2) + cell_set(d, first_cell_with(d, true), 45) + own_db().substr(1202);
}

const std::vector<FileCase> cases = {
    // The database, read by the count, the record reader, a merge and a recording.
    {"DatabaseMissing", "quorvane.db", [] { fs::remove("quorvane.db"); },
     {{count, "0"}, {read0, "cannot_open"}, {merge, "cannot_open_own"}, {record, "added", first_only}}},
    {"DatabaseEmpty", "quorvane.db", [] { write_file("quorvane.db", ""); },
     {{count, "0"}, {read0, "read_error"}, {merge, "read_error"}, {record, "added", first_only}}},
    {"DatabaseOfOneByte", "quorvane.db", [] { write_file("quorvane.db", "\x03"); },
     {{count, "0"}, {read0, "read_error"}, {merge, "read_error"}, {record, "added", first_only}}},
    {"DatabaseCutInsideARecord", "quorvane.db", [] { write_file("quorvane.db", own_db().substr(0, 2 + 2400 + 600)); },
     {{count, "3"}, {read0, "ok"}, {read2, "read_error"}, {merge, "read_error"}, {record, "failed"}}},
    {"DatabaseWithATailBeyondItsCount", "quorvane.db",
     [] { write_file("quorvane.db", own_db() + deal(56).substr(0, 700)); },
     {{count, "3"}, {read2, "ok"}, {read3, "read_error"}, {merge, "merged", merged}, {record, "added", added}}},
    {"DatabaseWithANegativeCount", "quorvane.db", [] { write_file("quorvane.db", with_count(-3, own_db())); },
     {{count, "-3"}, {read0, "ok"}, {merge, "read_error"}, {record, "failed"}}},
    {"DatabaseCountingMoreThanItHolds", "quorvane.db", [] { write_file("quorvane.db", with_count(32767, own_db())); },
     {{count, "32767"}, {read2, "ok"}, {read3, "read_error"}, {merge, "read_error"}, {record, "failed"}}},
    {"DatabaseRecordThatIsNoDeal", "quorvane.db",
     [] { write_file("quorvane.db", bad_own_db()); },
     // A counted record that no deal makes is damage a win does not write over.
     {{count, "3"}, {read0, "read_error"}, {read2, "ok"}, {merge, "read_error"}, {record, "failed"}}},
    {"DatabaseIsADirectory", "quorvane.db", [] { directory_at("quorvane.db"); },
     {{count, "0"}, {read0, "read_error|cannot_open"}, {merge, "read_error|cannot_open_own"}, {record, "failed"}}},
    {"DatabaseNotReadable", "quorvane.db", [] { chmod("quorvane.db", 0); },
     {{count, "0"}, {read0, "cannot_open"}, {merge, "cannot_open_own"}, {record, "failed"}},
     true},

    // The current-game file, read by a recording.
    {"CurrentGameMissing", "quorvane.tmp", [] { fs::remove("quorvane.tmp"); },
     {{record, "failed"}, {save_game, "failed"}}},
    {"CurrentGameEmpty", "quorvane.tmp", [] { write_file("quorvane.tmp", ""); },
     {{record, "failed"}, {save_game, "failed"}}},
    {"CurrentGameCutShort", "quorvane.tmp", [] { write_file("quorvane.tmp", playing().substr(0, 1199)); },
     {{record, "failed"}, {save_game, "failed"}}},
    {"CurrentGameLongerThanARecord", "quorvane.tmp", [] { write_file("quorvane.tmp", playing() + "x"); },
     {{record, "added|failed", added}}},
    {"CurrentGameTileCodeOutOfRange", "quorvane.tmp",
     [] { write_file("quorvane.tmp", cell_set(playing(), first_cell_with(playing(), true), 45)); },
     {{record, "failed"}, {save_game, "failed"}}},
    {"CurrentGameTileOffTheLayout", "quorvane.tmp",
     [] { write_file("quorvane.tmp", cell_set(playing(), first_cell_with(playing(), false), 3)); },
     {{record, "failed"}, {save_game, "failed"}}},
    {"CurrentGameTileMissing", "quorvane.tmp",
     [] { write_file("quorvane.tmp", cell_set(playing(), first_cell_with(playing(), true), -1)); },
     {{record, "failed"}, {save_game, "failed"}}},
    {"CurrentGameIsADirectory", "quorvane.tmp", [] { directory_at("quorvane.tmp"); },
     {{record, "failed"}, {save_game, "failed"}}},
    {"CurrentGameNotReadable", "quorvane.tmp", [] { chmod("quorvane.tmp", 0); },
     {{record, "failed"}, {save_game, "failed"}}, true},

    // The save file, read by a restore: every refusal leaves the game and the current-game file.
    {"SaveMissing", "quorvane.sav", [] { fs::remove("quorvane.sav"); }, {{restore, "failed"}}},
    {"SaveEmpty", "quorvane.sav", [] { write_file("quorvane.sav", ""); }, {{restore, "failed"}}},
    {"SaveCutInsideTheStartingBoard", "quorvane.sav", [] { write_file("quorvane.sav", save().substr(0, 600)); },
     {{restore, "failed"}}},
    {"SaveCutInsideTheLiveBoard", "quorvane.sav", [] { write_file("quorvane.sav", save().substr(0, 1800)); },
     {{restore, "failed"}}},
    {"SaveCutInsideTheUndoList", "quorvane.sav", [] { write_file("quorvane.sav", save().substr(0, 3000)); },
     {{restore, "failed"}}},
    {"SaveCutInsideTheUndoCount", "quorvane.sav", [] { write_file("quorvane.sav", save().substr(0, 3553)); },
     {{restore, "failed"}}},
    {"SaveLongerThanASave", "quorvane.sav", [] { write_file("quorvane.sav", save() + "x"); }, {{restore, "failed"}}},
    {"SaveUndoCountNegative", "quorvane.sav", [] { write_file("quorvane.sav", save_with(3552, -1)); },
     {{restore, "failed"}}},
    {"SaveUndoCountPastTheList", "quorvane.sav", [] { write_file("quorvane.sav", save_with(3552, 73)); },
     {{restore, "failed"}}},
    {"SaveUndoRecordWithNoTileCode", "quorvane.sav", [] { write_file("quorvane.sav", save_with_undo(1, 45)); },
     {{restore, "failed"}}},
    {"SaveStartingBoardNoDeal", "quorvane.sav",
     [] { write_file("quorvane.sav", save_with(2 * first_cell_with(deal(58), true), -1)); }, {{restore, "failed"}}},
    {"SaveLiveTileOffTheLayout", "quorvane.sav",
     [] { write_file("quorvane.sav", save_with(1200 + 2 * first_cell_with(deal(58), false), 5)); },
     {{restore, "failed"}}},
    {"SaveLiveTileCodeOutOfRange", "quorvane.sav",
     [] { write_file("quorvane.sav", save_with(1200 + 2 * first_cell_with(deal(58), true), 45)); },
     {{restore, "failed"}}},
    {"SaveIsADirectory", "quorvane.sav", [] { directory_at("quorvane.sav"); }, {{restore, "failed"}}},
    {"SaveNotReadable", "quorvane.sav", [] { chmod("quorvane.sav", 0); }, {{restore, "failed"}}, true},

    // The other file of a merge.
    {"OtherFileMissing", "friend.db", [] { fs::remove("friend.db"); }, {{merge, "cannot_open_other"}}},
    {"OtherFileEmpty", "friend.db", [] { write_file("friend.db", ""); }, {{merge, "read_error"}}},
    {"OtherFileOfOneByte", "friend.db", [] { write_file("friend.db", "\x02"); }, {{merge, "read_error"}}},
    {"OtherFileCutInsideARecord", "friend.db", [] { write_file("friend.db", friend_db().substr(0, 1202 + 1199)); },
     {{merge, "read_error"}}},
    // Its complete records beyond the count are taken, as the own database's are.
    {"OtherFileLongerThanItsCount", "friend.db", [] { write_file("friend.db", friend_db() + deal(57)); },
     {{merge, "merged", [] { return database({51, 52, 53, 55, 57}); }}}},
    {"OtherFileWithANegativeCount", "friend.db", [] { write_file("friend.db", with_count(-2, friend_db())); },
     {{merge, "read_error"}}},
    {"OtherFileCountingMoreThanItHolds", "friend.db", [] { write_file("friend.db", with_count(32767, friend_db())); },
     {{merge, "read_error"}}},
    {"OtherFileRecordThatIsNoDeal", "friend.db",
     [] {
         const std::string d = deal(55);
         write_file("friend.db", friend_db().substr(0, 1202) + cell_set(d, first_cell_with(d, false), 7));
     },
     {{merge, "read_error"}}},
    {"OtherFileIsADirectory", "friend.db", [] { directory_at("friend.db"); },
     {{merge, "read_error|cannot_open_other"}}},
    {"OtherFileNotReadable", "friend.db", [] { chmod("friend.db", 0); }, {{merge, "cannot_open_other"}}, true},
};

// Compares whole alternatives, not parts. For "read_error|cannot_open" the first bar is at 10, so
// characters 0 to 9 are tried and then those from 11 on. At the last one find gives npos, and the
// huge length runs to the end of the string.
bool one_of(const std::string& answer, const std::string& allowed)
{
    size_t at = 0;
    for (;;) {
        size_t bar = allowed.find('|', at);
        if (answer == allowed.substr(at, bar - at)) return true;
        if (bar == std::string::npos) return false;
        at = bar + 1;
    }
}

class BadGameFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(BadGameFile, EachReaderRefusesItAsDocumentedAndNothingElseChanges)
{
    const FileCase& c = GetParam();
    qvrel::Faults faults;
    if (c.deny_reading) {
        qvtest::TempDir probe;   // the check opens the directory it runs in to everyone
        std::string why;
        if (!qvrel::can_deny_reading(why)) GTEST_SKIP() << why;
        faults.as_nobody = true;
    }
    for (const Expect& e : c.expect) {
        SCOPED_TRACE("file_op " + e.args[0]);
        // Declared inside the loop so that each operation gets its own directory: a merge that
        // rewrites the database must not alter what the recording after it reads.
        qvtest::TempDir dir;
        lay_out();
        c.damage();
        // Taken after the damage, so the damaged bytes are the state that has to be kept.
        const auto before = qvrel::snapshot();
        const auto r = qvrel::file_op(e.args, faults);
        ASSERT_EQ(r.signal, 0) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(r.out.empty());
        const std::string answer = r.out.substr(0, r.out.size() - 1);
        EXPECT_TRUE(one_of(answer, e.answers)) << "answered " << answer << ", not " << e.answers;

        // The database is as expected; everything else is as it was, the damaged file too. A merge
        // that stops may leave its scratch file; a complete one keeps the old database as the backup.
        std::vector<std::string> may_change{"pelmaret.ndb"};
        // For "added|failed" both ends are allowed, but not a mix: after "failed" the database is
        // not added to may_change and must have its old bytes.
        if (e.db_after && answer != "failed") {
            EXPECT_TRUE(read_file("quorvane.db") == e.db_after()) << "quorvane.db is not what " << answer << " leaves";
            may_change.push_back("quorvane.db");
            // The backup must equal the database as the merge found it, damage included: with the
            // 700-byte tail that is 4302 bytes, not 3602.
            if (answer == "merged") {
                EXPECT_TRUE(read_file("quorvane.db-") == before.at("quorvane.db"))
                    << "the backup is not the old database";
                may_change.push_back("quorvane.db-");
            }
        }
        // Any file that differs and is not in may_change fails the test, so an operation with no
        // db_after, such as a count or a read, has to leave the database alone too.
        EXPECT_EQ(qvrel::changed(before, qvrel::snapshot(), may_change), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(AllGameFiles, BadGameFile, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

}  // namespace
