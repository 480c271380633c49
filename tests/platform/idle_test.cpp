// idle_test.cpp: the guess at rest over the loops the game turns in: which may sleep, which must keep going.
#include "platform/idle.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::detail::IdleGuess;
using platform::detail::IdleWatch;
using platform::detail::Question;
using platform::detail::Rest;

// A run as the backends report it, a letter a step:
//   k key waiting, r key read, m mouse: a question that met nothing; K, R, M: one that met something
//   (an event, a button held back, a new picture); d a delay, c a clock reading, p a progress frame,
//   i input taken while a key read waited. The last step is a question that has met nothing so far.
IdleGuess guess_after(const std::string& run)
{
    IdleWatch w;
    for (size_t at = 0; at < run.size(); ++at) {
        const char step = run[at];
        switch (step) {
        case 'd': idle_delayed(w); continue;
        case 'c': idle_clock_read(w); continue;
        case 'p': idle_progress(w); continue;
        case 'i': idle_input(w); continue;
        default: break;
        }
        const char lower = static_cast<char>(step | 0x20);
        idle_question(w, lower == 'k' ? Question::key_waiting : lower == 'r' ? Question::key_read : Question::mouse);
        if (at + 1 == run.size()) return idle_guess(w);
        idle_answered(w, step == lower);
    }
    ADD_FAILURE() << "the run '" << run << "' does not end with a question";
    return {};
}

std::string times(int n, const std::string& round)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += round;
    return s;
}

struct Loop {
    const char* name;
    std::string run;
    Rest rest;
    int loop;   // the round's length, where a loop is known
};

std::ostream& operator<<(std::ostream& os, const Loop& l) { return os << l.name; }

// get_key with a mouse asks the pointer's place, the buttons, then the keyboard: "mmk".
const Loop loops[] = {
    {"MenuAtRest", "Mmk" + times(3, "mmk"), Rest::asleep, 3},
    {"MenuStillBeingLearned", "Mmk" + times(2, "mmk"), Rest::turning, 0},
    {"PlayScreenWithoutMouse", "K" + times(3, "k"), Rest::asleep, 1},
    {"PanelDrawnUnderThePointerThenAtRest", "mmkMmk" + times(3, "mmk"), Rest::asleep, 3},
    {"PointerMovingOverThePanels", times(6, "Mmk"), Rest::turning, 0},
    {"RepeatingButtonHeld", "M" + times(4, "mmmmd") + "m", Rest::paced, 0},
    {"DelayPacesARoundOfTheLongestLoop", "Kd" + times(9, "k"), Rest::paced, 0},
    {"AtRestOnceTheDelaysStop", "Kd" + times(10, "k"), Rest::asleep, 1},
    {"ClockReadingLoop", "K" + times(6, "ckm"), Rest::timed, 2},
    {"ClockReadOnceInTheQuietRun", "Kc" + times(6, "km"), Rest::timed, 2},
    {"ClockReadBeforeTheLastEvent", "cK" + times(3, "km") + "k", Rest::asleep, 2},
    {"ClockReadBeforeAKeyArrived", "Kcri" + times(3, "k"), Rest::asleep, 1},
    {"ButtonJustPressed", "mMMMM" "mm", Rest::turning, 0},
    {"ButtonHeldUntilItsRelease", "mMMMM" "mmm", Rest::asleep, 1},
    {"WorkShowingProgress", "K" + times(5, "pk"), Rest::turning, 1},
    {"AtRestThreeRoundsAfterProgress", "Kp" + times(4, "k"), Rest::asleep, 1},
    {"KeyReadAmongTheLatest", "K" + times(4, "k") + "r" + "k", Rest::turning, 0},
    {"RoundTooLongForTheRingToHoldThrice", "K" + times(4, "mmmmmmmmk"), Rest::turning, 0},
    {"LongRestPastManyTurnsOfTheRing", "Mmk" + times(100000, "mmk"), Rest::asleep, 3},
};

struct IdleLoops : ::testing::TestWithParam<Loop> {};

TEST_P(IdleLoops, SleepsOrTurns)
{
    const Loop& l = GetParam();
    const IdleGuess g = guess_after(l.run);
    EXPECT_EQ(static_cast<int>(g.rest), static_cast<int>(l.rest));
    EXPECT_EQ(g.loop, l.loop);
}

INSTANTIATE_TEST_SUITE_P(GameLoops, IdleLoops, ::testing::ValuesIn(loops),
                         [](const ::testing::TestParamInfo<Loop>& p) { return std::string(p.param.name); });

}  // namespace
