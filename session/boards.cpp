// boards.cpp: reading a stored board with its messages, and making one the live game.
#include "session/boards.h"

#include "model/board.h"
#include "model/rules.h"
#include "res/assets.h"
#include "session/dialogs.h"
#include "store/database.h"
#include "store/game_files.h"
#include "store/play_record.h"

namespace qv {

int read_db_board(int16_t n)
{
    const DbRead r = read_db_record(n, record_buffer);
    if (r == DbRead::ok) return 0;
    show_message(message(r));
    return -1;
}

int load_stored_board(int16_t n)
{
    if (read_db_board(n) != 0) return -1;
    start_board(record_buffer);
    return 0;
}

void start_board(const BoardRecord& deal)
{
    record_to_board(deal, board);
    tiles_left = TILE_COUNT;   // a complete deal
    undo_count = 0;
    selected_code = NO_TILE;
    if (!ok(write_current_game())) beep();   // the board stands; its copy on disk did not take
    record_board_started();
}

}  // namespace qv
