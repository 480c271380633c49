// formats.h: the game's files byte by byte: where each part lies, how long it is, and the
// little-endian words they are made of. Readers and writers of the game, the companion and the
// tests take their offsets from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/board.h"
#include "model/rules.h"

namespace qv {

// ---- Words: 16 bits, little-endian ----------------------------------------------------------------
constexpr int16_t get16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }
constexpr void put16(uint8_t* p, int16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// ---- The current-game file: one board record --------------------------------------------------------
constexpr std::size_t CURRENT_GAME_SIZE = BOARD_RECORD_SIZE;

// ---- The save file: starting board, live board, the undo list, the undo count ------------------------
constexpr std::size_t SAVE_START_AT = 0;
constexpr std::size_t SAVE_LIVE_AT = BOARD_RECORD_SIZE;
constexpr std::size_t SAVE_UNDO_AT = 2 * BOARD_RECORD_SIZE;
constexpr std::size_t UNDO_RECORD_SIZE = 16;   // eight words: the second tile's code and place, then the first's
constexpr std::size_t SAVE_UNDO_COUNT_AT = SAVE_UNDO_AT + UNDO_CAPACITY * UNDO_RECORD_SIZE;
constexpr std::size_t SAVE_FILE_SIZE = SAVE_UNDO_COUNT_AT + 2;
static_assert(SAVE_FILE_SIZE == 3554);

constexpr void put_undo(uint8_t* p, const UndoRecord& r)
{
    const int16_t fields[8] = {r.second_code, r.second_col, r.second_row, r.second_layer,
                               r.first_code,  r.first_col,  r.first_row,  r.first_layer};
    for (int i = 0; i < 8; ++i) put16(p + 2 * i, fields[i]);
}

constexpr UndoRecord get_undo(const uint8_t* p)
{
    auto f = [p](int i) { return get16(p + 2 * i); };
    return {f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)};
}

// ---- The database: a signed count word, then the records ----------------------------------------------
constexpr std::size_t DB_COUNT_SIZE = 2;
constexpr int16_t DB_MAX_BOARDS = 32767;

// Where record n starts: 2 + 1200 × n in 32 bits, from n taken as signed.
constexpr int32_t db_record_offset(int16_t n) { return int32_t{DB_COUNT_SIZE} + int32_t{BOARD_RECORD_SIZE} * n; }

// The largest database there can be; a reader takes no more than this of any file.
constexpr int32_t DB_MAX_SIZE = db_record_offset(DB_MAX_BOARDS);

// The count at the head of a database: the one place it is encoded.
constexpr void put_db_count(uint8_t* p, int16_t n) { put16(p, n); }
constexpr int16_t get_db_count(const uint8_t* p) { return get16(p); }

// ---- The settings file, where the machine keeps settings: two flag words, each 0 or 1 ----------------
constexpr std::size_t SETTINGS_UNDO_AT = 0;
constexpr std::size_t SETTINGS_HARD_AT = 2;
constexpr std::size_t SETTINGS_FILE_SIZE = 4;

// ---- The record of play, where the machine watches the game -----------------------------------------
// "QVPR", a version word, six 32-bit counts (started, cleared, run, best run, fewest seconds, last
// seconds), the board's start in 64 bits, its open flag in a byte, then a CRC-32 of all before it.
constexpr uint8_t PLAY_RECORD_MARK[4] = {'Q', 'V', 'P', 'R'};
constexpr uint16_t PLAY_RECORD_VERSION = 1;
constexpr std::size_t PLAY_RECORD_VERSION_AT = 4;
constexpr std::size_t PLAY_RECORD_COUNTS_AT = 6;
constexpr std::size_t PLAY_RECORD_STARTED_AT = PLAY_RECORD_COUNTS_AT + 6 * 4;
constexpr std::size_t PLAY_RECORD_OPEN_AT = PLAY_RECORD_STARTED_AT + 8;
constexpr std::size_t PLAY_RECORD_CRC_AT = PLAY_RECORD_OPEN_AT + 1;
constexpr std::size_t PLAY_RECORD_SIZE = PLAY_RECORD_CRC_AT + 4;
static_assert(PLAY_RECORD_SIZE == 43);

}  // namespace qv
