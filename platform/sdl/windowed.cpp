// windowed.cpp: the windowed backend: the picture in a desktop window, its keys, pointer and close button.
#include "platform/backend.h"
#include "platform/idle.h"
#include "platform/platform.h"
#include "platform/sdl/bell.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/recorder.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform::detail {

namespace {

constexpr int ASPECT_W = 4, ASPECT_H = 3;   // 320 x 200 filled a 4:3 monitor
constexpr int IDLE_WAIT_MS = 50;            // a quiet question with no loop at rest known sleeps this long on window events

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
std::array<uint32_t, 256> colours{};
bool redraw = false;
bool cursor_visible = false;
bool pointer_moved_now = false;
int button_hold = 0;
IdleWatch idle;
long long unslept_ms = 0;   // idle sleep of the quiet run not yet counted as rounds of its loop

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// ---- Picture --------------------------------------------------------------------

SDL_Rect picture_rect()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect r{0, 0, w, h};
    if (w * ASPECT_H > h * ASPECT_W) {
        r.w = h * ASPECT_W / ASPECT_H;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * ASPECT_H / ASPECT_W;
        r.y = (h - r.h) / 2;
    }
    return r;
}

void draw()
{
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) return;   // drawn again on restore
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect r = picture_rect();
    // Black bars only where the picture leaves room: a 4:3 window is covered by the picture alone.
    if (r.x != 0 || r.y != 0 || r.w != w || r.h != h) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &r);
    SDL_RenderPresent(renderer);
    redraw = false;
}

void upload()
{
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* src = frame_buffer + y * SCREEN_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = colours[src[x]];
    }
    SDL_UnlockTexture(texture);
}

// True when the frame buffer had changed.
bool present()
{
    if (!window) return false;
    bool changed = take_frame_change();
    if (changed) upload();
    if (changed || redraw) {
        redraw = true;
        draw();
    }
    return changed;
}

void show_cursor()
{
    bool shown = mouse_cursor_shown();
    if (shown == cursor_visible) return;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    cursor_visible = shown;
}

// Whether a window manager runs on the window's X display. Full screen is a request to it; with none,
// SDL believes the request granted and paints a screen-sized picture into the unchanged window.
// Xlib comes from SDL's own loaded copy, so the program needs no link of its own.
bool window_manager_running()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    static void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
    if (!intern || !get || !release) return true;
    Display* d = info.info.x11.display;
    const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = get(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success && type == XA_WINDOW && items == 1;
    if (data) release(data);
    return found;
}

// Without a window manager the window itself is laid over the whole screen, and given back.
bool covering = false;
SDL_Rect windowed_place{};

void toggle_fullscreen()
{
    if (covering) {
        SDL_SetWindowSize(window, windowed_place.w, windowed_place.h);
        SDL_SetWindowPosition(window, windowed_place.x, windowed_place.y);
        covering = false;
    } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (window_manager_running()) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
        SDL_GetWindowPosition(window, &windowed_place.x, &windowed_place.y);
        SDL_GetWindowSize(window, &windowed_place.w, &windowed_place.h);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
        SDL_RaiseWindow(window);
        covering = true;
    }
    redraw = true;
}

SDL_Renderer* make_renderer()
{
    // The software path opens fastest and holds a fraction of the memory; the default one is the fallback.
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
    return SDL_CreateRenderer(window, -1, 0);
}

void default_size(int& w, int& h)
{
    // Three times 320 x 240 unless the desktop is too small for it.
    SDL_Rect usable{};
    int scale = 3;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (usable.w < 320 * scale || usable.h < 240 * scale)) --scale;
    w = 320 * scale, h = 240 * scale;
}

void close_window()
{
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr, renderer = nullptr, window = nullptr;
    covering = false;
}

