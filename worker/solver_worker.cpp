// solver_worker.cpp: the game's solver and board codes for the page, in a Web Worker of their own so the game never carries or waits on them.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <string>

#include "model/board.h"
#include "model/board_code.h"
#include "model/deal_check.h"
#include "model/solver.h"

namespace {

// The page writes one board record, or a code's text, here, then asks about it.
qv::BoardRecord record{};
std::array<char, 512> text{};

const char* put_text(const std::string& s)
{
    text.fill(0);
    s.copy(text.data(), text.size() - 1);
    return text.data();
}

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

EMSCRIPTEN_KEEPALIVE char* qv_worker_text() { return text.data(); }

// The code of the record's board, or "" when it is not a complete deal.
EMSCRIPTEN_KEEPALIVE const char* qv_worker_code()
{
    return put_text(qv::is_complete_deal(record) ? qv::board_code(board_of_record()) : std::string());
}

// The board of the code in the text into the record: "", or why the code is refused.
EMSCRIPTEN_KEEPALIVE const char* qv_worker_board()
{
    qv::Board b;
    std::string why;
    if (!qv::board_from_code(std::string(text.data()), b, &why)) return put_text(why);
    qv::board_to_record(b, record);
    return put_text("");
}

}  // extern "C"
