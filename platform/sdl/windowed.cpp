// windowed.cpp: the windowed backend: the game's questions answered from the window, its waits, time and bell.
#include "platform/backend.h"
#include "platform/idle.h"
#include "platform/platform.h"
#include "platform/sdl/bell.h"
#include "platform/sdl/events.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/recorder.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace platform::detail {

namespace {

constexpr int IDLE_WAIT_MS = 50;   // a quiet question with no loop at rest known sleeps this long on window events

int button_hold = 0;
IdleWatch idle;
long long unslept_ms = 0;   // idle sleep of the quiet run not yet counted as rounds of its loop

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// One event taken; true when it was a button change, which holds input back for the game's next turn.
bool take(const SDL_Event& e)
{
    if (!sdl::take_event(e)) return false;
    button_hold = BUTTON_HOLD_QUESTIONS;
    return true;
}

// The waiting events, up to and with the first button change; true when any came.
bool pump()
{
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        any = true;
        if (take(e)) break;
    }
    return any;
}

// How long a wait at rest may sleep: for ever (-1), unless the bell still has to be seen to.
int rest_timeout()
{
    const int bell_ms = sdl::bell_pending_ms();
    return bell_ms > 0 ? bell_ms : -1;
}

// One wait on window events (ms < 0: until one comes), then whatever else is pending; true when it
// stopped at a button. An idle game sleeping here would have gone round its loop all the while: with
// loop > 0 the replay's clock counts those rounds, whole ones, so that it keeps near real time and
// every later event still meets the game at the same point of its loop, live and replayed.
bool wait_events(int ms, bool counted = false, int loop = 0)
{
    SDL_Event e;
    const auto start = Clock::now();
    const bool got = SDL_WaitEventTimeout(&e, ms) != 0;
    sdl::bell_tidy();
    if (counted) {
        // Sleeps before the loop was known are counted as soon as it is.
        unslept_ms += ms_since(start);
        if (loop > 0) {
            sdl::record_time(static_cast<unsigned>(unslept_ms / loop * loop));
            unslept_ms %= loop;
        }
    }
    if (!got) return false;
    if (take(e)) return true;
    pump();
    return false;
}

// True when the question was quiet: nothing held back, no event, nothing new to show.
bool answer_question()
{
    if (button_hold > 0) {
        --button_hold;
        sdl::show_cursor();
        sdl::present();
        return false;
    }
    const long long events_before = sdl::events_taken();
    // What the game drew goes out before its input is gathered: the first picture waits for nothing.
    const bool drawn = sdl::present();
    bool any = false;
    {
        sdl::MoveWatch watch;
        any = pump();
    }
    sdl::repaint_if_asked();   // what the window events asked for
    sdl::show_cursor();
    if (drawn || any) return false;
    // A loop that delays is paced by its delays: sleeping here as well would slow a held repeating
    // button to a fraction of its rate.
    const IdleGuess guess = idle_guess(idle);
    if (guess.rest == Rest::paced) return true;
    // The game asks in a tight loop. With nothing new, the process sleeps: for good once the loop is
    // at rest (only a window event can change what it finds), else a moment.
    {
        sdl::MoveWatch watch;
        wait_events(guess.rest == Rest::asleep ? rest_timeout() : IDLE_WAIT_MS, true, guess.loop);
    }
    sdl::show_cursor();
    sdl::present();   // the game drew nothing meanwhile; this repaints what the window events asked for
    return sdl::events_taken() == events_before;
}

void input_question(Question q)
{
    idle_question(idle, q);
    const bool quiet = sdl::picture_shown() && answer_question();
    idle_answered(idle, quiet);
    if (!quiet) unslept_ms = 0;   // the game moved on: that sleep is no round of any loop
    sdl::record_time(1);   // a replay's question sees what is due at its time, then time moves on
}

void wait_for_key()
{
    if (!sdl::picture_shown()) {
        // No picture: the console is the terminal.
        int c = std::getchar();
        if (c == EOF) window_closed();
        push_key(c == '\n' ? 13 : c);
        return;
    }
    sdl::present();
    sdl::show_cursor();
    button_hold = 0;   // a key read does not look at the buttons
    idle_input(idle);
    auto start = Clock::now();
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, rest_timeout());
    sdl::bell_tidy();
    sdl::record_time(static_cast<unsigned>(ms_since(start)));
    sdl::MoveWatch watch;
    if (!got) return;
    if (!take(e)) pump();
}

void delay(unsigned ms)
{
    if (ms == 0) return;
    idle_delayed(idle);
    sdl::record_time(ms);
    sdl::present();
    if (sdl::picture_shown()) sdl::show_cursor();
    auto start = Clock::now();
    for (long long left = ms; left > 0; left = ms - ms_since(start)) {
        if (!sdl::picture_shown() || button_hold > 0) {
            SDL_Delay(static_cast<Uint32>(left));
            break;
        }
        sdl::MoveWatch watch;
        if (wait_events(static_cast<int>(left))) {
            // The next button change waits for the game's next look; sleep out what is left.
            left = ms - ms_since(start);
            if (left > 0) SDL_Delay(static_cast<Uint32>(left));
            break;
        }
        sdl::repaint_if_asked();
    }
}

int64_t clock_seconds()
{
    idle_clock_read(idle);
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    sdl::record_clock(now);
    return now;
}

// Long work between questions still reaches the screen, at most about 30 frames a second; no events
// are taken and nothing is recorded, so replays are not changed by it.
void present_progress()
{
    constexpr long long FRAME_MS = 33;
    static Clock::time_point last{};
    idle_progress(idle);   // work under way: the next questions are no loop at rest
    if (!sdl::picture_shown() || ms_since(last) < FRAME_MS) return;
    last = Clock::now();
    sdl::present();
}

bool open_picture() { return sdl::open_picture(); }
void close_picture() { sdl::close_picture(); }

}  // namespace

void start_windowed()
{
    sdl::recorder_start();
    use_backend(Backend{.open_picture = open_picture, .close_picture = close_picture, .input_question = input_question,
                        .wait_for_key = wait_for_key, .delay = delay, .clock = clock_seconds, .bell = sdl::play_bell,
                        .present_frame = present_progress});
    // The window may be closed, or the session end, at any turn: the game in progress is kept. A recorded
    // run keeps none and takes none up, so that its replay, which starts from the deal, is the same game.
    if (!sdl::recording()) use_services(Services{.runs_end_without_warning = true});
}

}  // namespace platform::detail
