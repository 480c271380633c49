// board_files.cpp: the game's three kinds of board file read as a whole, with what is wrong in each and where.
#include "companion/board_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <sys/stat.h>

#include "model/deal_check.h"
#include "store/durable.h"
#include "store/formats.h"

namespace qvdb {

namespace {

// Reads a whole board file into a BoardFile, telling its kind mainly by size and collecting what
// is wrong as Problems with byte offsets. read_board_file loads the bytes and hands them to
// read_save, read_near_size or read_database, which copy out records and use board_fault to name
// the first bad cell of a board that fails its check. Only a file that cannot be loaded gives
// false; damaged contents still give true, with problems filled in. The small readers of words and
// records check no bounds, so their callers must know that the bytes are there.
int16_t word_at(const std::vector<uint8_t>& bytes, size_t at) { return qv::get16(bytes.data() + at); }

qv::BoardRecord record_at(const std::vector<uint8_t>& bytes, size_t at)
{
    qv::BoardRecord r;
    std::copy(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + r.size()), r.begin());
    return r;
}

std::string cell_name(int col, int row, int layer)
{
    return "(" + std::to_string(col) + "," + std::to_string(row) + "," + std::to_string(layer) + ")";
}

// board_fault moves at to the bad cell, so the problem carries that cell's offset and not the
// board's start. record stays 0 for a save or current-game board, which makes the fault one of the
// file itself.
void note_board(BoardFile& f, const qv::BoardRecord& r, long base, bool live, const std::string& name, int record = 0)
{
    long at = base;
    std::string fault = board_fault(r, base, live, at);
    if (!fault.empty()) f.problems.push_back({at, name + ": " + fault, record});
}

void read_database(const std::vector<uint8_t>& bytes, BoardFile& f)
{
    f.kind = FileKind::database;
    if (bytes.size() < 2) {
        f.problems.push_back({0, "no count: the file holds " + counted(static_cast<long>(bytes.size()), "byte")});
        return;
    }
    f.count = qv::get_db_count(bytes.data());
    // Returns before any record is read, so a negative count leaves records empty and tail 0.
    if (f.count < 0) {
        f.problems.push_back({0, "the count " + std::to_string(f.count) + " is negative"});
        return;
    }
    // Every whole record is read, those beyond the count too: the next win or merge keeps and counts
    // them, and drops what is left of a record cut off at the end.
    const size_t whole = (bytes.size() - 2) / qv::BOARD_RECORD_SIZE;
    for (size_t k = 0; k < whole; ++k) {
        const long at = static_cast<long>(qv::DB_COUNT_SIZE + k * qv::BOARD_RECORD_SIZE);
        const int number = static_cast<int>(k) + 1;
        f.records.push_back(record_at(bytes, static_cast<size_t>(at)));
        f.complete.push_back(qv::is_complete_deal(f.records.back()));
        if (!f.complete.back())
            note_board(f, f.records.back(), at, false,
                       "record " + std::to_string(number) + (number > f.count ? " (beyond the count)" : ""), number);
    }
    // A count of 5 over two whole records gives "record 3 of 5 is cut short" at the file's end;
    // tail stays 0, as the leftover bytes belong to a counted record.
    if (f.records.size() < static_cast<size_t>(f.count)) {
        f.problems.push_back({static_cast<long>(bytes.size()), "record " + std::to_string(f.records.size() + 1) +
                                                                 " of " + std::to_string(f.count) + " is cut short"});
        return;
    }
    // Here the counted records are all present, so leftover bytes are noted in tail and are no
    // problem: 2502 bytes with a count of 2 leave a tail of 100.
    f.tail = static_cast<long>(bytes.size() - qv::DB_COUNT_SIZE - f.records.size() * qv::BOARD_RECORD_SIZE);
    if (f.records.size() > static_cast<size_t>(qv::DB_MAX_BOARDS))
        f.problems.push_back({qv::DB_MAX_SIZE, "Database full: " + counted(static_cast<long>(f.records.size()), "whole board") +
                                                   ", more than the 32767 a database holds"});
}

// A file no database can be, near in size to a save or a current-game file, is one of those gone wrong.
bool read_near_size(const std::vector<uint8_t>& bytes, BoardFile& f)
{
    const long size = static_cast<long>(bytes.size()), board = qv::BOARD_RECORD_SIZE;
    const long save = static_cast<long>(qv::SAVE_FILE_SIZE);
    // The caller has already taken the exact sizes, so only wrong sizes get here. Without the
    // leading -1 word a file is left to be read as a database; from 1200 + 3554 = 4754 bytes on,
    // it is too far from a save.
    if (size < 2 || word_at(bytes, 0) != qv::NO_TILE || size >= save + board) return false;
    // The halfway point is 2377 bytes: 2000 bytes are a current-game file 800 too long, 3000 bytes
    // a save cut short of 3554.
    f.kind = 2 * size < board + save ? FileKind::current_game : FileKind::save;
    const long want = f.kind == FileKind::save ? save : board;
    const std::string a = std::string(f.kind == FileKind::save ? "a save file" : "a current-game file");
    if (size < want)
        f.problems.push_back({size, "cut short: " + counted(size, "byte") + ", where " + a + " holds " +
                                        std::to_string(want)});
    else
        f.problems.push_back({want, "too long: " + counted(size - want, "byte") + " more than the " +
                                        std::to_string(want) + " of " + a});
    return true;
}

void read_save(const std::vector<uint8_t>& bytes, BoardFile& f)
{
    f.kind = FileKind::save;
    f.records.push_back(record_at(bytes, qv::SAVE_START_AT));
    f.complete.push_back(qv::is_complete_deal(f.records[0]));
    if (!f.complete[0]) note_board(f, f.records[0], qv::SAVE_START_AT, false, "starting board");
    f.live = record_at(bytes, qv::SAVE_LIVE_AT);
    qv::Board live;
    qv::record_to_board(f.live, live);
    const bool live_ok = qv::is_live_board(live);
    if (!live_ok) note_board(f, f.live, qv::SAVE_LIVE_AT, true, "live board");
    const long undo_at = qv::SAVE_UNDO_AT, undo_size = qv::UNDO_RECORD_SIZE;
    // The whole list is copied, used slots or not; the count that says how many are in use is
    // checked only afterwards.
    for (int k = 0; k < qv::UNDO_CAPACITY; ++k) f.undo[k] = qv::get_undo(bytes.data() + undo_at + undo_size * k);
    f.undo_count = word_at(bytes, qv::SAVE_UNDO_COUNT_AT);
    // The loop below indexes undo by this count, so a bad one ends the reading here.
    if (f.undo_count < 0 || f.undo_count > qv::UNDO_CAPACITY) {
        f.problems.push_back({static_cast<long>(qv::SAVE_UNDO_COUNT_AT), "the undo count " + std::to_string(f.undo_count) + " is outside 0..72"});
        return;
    }
    for (int k = 0; k < f.undo_count; ++k)
        if (!qv::is_undo_record(f.undo[k])) {
            f.problems.push_back({undo_at + undo_size * k, "undo record " + std::to_string(k + 1) +
                                                      " names no tile on a layout position"});
            // undo_list_fits must see only records that passed is_undo_record, so the first bad
            // one stops the checks.
            return;
        }
    if (live_ok && !qv::undo_list_fits(live, f.undo, f.undo_count))
        f.problems.push_back({undo_at, "the undo list would put pairs back over tiles of the live board"});
    qv::Board start;
    qv::record_to_board(f.records[0], start);
    if (f.complete[0] && live_ok && !qv::comes_from_start(start, live))   // as the game's restore refuses it
        f.problems.push_back({static_cast<long>(qv::SAVE_LIVE_AT),
                              "the live board is no position its starting board leaves by taking pairs"});
}

}  // namespace