bool open_picture()
{
    // No display to talk to: say so before SDL probes its drivers (and their libraries print to stderr).
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    // Only an X display named: only X is asked, so that a server that does not answer is no adapter
    // without the other drivers' own complaints (Wayland's about XDG_RUNTIME_DIR) before the game's line.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // Ctrl+C or a kill is no close button
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Without a display SDL picks a driver that shows nothing; that is no adapter.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    int w = 0, h = 0;
    default_size(w, h);
    window = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE);
    if (window) renderer = make_renderer();
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!texture) {
        close_window();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    for (int i = 0; i < 256; ++i) {
        const auto& c = default_palette[i];
        colours[i] = 0xFF000000u | palette_8bit(c[0]) << 16 | palette_8bit(c[1]) << 8 | palette_8bit(c[2]);
    }
    // The pointer is hidden on the first question that wants it so: hiding makes SDL build a blank
    // cursor, and Xcursor first searches the icon themes for one, which is no reason to wait for the picture.
    cursor_visible = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    SDL_StartTextInput();
    redraw = true;
    return true;
}

// The window goes; SDL's video stays up. SDL may have just sent a wake-up to the window on a second
// X connection, and the server can take that after the window is gone: shutting video down would
// read the resulting error there, and Xlib's default answer to it is to end the process with status 1.
void close_picture() { close_window(); }

// ---- Input ----------------------------------------------------------------------

void push(int code)
{
    push_key(code);
    sdl::record_key(code);
}

// The driver's coordinates of a window point: x twice the screen column, y the screen row.
void pointer_at(int wx, int wy)
{
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_Rect r = picture_rect();
    if (r.w <= 0 || r.h <= 0 || ww <= 0 || wh <= 0) return;
    long long px = static_cast<long long>(wx) * ow / ww - r.x, py = static_cast<long long>(wy) * oh / wh - r.y;
    long long sx = px < 0 ? 0 : px * SCREEN_WIDTH / r.w, sy = py < 0 ? 0 : py * SCREEN_HEIGHT / r.h;
    if (sx >= SCREEN_WIDTH) sx = SCREEN_WIDTH - 1;
    if (sy >= SCREEN_HEIGHT) sy = SCREEN_HEIGHT - 1;
    pointer_moved(static_cast<int>(sx * 2), static_cast<int>(sy));
    pointer_moved_now = true;
}

// Several moves between two questions: the game can see only where the pointer ended up,
// so one move is written, before the next button event or when the input ends.
int seen_x = 0, seen_y = 0;

void flush_move()
{
    int x = 0, y = 0;
    mouse_pos(x, y);
    if (pointer_moved_now && (x != seen_x || y != seen_y)) sdl::record_move(x, y);
    seen_x = x, seen_y = y, pointer_moved_now = false;
}

struct MoveWatch {
    MoveWatch()
    {
        mouse_pos(seen_x, seen_y);
        pointer_moved_now = false;
    }
    ~MoveWatch() { flush_move(); }
};

void button(uint8_t which, bool down)
{
    int bit = which == SDL_BUTTON_LEFT ? 0 : which == SDL_BUTTON_RIGHT ? 1 : which == SDL_BUTTON_MIDDLE ? 2 : -1;
    if (bit < 0) return;
    uint16_t bits = mouse_button_bits(), mask = static_cast<uint16_t>(1u << bit);
    if (((bits & mask) != 0) == down) return;
    set_buttons(down ? bits | mask : bits & ~mask);
    flush_move();
    sdl::record_button(bit, down);
}

[[noreturn]] void closed()
{
    sdl::record_close();
    window_closed();
}

// True for a button event: the game must see each press before its release, so input stops there.
long long events_handled = 0;   // every window event taken, to tell a quiet question from a busy one

