// solver_worker.cpp: the game's solver and board codes for the page, in a Web Worker of their own so the game never waits on them.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <string>

#include "model/board.h"
#include "model/board_code.h"
#include "model/deal_check.h"
#include "model/solver.h"

namespace {

// The page writes one board record here, then asks about it.
qv::BoardRecord record{};
std::array<char, 256> code_text{};

qv::Board board_of_record()
{
    qv::Board b;
    qv::record_to_board(record, b);
    return b;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE uint8_t* qv_worker_record() { return record.data(); }

// The solver's verdict on the board in the record, in the words the page shows.
EMSCRIPTEN_KEEPALIVE const char* qv_worker_solve()
{
    switch (qv::solve_board(board_of_record()).outcome) {
    case qv::SolveOutcome::solved: return "This board can still be cleared";
    case qv::SolveOutcome::no_solution: return "No order of play clears this board any more";
    case qv::SolveOutcome::undecided: return "Not decided";
    case qv::SolveOutcome::not_a_board: break;
    }
    return "This is no board the game could have dealt";
}

// The code of the record's board, or "" when it is not a complete deal.
EMSCRIPTEN_KEEPALIVE const char* qv_worker_code()
{
    const std::string code = qv::is_complete_deal(record) ? qvdb::board_code(board_of_record()) : std::string();
    code_text.fill(0);
    code.copy(code_text.data(), code_text.size() - 1);
    return code_text.data();
}

}  // extern "C"
