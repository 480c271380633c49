// resume.cpp: how a run starts where the machine may end runs without warning: a board asked for, or the game in progress.
#include "session/resume.h"

#include <algorithm>
#include <string>

#include "model/board.h"
#include "model/deal_check.h"
#include "platform/platform.h"
#include "session/boards.h"
#include "store/resume.h"

namespace qv {

namespace {

constexpr const char* RESUMED_TEXT = "Your game in progress is back";
constexpr const char* REFUSED_TEXT = "The board in this link cannot be played: ";
static_assert(platform::START_BOARD_BYTES == BOARD_RECORD_SIZE);

// True when the machine gave a board and it is now the live game; `why` says what was wrong with one it refused.
bool start_given_board(const platform::StartRequest& asked, std::string& why)
{
    why = asked.refused;
    if (asked.board.empty()) return false;
    BoardRecord deal{};
    const bool whole = asked.board.size() == deal.size();
    if (whole) std::copy(asked.board.begin(), asked.board.end(), deal.begin());
    if (!whole || !is_complete_deal(deal)) {   // the game checks what it is given, whoever read it
        why = "it holds no board";
        return false;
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
    if (start_given_board(asked, why)) return false;   // a board of its own, started as such
    if (!why.empty())
        platform::show_note((REFUSED_TEXT + why + ".").c_str());   // says where a typo most likely is
    else if (asked.names_board)
        return true;   // the machine's clock gave the deal it asked for
    if (take_up_run() != 0) return true;
    platform::show_note(RESUMED_TEXT);
    return false;
}

}  // namespace qv
