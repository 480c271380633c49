// mouse.cpp: the mouse driver functions the game uses, as plain calls.
#include "input/mouse.h"

#include <utility>

#include "platform/platform.h"

namespace qv {

// Reaches the mouse driver by function number: call() loads the registers, runs the driver on them
// and returns them with its answers. Only mouse_buttons tests mouse_present itself, so callers of
// the other functions must do that first.
int16_t mouse_present = 0;

namespace {

platform::MouseRegs call(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    platform::MouseRegs r;
    r.ax = function, r.bx = bx, r.cx = cx, r.dx = dx;
    platform::mouse_driver(r);
    return r;
}

uint16_t u(int16_t v) { return static_cast<uint16_t>(v); }

}  // namespace

// The driver leaves ax at 0 when no mouse is installed.
int16_t mouse_reset() { return call(0).ax == 0 ? -1 : 0; }
void mouse_show() { call(1); }
void mouse_hide() { call(2); }

int16_t mouse_buttons()
{
    if (!mouse_present) return 0;
    return static_cast<int16_t>(call(3).bx & 0xFF);
}

void mouse_position(int16_t& x, int16_t& y)
{
    platform::MouseRegs r = call(3);
    x = static_cast<int16_t>(r.cx);
    y = static_cast<int16_t>(r.dx);
}

void mouse_set_position(int16_t x, int16_t y) { call(4, 0, u(x), u(y)); }

void mouse_set_limits(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    call(7, 0, u(x1), u(x2));
    call(8, 0, u(y1), u(y2));
    // Leaves the pointer at the first corner; mouse_set_area then moves it to the middle.
    mouse_set_position(x1, y1);
}

void mouse_set_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    // Ordered corners give valid limits: x 100 and 20 become 20 and 100, with the centre at 60.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    mouse_set_limits(x1, y1, x2, y2);
    mouse_set_position(static_cast<int16_t>(x1 + (x2 - x1) / 2), static_cast<int16_t>(y1 + (y2 - y1) / 2));
}

void mouse_hardware_text_cursor() { call(10, 1, 0, 0); }

void mouse_software_text_cursor(uint16_t cursor_mask, uint16_t screen_mask) { call(10, 0, screen_mask, cursor_mask); }

}  // namespace qv