const char* kind_name(FileKind kind)
{
    switch (kind) {
    case FileKind::database: return "database";
    case FileKind::save: return "save file";
    case FileKind::current_game: return "current-game file";
    }
    return "";
}

std::string counted(long n, const char* noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

namespace {

// Which kinds a board holds more or fewer of than the deck does; empty when it holds the deck's tiles.
std::string deck_fault(const qv::Board& b)
{
    std::map<int, int> have, want;
    for (qv::TileCode c : qv::builtin_deck) ++want[c];
    for (const qv::TilePos& p : qv::layout_table) ++have[b.at(p)];
    std::string out;
    for (const auto& [kind, n] : want)
        if (have[kind] != n)
            out += (out.empty() ? "" : ", ") + std::to_string(have[kind]) + " of kind " + std::to_string(kind) +
                   " where a deck has " + std::to_string(n);
    return out.empty() ? "" : "the tiles are not a deck's: " + out;
}

}  // namespace

std::string board_fault(const qv::BoardRecord& r, long base, bool live, long& offset)
{
    qv::Board b;
    qv::record_to_board(r, b);
    for (int col = 0; col < qv::COLS; ++col)
        for (int row = 0; row < qv::ROWS; ++row)
            for (int layer = 0; layer < qv::LAYERS; ++layer) {
                const qv::TileCode code = b.at(col, row, layer);
                // Set before the tests, so that an early return leaves offset on the cell it
                // names; a cell takes 2 bytes.
                offset = base + 2L * qv::cell_index(col, row, layer);
                const std::string cell = "cell " + cell_name(col, row, layer);
                if (qv::is_layout_position(col, row, layer)) {
                    // Play empties layout cells, so only a deal must have them all filled.
                    if (code == qv::NO_TILE && !live) return cell + " of the layout is empty";
                    if (code != qv::NO_TILE && !qv::is_tile_code(code))
                        return cell + " holds " + std::to_string(code) + ", which is no tile";
                } else if (code != qv::NO_TILE) {
                    return cell + " holds a tile, but the layout has no place there";
                }
            }
    // A wrong mix of tiles has no single cell to blame, so the offset goes back to the board's
    // start. A live board skips the deck count, as it may have lost pairs.
    offset = base;
    return live ? "" : deck_fault(b);
}

std::string digest(const qv::BoardRecord& r)
{
    uint32_t h = 2166136261u;
    // Xor before multiply, with the product wrapping modulo 2^32; list prints this value, so a
    // change here alters the digests users see.
    for (uint8_t b : r) h = (h ^ b) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", h);
    return text;
}

bool read_board_file(const std::string& path, BoardFile& out, std::string& error)
{
    // Regular files only, and no more than the largest database with a record beyond its count and
    // part of one: a device, a FIFO or an endless file is refused at once.
    constexpr size_t MOST = size_t{qv::DB_MAX_SIZE} + 2 * qv::BOARD_RECORD_SIZE - 1;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    qv::File in = qv::open_regular(path.c_str());
    if (!in) {
        error = errno == EINVAL ? "is not a regular file (a device or a pipe)" : std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    qv::FileBytes whole;
    if (!whole.load(in.get(), MOST)) {
        error = "cannot read it: larger than any file of the game (" + std::to_string(MOST) + " bytes at most)";
        // Failure means too large or unreadable; a size within the limit rules out the first.
        if (::fstat(::fileno(in.get()), &st) == 0 && static_cast<size_t>(st.st_size) <= MOST) error = "cannot read it";
        return false;
    }
    const std::vector<uint8_t> bytes(whole.data(), whole.data() + whole.size());
    // Until here out is untouched, so a failed read leaves the caller's value alone.
    out = BoardFile{};
    // Size decides first: a database of whole records has 2 + 1200k bytes, which is never 1200 or
    // 3554, so no intact one is taken for another kind.
    if (bytes.size() == qv::BOARD_RECORD_SIZE) {
        out.kind = FileKind::current_game;
        out.records.push_back(record_at(bytes, 0));
        out.complete.push_back(qv::is_complete_deal(out.records[0]));
        if (!out.complete[0]) note_board(out, out.records[0], 0, false, "the board");
    } else if (bytes.size() == qv::SAVE_FILE_SIZE) {
        read_save(bytes, out);
    } else if (!read_near_size(bytes, out)) {
        read_database(bytes, out);
    }
    return true;
}

}  // namespace qvdb
