// file_op.cpp: one game-file operation of the real code in the working directory, for the
// fault and kill tests: its outcome goes to the standard output as one word.
//   file_op record        records the current-game file's board in the database
//   file_op merge NAME    merges the database file NAME into the database
//   file_op current SEED  deals the board of SEED and writes it as the current-game file
//   file_op count         the database's count as read_db_count gives it
//   file_op save          saves the game just begun from the current-game file's board
//   file_op restore       takes the game back from the save file
//   file_op read N        reads record N of the database: ok, cannot_open or read_error
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/board.h"
#include "model/deal.h"
#include "model/rules.h"
#include "store/database.h"
#include "store/game_files.h"
#include "store/merge.h"

int main(int argc, char** argv)
{
    // A game in play started from the board in the current-game file laid out beside it.
    qv::read_current_game(qv::starting_board);
    if (argc >= 2 && std::strcmp(argv[1], "record") == 0) {
        const qv::Recorded s = qv::record_won_board();
        std::puts(s == qv::Recorded::added ? "added" : s == qv::Recorded::already_stored ? "stored" : "failed");
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "merge") == 0) {
        std::puts(qv::name_of(qv::merge_database_file(argv[2], nullptr)));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "current") == 0) {
        qv::seed_random(static_cast<uint16_t>(std::atoi(argv[2])));
        qv::prepare_deck();
        qv::deal_board();
        std::puts(qv::ok(qv::write_current_game()) ? "written" : "failed");
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "count") == 0) {
        std::printf("%d\n", qv::read_db_count());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "read") == 0) {
        qv::BoardRecord r;
        std::puts(qv::name_of(qv::read_db_record(static_cast<int16_t>(std::atoi(argv[2])), r)));
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "save") == 0) {
        qv::BoardRecord start;
        if (qv::read_current_game(start)) qv::record_to_board(start, qv::board);
        qv::undo_count = 0;
        std::puts(qv::ok(qv::save_game_file()) ? "saved" : "failed");
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "restore") == 0) {
        std::puts(qv::ok(qv::restore_game_file()) ? "restored" : "failed");
        return 0;
    }
    std::fputs("usage: file_op record | merge NAME | current SEED | count | read N | save | restore\n", stderr);
    return 2;
}
