// web.cpp: the browser backend: the picture in the page's canvas, its keys and pointer, waits that yield to the browser.
#include "platform/backend.h"
#include "platform/idle.h"
#include "platform/platform.h"
#include "platform/web/page_facts.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>

// The page's side, in quorvane_lib.js beside this file. The waits sleep through Asyncify.
extern "C" {
int qv_web_open();
void qv_web_present(const uint32_t* rgba);
void qv_web_pointer_shown(int shown);
int qv_web_next_event(int32_t* event);   // kind, a, b; 0 when nothing is queued
void qv_web_wait(int ms, int wake_on_event);   // ms < 0: no time limit
void qv_web_idle(int idle);              // for the page and its tests: the game waits for the player
double qv_web_clock();
void qv_web_bell();
void qv_web_sync_files();
}

namespace platform::detail {

namespace {

using platform::web::EventKind;

// An idle wait ends with the next event. A loop that also reads the clock waits for it too, so it
// wakes at least this often: the clock counts whole seconds.
constexpr int CLOCK_LOOP_WAIT_MS = 1000;

bool open = false;
std::array<uint32_t, 256> colours{};
uint32_t rgba[FRAME_BYTES];
int pointer_shown = -1;
int button_hold = 0;

// ---- Picture --------------------------------------------------------------------

// True when the frame buffer had changed.
bool present()
{
    if (!open || !take_frame_change()) return false;
    for (int i = 0; i < FRAME_BYTES; ++i) rgba[i] = colours[frame_buffer[i]];
    qv_web_present(rgba);
    return true;
}

void show_pointer()
{
    int shown = open && mouse_cursor_shown() ? 1 : 0;
    if (shown == pointer_shown) return;
    qv_web_pointer_shown(shown);
    pointer_shown = shown;
}

// What the game drew reaches the screen when the browser next paints, while the game sleeps.
bool show()
{
    const bool changed = present();
    show_pointer();
    return changed;
}

bool open_picture()
{
    if (!qv_web_open()) return false;
    for (int i = 0; i < 256; ++i) {
        const uint32_t argb = palette_argb(static_cast<uint8_t>(i));   // canvas bytes are R, G, B, A
        colours[i] = (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
    }
    open = true;
    pointer_shown = -1;
    return true;
}

void close_picture() { open = false; }

// ---- Input ----------------------------------------------------------------------

// Takes the queued events up to and with the first button change; true when any came.
bool pump()
{
    bool any = false;
    int32_t e[3];
    while (qv_web_next_event(e)) {
        any = true;
        switch (static_cast<EventKind>(e[0])) {
        case EventKind::key: push_key(e[1]); break;
        case EventKind::move: pointer_moved(e[1], e[2]); break;
        case EventKind::reach: set_press_reach(PressReach{e[1], e[2]}); break;
        case EventKind::request: break;   // the play screen asks what, as its wait goes on
        case EventKind::down:
        case EventKind::up: {
            uint16_t bits = mouse_button_bits(), mask = static_cast<uint16_t>(1u << e[1]);
            set_buttons(static_cast<EventKind>(e[0]) == EventKind::down ? bits | mask : bits & ~mask);
            button_hold = BUTTON_HOLD_QUESTIONS;
            return true;   // the game must see each press before its release
        }
        }
    }
    return any;
}

IdleWatch idle;

void wait_for_event(int limit_ms)
{
    qv_web_idle(1);
    qv_web_wait(limit_ms, 1);
    qv_web_idle(0);
}

// True when the question was quiet: nothing held back, no event, nothing new to show.
bool answer_question()
{
    if (button_hold > 0) {
        --button_hold;
        show();
        return false;
    }
    const bool any = pump();
    if (show() || any) return false;
    const Rest rest = idle_guess(idle).rest;
    if (rest != Rest::timed && rest != Rest::asleep) return true;
    wait_for_event(rest == Rest::timed ? CLOCK_LOOP_WAIT_MS : -1);
    const bool quiet = !pump();
    show();
    return quiet;
}

void input_question(Question q)
{
    idle_question(idle, q);
    if (open) idle_answered(idle, answer_question());
}

void wait_for_key()
{
    if (!open) {
        // No picture: nothing can type into a page that shows nothing.
        window_closed();
    }
    show();
    button_hold = 0;   // a key read does not look at the buttons
    idle_input(idle);
    if (!pump()) {
        wait_for_event(-1);
        pump();
    }
    show();
}

void delay(unsigned ms)
{
    if (ms == 0) return;
    idle_delayed(idle);
    show();
    qv_web_wait(static_cast<int>(ms), 0);   // events wait in the page's queue meanwhile
}

int64_t clock_seconds()
{
    idle_clock_read(idle);
    return static_cast<int64_t>(qv_web_clock());
}

void bell() { qv_web_bell(); }

// Long work shows its progress: the browser paints only while the game gives it the thread.
constexpr double FRAME_INTERVAL_MS = 1000.0 / 30;
double last_frame_ms = -FRAME_INTERVAL_MS;

void present_frame()
{
    idle_progress(idle);   // work under way: the next questions are no loop at rest
    const double now = emscripten_get_now();
    if (now - last_frame_ms < FRAME_INTERVAL_MS) return;
    last_frame_ms = now;
    if (show()) qv_web_wait(0, 0);
}

// The durable write is durable only once the browser has the files.
void files_changed() { qv_web_sync_files(); }

}  // namespace

// The page's canvas is this build's window.
void start_windowed()
{
    use_backend(Backend{.open_picture = open_picture, .close_picture = close_picture, .input_question = input_question,
                        .wait_for_key = wait_for_key, .delay = delay, .clock = clock_seconds, .bell = bell,
                        .files_changed = files_changed, .present_frame = present_frame});
    use_page_services();
}

void start_scripted(const char*)
{
    std::fputs("scripted runs need the desktop program\n", stderr);
    std::exit(4);
}

}  // namespace platform::detail
