// run.cpp: the browser's page as a machine that drops runs: the board its address asks for, its status line, its settings kept, the game's questions in words.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/web/coach.h"

#include <array>
#include <vector>

// The page's side, in run_lib.js beside this file.
extern "C" {
int qv_web_start_request(uint8_t* record, char* why, int size);   // -1 none, 0 a clock, 1 a record, 2 refused
void qv_web_note(const char* text);
// The question's text; its answers' labels, each ended by a 0; their keys, each answer's ended by a 0.
void qv_web_ask(const char* text, const char* labels, const int32_t* keys, int answers, int takes_text);
void qv_web_stop_asking();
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

// In platform::detail, Question is the input question's kind; this is the game's question to the player.
void page_ask(const platform::Question& q)
{
    std::vector<char> labels;
    std::vector<int32_t> keys;
    for (const platform::Answer& a : q.answers) {
        labels.insert(labels.end(), a.label.begin(), a.label.end());
        labels.push_back('\0');
        keys.insert(keys.end(), a.keys.begin(), a.keys.end());
        keys.push_back(0);
    }
    qv_web_ask(q.text.c_str(), labels.data(), keys.data(), static_cast<int>(q.answers.size()), q.takes_text ? 1 : 0);
}

}  // namespace

void use_page_services()
{
    use_services(with_coach(Services{true, page_start_request, qv_web_note, true, page_ask, qv_web_stop_asking}));
}

}  // namespace platform::detail