bool handle(const SDL_Event& e)
{
    ++events_handled;
    switch (e.type) {
    case SDL_QUIT: closed();
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed();
        redraw = true;   // exposed, resized, restored: paint again
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) toggle_fullscreen();
            break;
        }
        if (int code = sdl::key_press_code(k, e.key.keysym.mod, e.key.keysym.scancode)) push(code);
        break;
    }
    case SDL_TEXTINPUT:
        for (int code : sdl::text_codes(e.text.text)) push(code);
        break;
    case SDL_MOUSEMOTION: pointer_at(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointer_at(e.button.x, e.button.y);
        button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    default: break;
    }
    return false;
}

bool pump()
{
    bool any = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        any = true;
        if (handle(e)) {
            button_hold = BUTTON_HOLD_QUESTIONS;
            break;
        }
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
    if (handle(e)) {
        button_hold = BUTTON_HOLD_QUESTIONS;
        return true;
    }
    pump();
    return false;
}

// True when the question was quiet: nothing held back, no event, nothing new to show.
bool answer_question()
{
    if (button_hold > 0) {
        --button_hold;
        show_cursor();
        present();
        return false;
    }
    const long long events_before = events_handled;
    // What the game drew goes out before its input is gathered: the first picture waits for nothing.
    const bool drawn = present();
    bool any = false;
    {
        MoveWatch watch;
        any = pump();
    }
    if (redraw) draw();   // what the window events asked for
    show_cursor();
    if (drawn || any) return false;
    // A loop that delays is paced by its delays: sleeping here as well would slow a held repeating
    // button to a fraction of its rate.
    const IdleGuess guess = idle_guess(idle);
    if (guess.rest == Rest::paced) return true;
    // The game asks in a tight loop. With nothing new, the process sleeps: for good once the loop is
    // at rest (only a window event can change what it finds), else a moment.
    {
        MoveWatch watch;
        wait_events(guess.rest == Rest::asleep ? rest_timeout() : IDLE_WAIT_MS, true, guess.loop);
    }
    show_cursor();
    present();   // the game drew nothing meanwhile; this repaints what the window events asked for
    return events_handled == events_before;
}

void input_question(Question q)
{
    idle_question(idle, q);
    const bool quiet = window && answer_question();
    idle_answered(idle, quiet);
    if (!quiet) unslept_ms = 0;   // the game moved on: that sleep is no round of any loop
    sdl::record_time(1);   // a replay's question sees what is due at its time, then time moves on
}

void wait_for_key()
{
    if (!window) {
        // No picture: the console is the terminal.
        int c = std::getchar();
        if (c == EOF) window_closed();
        push_key(c == '\n' ? 13 : c);
        return;
    }
    present();
    show_cursor();
    button_hold = 0;   // a key read does not look at the buttons
    idle_input(idle);
    auto start = Clock::now();
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, rest_timeout());
    sdl::bell_tidy();
    sdl::record_time(static_cast<unsigned>(ms_since(start)));
    MoveWatch watch;
    if (!got) return;
    if (handle(e))
        button_hold = BUTTON_HOLD_QUESTIONS;
    else
        pump();
}

void delay(unsigned ms)
{
    if (ms == 0) return;
    idle_delayed(idle);
    sdl::record_time(ms);
    present();
    if (window) show_cursor();
    auto start = Clock::now();
    for (long long left = ms; left > 0; left = ms - ms_since(start)) {
        if (!window || button_hold > 0) {
            SDL_Delay(static_cast<Uint32>(left));
            break;
        }
        MoveWatch watch;
        if (wait_events(static_cast<int>(left))) {
            // The next button change waits for the game's next look; sleep out what is left.
            left = ms - ms_since(start);
            if (left > 0) SDL_Delay(static_cast<Uint32>(left));
            break;
        }
        if (redraw) draw();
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
    if (!window || ms_since(last) < FRAME_MS) return;
    last = Clock::now();
    present();
}

}  // namespace

void start_windowed()
{
    sdl::recorder_start();
    use_backend(Backend{open_picture, close_picture, input_question, wait_for_key, delay, clock_seconds,
                        sdl::play_bell, nullptr, present_progress});
}

}  // namespace platform::detail
