// game_files.cpp: the current-game file, the save file and restoring from it.
#include "store/game_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "model/board.h"
#include "model/deal_check.h"
#include "model/rules.h"
#include "store/durable.h"

namespace qv {

namespace {

constexpr std::size_t RECORD = BOARD_RECORD_SIZE;
constexpr std::size_t LIVE_AT = RECORD, UNDO_AT = 2 * RECORD, UNDO_SIZE = 16;
constexpr std::size_t COUNT_AT = UNDO_AT + UNDO_CAPACITY * UNDO_SIZE;
static_assert(COUNT_AT + 2 == SAVE_FILE_SIZE);

void put16(uint8_t* p, int16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int16_t get16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

void put_undo(uint8_t* p, const UndoRecord& r)
{
    const int16_t fields[8] = {r.second_code, r.second_col, r.second_row, r.second_layer,
                               r.first_code,  r.first_col,  r.first_row,  r.first_layer};
    for (int i = 0; i < 8; ++i) put16(p + 2 * i, fields[i]);
}

UndoRecord get_undo(const uint8_t* p)
{
    auto f = [p](int i) { return get16(p + 2 * i); };
    return {f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)};
}

// Exactly the save file's length; a longer file is no save of ours either.
bool read_save_bytes(const char* path, SaveBytes& out)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::size_t got = std::fread(out.data(), 1, out.size(), f);
    const bool exact = got == out.size() && std::fgetc(f) == EOF && !std::ferror(f);
    std::fclose(f);
    return exact;
}

}  // namespace

void write_current_game()
{
    std::FILE* f = std::fopen(CURRENT_GAME_FILE, "wb");
    if (!f) return;   // the deal stands; nothing else changes
    BoardRecord record;
    board_to_record(board, record);
    std::fwrite(record.data(), 1, record.size(), f);
    std::fclose(f);
}

bool read_current_game(BoardRecord& out)
{
    std::FILE* f = std::fopen(CURRENT_GAME_FILE, "rb");
    if (!f) return false;
    const bool whole = std::fread(out.data(), 1, RECORD, f) == RECORD;
    std::fclose(f);
    return whole && is_complete_deal(out);
}

bool game_to_save_bytes(SaveBytes& bytes)
{
    // A save that could never be restored is refused now, not found out later.
    if (!read_current_game(record_buffer)) return false;
    std::copy(record_buffer.begin(), record_buffer.end(), bytes.begin());
    BoardRecord live;
    board_to_record(board, live);
    std::copy(live.begin(), live.end(), bytes.begin() + LIVE_AT);
    for (std::size_t k = 0; k < UNDO_CAPACITY; ++k) put_undo(bytes.data() + UNDO_AT + UNDO_SIZE * k, undo_list[k]);
    put16(bytes.data() + COUNT_AT, undo_count);
    return true;
}

int save_game_file()
{
    SaveBytes bytes{};
    if (!game_to_save_bytes(bytes)) return -1;
    return replace_file(SAVE_FILE, bytes.data(), bytes.size());
}

int restore_game_file() { return restore_game_from(SAVE_FILE); }

int restore_game_from(const char* path)
{
    static SaveBytes bytes;
    if (!read_save_bytes(path, bytes)) return -1;
    std::copy(bytes.begin(), bytes.begin() + RECORD, record_buffer.begin());
    BoardRecord live_record;
    std::copy(bytes.begin() + LIVE_AT, bytes.begin() + UNDO_AT, live_record.begin());
    Board live;
    record_to_board(live_record, live);
    std::array<UndoRecord, UNDO_CAPACITY> list;
    for (std::size_t k = 0; k < UNDO_CAPACITY; ++k) list[k] = get_undo(bytes.data() + UNDO_AT + UNDO_SIZE * k);
    const int16_t count = get16(bytes.data() + COUNT_AT);
    Board start;
    record_to_board(record_buffer, start);
    // A live board its own start cannot leave is another game's: a win would record the wrong deal.
    if (!is_complete_deal(start) || !comes_from_start(start, live) || !undo_list_fits(live, list, count)) return -1;

    // The file has passed: only now is the current-game file replaced, and only then the game.
    if (replace_file(CURRENT_GAME_FILE, record_buffer.data(), RECORD) != 0) return -1;
    board = live;
    undo_list = list;
    undo_count = count;
    tiles_left = static_cast<int16_t>(std::count_if(board.cells.begin(), board.cells.end(),
                                                    [](TileCode c) { return c != NO_TILE; }));
    selected_code = NO_TILE;
    return 0;
}

}  // namespace qv
