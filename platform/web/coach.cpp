// coach.cpp: the page as a machine that watches the game: the game after each change, the record of
// play, moves to take back, and the deals a page that wants boards that can be cleared passes over.
#include "platform/web/coach.h"

#include <cstddef>
#include <cstdint>

// The page's side, in coach_lib.js beside this file.
extern "C" {
void qv_web_show_game(const uint8_t* save, int size);
void qv_web_show_record(uint32_t started, uint32_t cleared, uint32_t run, uint32_t best_run, uint32_t fewest_seconds,
                        uint32_t last_seconds, int just_cleared);
int qv_web_take_back_request();
int qv_web_deals_to_pass_over(const uint8_t* state, int size);   // sleeps until the page knows
}

namespace platform::detail {

namespace {

void show_game(const uint8_t* save, std::size_t size) { qv_web_show_game(save, static_cast<int>(size)); }

void show_record(const PlayFigures& f)
{
    qv_web_show_record(f.started, f.cleared, f.run, f.best_run, f.fewest_seconds, f.last_seconds, f.just_cleared);
}

int deals_to_pass_over(const uint8_t* state, std::size_t size)
{
    const int n = qv_web_deals_to_pass_over(state, static_cast<int>(size));
    return n > 0 ? n : 0;
}

}  // namespace

Services with_coach(Services s)
{
    s.show_game = show_game;
    s.show_record = show_record;
    s.take_back_request = qv_web_take_back_request;
    s.deals_to_pass_over = deals_to_pass_over;
    return s;
}

}  // namespace platform::detail
