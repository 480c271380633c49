// resume.cpp: how a run starts where the machine may end runs without warning: a board asked for, or the game in progress.
#include "session/resume.h"

#include <string>

#include "model/board.h"
#include "model/board_code.h"
#include "platform/platform.h"
#include "session/boards.h"
#include "store/resume.h"

namespace qv {

namespace {

constexpr const char* RESUMED_TEXT = "Your game in progress is back";
constexpr const char* REFUSED_CODE_TEXT = "The board in this link cannot be played: ";

// True when the code named a board and it is now the live game.
bool start_code(const std::string& code)
{
    Board b;
    std::string why;
    if (!qvdb::board_from_code(code, b, &why)) {
        platform::show_note((REFUSED_CODE_TEXT + why + ".").c_str());   // says where a typo most likely is
        return false;
    }
    BoardRecord deal;
    board_to_record(b, deal);
    start_board(deal);
    return true;
}

}  // namespace

void start_run()
{
    if (!platform::runs_end_without_warning()) return;
    const platform::StartRequest asked = platform::start_request();
    if (!asked.code.empty()) {
        if (start_code(asked.code)) return;
    } else if (asked.names_board) {
        return;   // the machine's clock gave the deal it asked for
    }
    if (take_up_run() == 0) platform::show_note(RESUMED_TEXT);
}

}  // namespace qv
