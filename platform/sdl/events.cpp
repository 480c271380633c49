// events.cpp: the window's events as the DOS machine sees them: keys to the buffer, the pointer and buttons to the driver.
#include "platform/sdl/events.h"

#include "platform/backend.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/recorder.h"

#include <cstdint>

namespace platform::sdl {

namespace {

long long taken = 0;
bool pointer_moved_now = false;
int seen_x = 0, seen_y = 0;   // where the last recorded move left the pointer

void push(int code)
{
    detail::push_key(code);
    record_key(code);
}

// The driver's coordinates of a window point: x twice the screen column, y the screen row.
void pointer_at(int wx, int wy)
{
    int sx = 0, sy = 0;
    if (!screen_point(wx, wy, sx, sy)) return;
    detail::pointer_moved(sx * 2, sy);
    pointer_moved_now = true;
}

void flush_move()
{
    int x = 0, y = 0;
    detail::mouse_pos(x, y);
    if (pointer_moved_now && (x != seen_x || y != seen_y)) record_move(x, y);
    seen_x = x, seen_y = y, pointer_moved_now = false;
}

void button(uint8_t which, bool down)
{
    int bit = which == SDL_BUTTON_LEFT ? 0 : which == SDL_BUTTON_RIGHT ? 1 : which == SDL_BUTTON_MIDDLE ? 2 : -1;
    if (bit < 0) return;
    uint16_t bits = detail::mouse_button_bits(), mask = static_cast<uint16_t>(1u << bit);
    if (((bits & mask) != 0) == down) return;
    detail::set_buttons(down ? bits | mask : bits & ~mask);
    flush_move();
    record_button(bit, down);
}

[[noreturn]] void closed()
{
    record_close();
    detail::window_closed();
}

}  // namespace

MoveWatch::MoveWatch()
{
    detail::mouse_pos(seen_x, seen_y);
    pointer_moved_now = false;
}

MoveWatch::~MoveWatch() { flush_move(); }

long long events_taken() { return taken; }

bool take_event(const SDL_Event& e)
{
    ++taken;
    switch (e.type) {
    case SDL_QUIT: closed();
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed();
        ask_repaint();   // exposed, resized, restored: paint again
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) toggle_fullscreen();
            break;
        }
        if (int code = key_press_code(k, e.key.keysym.mod, e.key.keysym.scancode)) push(code);
        break;
    }
    case SDL_TEXTINPUT:
        for (int code : text_codes(e.text.text)) push(code);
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

}  // namespace platform::sdl
