// run.cpp: the browser's page as a machine that drops runs: the board its address asks for, and its status line.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/web/coach.h"

#include <array>

// The page's side, in run_lib.js beside this file.
extern "C" {
int qv_web_start_request(uint8_t* record, char* why, int size);   // -1 none, 0 a clock, 1 a record, 2 refused
void qv_web_note(const char* text);
}

namespace platform::detail {

namespace {

constexpr int WHY_ROOM = 512;

StartRequest page_start_request()
{
    std::array<uint8_t, START_BOARD_BYTES> record{};
    std::array<char, WHY_ROOM> why{};
    const int asked = qv_web_start_request(record.data(), why.data(), WHY_ROOM);
    StartRequest r;
    r.names_board = asked >= 0;
    if (asked == 1) r.board.assign(record.begin(), record.end());
    if (asked == 2) r.refused = why.data();
    return r;
}

}  // namespace

void use_page_services() { use_services(with_coach(Services{true, page_start_request, qv_web_note})); }

}  // namespace platform::detail
