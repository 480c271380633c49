// idle.cpp: the guess whether the game is at rest: the loop of quiet questions an idle game turns in.
#include "platform/idle.h"

#include <cstddef>

namespace platform::detail {

namespace {

// Within a round of the longest loop told apart, a game that delayed is paced by its delays.
constexpr int PACED_QUESTIONS = IdleWatch::HISTORY / 3;

Question asked_back(const IdleWatch& w, int j)
{
    return w.asked[static_cast<std::size_t>((w.asked_total - 1 - j) % IdleWatch::HISTORY)];
}

// The length of the loop an idle game turns in: the latest questions, all quiet and none of them a
// key read (a read takes something in), have gone round it three times. 0 when there is none.
int idle_loop_length(const IdleWatch& w)
{
    int known = w.quiet_run + 1;   // the question being answered has met nothing so far
    if (known > w.asked_total) known = w.asked_total;
    if (known > IdleWatch::HISTORY) known = IdleWatch::HISTORY;
    for (int len = 1; len * 3 <= known; ++len) {
        bool repeats = true;
        for (int j = 0; j < 2 * len && repeats; ++j) repeats = asked_back(w, j) == asked_back(w, j + len);
        for (int j = 0; j < 3 * len && repeats; ++j) repeats = asked_back(w, j) != Question::key_read;
        if (repeats) return len;
    }
    return 0;
}

}  // namespace

void idle_question(IdleWatch& w, Question q)
{
    w.asked[static_cast<std::size_t>(w.asked_total % IdleWatch::HISTORY)] = q;
    // Kept within two turns of the ring: it only tells a full ring and the newest place.
    if (++w.asked_total == 2 * IdleWatch::HISTORY) w.asked_total = IdleWatch::HISTORY;
}

IdleGuess idle_guess(const IdleWatch& w)
{
    if (w.since_delay <= PACED_QUESTIONS) return {Rest::paced, 0};
    const int loop = idle_loop_length(w);
    if (loop == 0) return {Rest::turning, 0};
    // A clock read anywhere in the run may be read again: such a loop is waiting for a second to pass.
    if (w.clock_in_run) return {Rest::timed, loop};
    if (w.timed || w.calm_run + 1 < 3 * loop) return {Rest::turning, loop};
    return {Rest::asleep, loop};
}

void idle_answered(IdleWatch& w, bool quiet)
{
    if (quiet) {
        ++w.quiet_run;
        w.calm_run = w.timed ? 0 : w.calm_run + 1;
    } else {
        idle_input(w);
    }
    w.timed = false;
    if (w.since_delay <= PACED_QUESTIONS) ++w.since_delay;
}

void idle_input(IdleWatch& w)
{
    w.quiet_run = 0;
    w.calm_run = 0;
    w.clock_in_run = false;
}

void idle_delayed(IdleWatch& w)
{
    w.timed = true;
    w.since_delay = 0;
}

void idle_clock_read(IdleWatch& w)
{
    w.timed = true;
    w.clock_in_run = true;
}

void idle_progress(IdleWatch& w) { w.timed = true; }

}  // namespace platform::detail
