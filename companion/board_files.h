// board_files.h: the game's three kinds of board file read as a whole, with what is wrong in each and where.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/rules.h"

namespace qvdb {

enum class FileKind { database, save, current_game };

struct Problem {
    long offset;        // byte offset in the file
    std::string what;
    int record = 0;     // a database record (from 1) that is no complete deal; 0 for the file itself
};

struct BoardFile {
    FileKind kind = FileKind::database;
    int16_t count = 0;                          // a database's count
    std::vector<qv::BoardRecord> records;       // a database's records present in full, also those beyond
                                                // the count; else the starting board
    std::vector<bool> complete;                 // for each record: a complete deal of the deck's tiles
    long tail = 0;                              // a database's bytes of a record cut off at its end
    qv::BoardRecord live{};                     // a save file's live board
    std::array<qv::UndoRecord, qv::UNDO_CAPACITY> undo{};
    int16_t undo_count = 0;
    std::vector<Problem> problems;              // in file order
};

// Reads the whole file; the kind follows from its size (1200 bytes, 3554 bytes, any other). A file of
// a size near one of those two that begins as they do (the empty cell (0,0,0), off the layout, is the
// word -1, which no database's count is) is that kind cut short or too long; near means nearer to it
// than to the other and within one board record of it.
// False with `error` set when it cannot be read at all.
bool read_board_file(const std::string& path, BoardFile& out, std::string& error);

const char* kind_name(FileKind kind);

// "1 board", "2 boards": a count and its noun.
std::string counted(long n, const char* noun);

// What keeps a board from being a complete deal (or, `live`, a board in play), naming the first bad
// cell and its offset from `base`; empty when there is nothing wrong.
std::string board_fault(const qv::BoardRecord& r, long base, bool live, long& offset);

// A short stable digest of a record: FNV-1a over its 1200 bytes, as 8 hex digits.
std::string digest(const qv::BoardRecord& r);

}  // namespace qvdb
