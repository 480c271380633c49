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

// Exactly the save file's length; a longer file is no save of ours either.
bool read_save_bytes(const char* path, SaveBytes& out)
{
    File f = open_regular(path);
    if (!f) return false;
    std::size_t got = std::fread(out.data(), 1, out.size(), f.get());
    return got == out.size() && std::fgetc(f.get()) == EOF && !std::ferror(f.get());
}

}  // namespace

BoardRecord starting_board{};

IoResult write_current_game()
{
    board_to_record(board, starting_board);
    return replace_file(CURRENT_GAME_FILE, starting_board.data(), starting_board.size());
}

bool read_current_game(BoardRecord& out)
{
    File f = open_regular(CURRENT_GAME_FILE);
    return f && std::fread(out.data(), 1, RECORD, f.get()) == RECORD && is_complete_deal(out);
}

bool game_to_save_bytes(SaveBytes& bytes)
{
    // A save that could never be restored is refused now, not found out later.
    if (!is_complete_deal(starting_board)) return false;
    std::copy(starting_board.begin(), starting_board.end(), bytes.begin() + SAVE_START_AT);
    BoardRecord live;
    board_to_record(board, live);
    std::copy(live.begin(), live.end(), bytes.begin() + SAVE_LIVE_AT);
    for (std::size_t k = 0; k < UNDO_CAPACITY; ++k)
        put_undo(bytes.data() + SAVE_UNDO_AT + UNDO_RECORD_SIZE * k, undo_list[k]);
    put16(bytes.data() + SAVE_UNDO_COUNT_AT, undo_count);
    return true;
}

IoResult save_game_file()
{
    SaveBytes bytes{};
    if (!game_to_save_bytes(bytes)) return IoResult::failed;
    return replace_file(SAVE_FILE, bytes.data(), bytes.size());
}

IoResult restore_game_file() { return restore_game_from(SAVE_FILE); }

IoResult restore_game_from(const char* path)
{
    static SaveBytes bytes;
    if (!read_save_bytes(path, bytes)) return IoResult::failed;
    std::copy_n(bytes.begin() + SAVE_START_AT, RECORD, record_buffer.begin());
    BoardRecord live_record;
    std::copy_n(bytes.begin() + SAVE_LIVE_AT, RECORD, live_record.begin());
    Board live;
    record_to_board(live_record, live);
    std::array<UndoRecord, UNDO_CAPACITY> list;
    for (std::size_t k = 0; k < UNDO_CAPACITY; ++k) list[k] = get_undo(bytes.data() + SAVE_UNDO_AT + UNDO_RECORD_SIZE * k);
    const int16_t count = get16(bytes.data() + SAVE_UNDO_COUNT_AT);
    Board start;
    record_to_board(record_buffer, start);
    // A live board its own start cannot leave is another game's: a win would record the wrong deal.
    if (!is_complete_deal(start) || !comes_from_start(start, live) || !undo_list_fits(live, list, count))
        return IoResult::failed;

    // The file has passed: only now is the current-game file replaced, and only then the game.
    if (!ok(replace_file(CURRENT_GAME_FILE, record_buffer.data(), RECORD))) return IoResult::failed;
    starting_board = record_buffer;
    board = live;
    undo_list = list;
    undo_count = count;
    tiles_left = static_cast<int16_t>(std::count_if(board.cells.begin(), board.cells.end(),
                                                    [](TileCode c) { return c != NO_TILE; }));
    selected_code = NO_TILE;
    return IoResult::ok;
}

}  // namespace qv
