// idle.h: the guess whether the game is at rest, from the input questions it asks; the window and the browser sleep on it.
#pragma once

#include "platform/backend.h"

#include <array>

namespace platform::detail {

// After a button change, input waits this many questions: a full turn of the game's
// input loop, so a quick click is seen down before it is seen up.
constexpr int BUTTON_HOLD_QUESTIONS = 4;

// What a question that has met nothing so far may do.
enum class Rest : uint8_t {
    paced,     // the game delayed a moment ago: its own delays pace it and watch the events
    turning,   // no loop at rest is known: work under way, or a loop not yet learned
    timed,     // a loop at rest that reads the clock: it must still wake as the seconds go by
    asleep,    // a loop at rest: only an event can change what it finds
};

struct IdleGuess {
    Rest rest = Rest::turning;
    int loop = 0;   // the questions of one round of the loop; 0 when no loop is known
};

// The game's recent questions, newest last, and what they met.
struct IdleWatch {
    static constexpr int HISTORY = 24;
    std::array<Question, HISTORY> asked{};
    int asked_total = 0;
    int quiet_run = 0;           // answered questions in a row that met nothing
    int calm_run = 0;            // of those, the latest in a row with no delay or progress frame before them
    bool timed = false;          // a delay, a clock reading or a progress frame since the last question
    bool clock_in_run = false;   // the clock was read during the quiet run
    int since_delay = HISTORY;   // questions since the game last delayed, counted up to a bound
};

// A question comes in; then idle_guess while it has met nothing, then idle_answered once it is answered.
void idle_question(IdleWatch& w, Question q);
IdleGuess idle_guess(const IdleWatch& w);
void idle_answered(IdleWatch& w, bool quiet);

void idle_input(IdleWatch& w);   // input came in outside a question's answer (a key read's wait)
void idle_delayed(IdleWatch& w);
void idle_clock_read(IdleWatch& w);
void idle_progress(IdleWatch& w);   // long work showed a frame between questions

}  // namespace platform::detail
