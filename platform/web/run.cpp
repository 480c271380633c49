// run.cpp: the browser's page as a machine that drops runs: the board its address asks for, and its status line.
#include "platform/backend.h"
#include "platform/platform.h"

#include <array>

// The page's side, in run_lib.js beside this file.
extern "C" {
int qv_web_start_request(char* code, int size);   // -1 nothing asked, else the code's length (0: a clock)
void qv_web_note(const char* text);
}

namespace platform::detail {

namespace {

// A code is 141 characters; anything much longer is no code and is refused whole.
constexpr int CODE_ROOM = 512;

StartRequest page_start_request()
{
    std::array<char, CODE_ROOM> code{};
    const int length = qv_web_start_request(code.data(), CODE_ROOM);
    StartRequest r;
    r.names_board = length >= 0;
    if (length > 0) r.code.assign(code.data(), static_cast<size_t>(length));
    return r;
}

}  // namespace

void use_page_services() { use_services(Services{true, page_start_request, qv_web_note}); }

}  // namespace platform::detail
