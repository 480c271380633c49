// run_start.cpp: how a run starts where the machine may end runs without warning: a board asked for, or the game in progress.
#include "session/run_start.h"

#include <algorithm>
#include <string>

#include "model/board.h"
#include "model/deal_check.h"
#include "gfx/video.h"
#include "model/rules.h"
#include "platform/platform.h"
#include "session/boards.h"
#include "session/dialogs.h"
#include "store/resume.h"

namespace qv {

namespace {

constexpr const char* REFUSED_TEXT = "The board in this link cannot be played: ";
constexpr YesNoWords LINK_QUESTION{"Play the shared board? The game in progress ends.", "Play the shared board",
                                   "Keep playing"};
static_assert(platform::START_BOARD_BYTES == BOARD_RECORD_SIZE);

// True when the machine gave a board that can be played, in `deal`; `why` says what was wrong with one it refused.
bool given_board(const platform::StartRequest& asked, BoardRecord& deal, std::string& why)
{
    why = asked.refused;
    if (asked.board.empty()) return false;
    const bool whole = asked.board.size() == deal.size();
    if (whole) std::copy(asked.board.begin(), asked.board.end(), deal.begin());
    if (!whole || !is_complete_deal(deal)) {   // the game checks what it is given, whoever read it
        why = "it holds no board";
        return false;
    }
    return true;
}

// A game with pairs taken and pairs left is something to lose.
bool under_way() { return tiles_left > 0 && tiles_left < TILE_COUNT; }

// A link never ends a game in progress without asking. True when the linked board is the live game.
bool start_linked_board(const BoardRecord& deal)
{
    if (take_up_run() == RunTaken::back && under_way()) {
        const bool play = confirm_erase(LINK_QUESTION) != 0;
        clear_screen(1);   // the question's screen goes; the caller draws the board
        if (!play) return false;
    }
    start_board(deal);
    return true;
}

}  // namespace

bool start_run()
{
    if (!platform::runs_end_without_warning()) return true;
    const platform::StartRequest asked = platform::start_request();
    std::string why;
    BoardRecord deal{};
    if (given_board(asked, deal, why)) {
        if (!start_linked_board(deal)) platform::show_note(message(RunTaken::back));
        return false;   // the linked board, started as such, or the game in progress
    }
    std::string note;
    if (!why.empty())
        note = REFUSED_TEXT + why + ".";   // says where a typo most likely is
    else if (asked.names_board)
        return true;   // the machine's clock gave the deal it asked for
    // One line, so that the reason stays beside the game that came back.
    const RunTaken taken = take_up_run();
    if (const char* line = message(taken)) note += (note.empty() ? "" : " ") + std::string(line);
    if (!note.empty()) platform::show_note(note.c_str());
    return taken != RunTaken::back;
}

}  // namespace qv
