// solver_worker.cpp: the game's solver and board codes for the page, in a Web Worker of their own so the game never carries or waits on them.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/board_code.h"
#include "model/deal.h"
#include "model/deal_check.h"
#include "model/options.h"
#include "model/rules.h"
#include "model/solver.h"
#include "store/formats.h"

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

// The coach's questions: a game in the save file's form (store/formats.h, whose layout the worker reads and
// whose code it never links), a generator's state, and the answers as numbers.
std::array<uint8_t, qv::SAVE_FILE_SIZE> game{};
qv::DealState state{};
std::array<int32_t, 8> answer{};

int outcome_number(qv::SolveOutcome o) { return static_cast<int>(o); }   // the page reads them in this order

// The pairs of the game's undo list, in playing order: each record's first tile is the one marked first.
std::vector<qv::SolvedPair> played_pairs()
{
    std::vector<qv::SolvedPair> pairs;
    const int count = qv::get16(game.data() + qv::SAVE_UNDO_COUNT_AT);
    for (int k = 0; k < count && k < qv::UNDO_CAPACITY; ++k) {
        const qv::UndoRecord u = qv::get_undo(game.data() + qv::SAVE_UNDO_AT + qv::UNDO_RECORD_SIZE * k);
        pairs.push_back({{u.first_col, u.first_row, u.first_layer}, {u.second_col, u.second_row, u.second_layer}});
    }
    return pairs;
}

qv::Board board_at(std::size_t at)
{
    qv::BoardRecord r;
    std::copy(game.begin() + at, game.begin() + at + qv::BOARD_RECORD_SIZE, r.begin());
    qv::Board b;
    qv::record_to_board(r, b);
    return b;
}

void put_pos(int at, qv::TilePos p)
{
    answer[at] = p.col, answer[at + 1] = p.row, answer[at + 2] = p.layer;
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

EMSCRIPTEN_KEEPALIVE uint8_t* qv_worker_game() { return game.data(); }
EMSCRIPTEN_KEEPALIVE uint8_t* qv_worker_state() { return state.data(); }
EMSCRIPTEN_KEEPALIVE int32_t* qv_worker_answer() { return answer.data(); }

// The free matching pairs of the record's board, counted up to 2 (the page asks whether there is any).
EMSCRIPTEN_KEEPALIVE int qv_worker_free_pairs()
{
    const qv::Board b = board_of_record();
    std::vector<qv::TilePos> open;
    for (qv::TilePos p : qv::layout_table)
        if (qv::is_tile_code(b.at(p)) && !qv::is_blocked(b, p.col, p.row, p.layer)) open.push_back(p);
    int pairs = 0;
    for (size_t i = 0; i < open.size() && pairs < 2; ++i)
        for (size_t j = i + 1; j < open.size() && pairs < 2; ++j)
            if (qv::tiles_match(b.at(open[i]), b.at(open[j]))) ++pairs;
    return pairs;
}

// A pair to take next on the record's board: answer 0 the outcome, 1..3 and 4..6 the two tiles.
EMSCRIPTEN_KEEPALIVE void qv_worker_hint()
{
    const qv::HintResult h = qv::hint_pair(board_of_record(), qv::COACH_BUDGET);
    answer[0] = outcome_number(h.outcome);
    put_pos(1, h.pair.first);
    put_pos(4, h.pair.second);
}

// Whether the game can still be cleared: answer 0 the outcome, 1 the fewest pairs to take back when not.
EMSCRIPTEN_KEEPALIVE void qv_worker_check()
{
    const qv::LossResult r = qv::find_losing_moves(board_at(qv::SAVE_START_AT), played_pairs(), qv::COACH_BUDGET);
    answer[0] = outcome_number(r.outcome);
    answer[1] = r.moves_back;
}

// The generator's state in `state` as the game holds it before a deal: the deals to pass over until one
// the solver clears within its budget (answer 0), the state before the next deal after it in `state`,
// and that deal in the record. Answer 0 is -1 for a state that is none of the game's.
EMSCRIPTEN_KEEPALIVE void qv_worker_deals(int most)
{
    answer[0] = -1;
    if (!qv::use_deal_state(state)) return;
    int passed = 0;
    for (;;) {
        qv::deal_board();
        if (passed >= most || qv::solve_board(qv::board, qv::COACH_BUDGET).outcome == qv::SolveOutcome::solved) break;
        qv::prepare_deck();
        ++passed;
    }
    qv::board_to_record(qv::board, record);
    qv::prepare_deck();
    state = qv::deal_state();
    answer[0] = passed;
}

// The state before a run's first deal, for a clock's seed, as the game's start leaves it.
EMSCRIPTEN_KEEPALIVE void qv_worker_first_state(int seed, int hard)
{
    qv::deck = qv::builtin_deck;
    qv::hard_boards = static_cast<int16_t>(hard ? 1 : 0);
    qv::seed_random(static_cast<uint16_t>(seed));
    qv::prepare_deck();
    state = qv::deal_state();
}

}  // extern "C"
