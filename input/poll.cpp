// poll.cpp: the single input call get_key, with hover and click regions and the mouse start-up.
#include "input/poll.h"

#include <cstddef>

#include "platform/keys.h"
#include "platform/platform.h"

namespace qv {

// Turns mouse clicks and key presses into one stream of codes. get_key loops through the idle
// hook, the hover regions, the buttons and the keyboard until a click or a key ends the wait. Only
// the first hover_count and click_count table entries are live, so clearing just resets a count.
// With a mouse present, the pointer shows during the wait and is hidden before get_key returns.
std::array<HoverRegion, MAX_REGIONS> hover_regions;
int16_t hover_count = 0;
std::array<ClickRegion, MAX_REGIONS> click_regions;
int16_t click_count = 0;
Procedure outside_click_handler = nullptr;
Procedure idle_hook = nullptr;
int16_t click_repeat_delay = 100;
// A point outside any region with no negative corner, so a pointer already inside one at the first
// pass counts as entering it.
int16_t last_mouse_x = -1, last_mouse_y = -1;

namespace {

// Corners are kept as given, so a reversed rectangle holds no point.
template <typename Region>
bool inside(const Region& r, int16_t x, int16_t y)
{
    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

// Procedures may draw, so they run with the pointer hidden.
void call_hidden(Procedure p)
{
    mouse_hide();
    if (p) p();
    mouse_show();
}

}  // namespace

// A key that types no character comes as 0 and then its scan code.
int16_t read_key()
{
    const int code = platform::console_read_key();
    if (code != 0) return static_cast<int16_t>(code);
    return static_cast<int16_t>(platform::keys::EXTENDED + platform::console_read_key());
}

void wait_for_release()
{
    while (mouse_buttons() != 0) {
    }
}

int16_t mouse_init()
{
    mouse_present = mouse_reset() >= 0 ? 1 : 0;
    clear_hover_regions();
    clear_click_regions();
    platform::delay_ms(0);
    return mouse_present;
}

void clear_hover_regions() { hover_count = 0; }
void clear_click_regions() { click_count = 0; }

int16_t add_hover_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Procedure on_enter, Procedure on_leave)
{
    if (hover_count >= MAX_REGIONS) return -1;
    hover_regions[static_cast<std::size_t>(hover_count)] = {x1, y1, x2, y2, on_enter, on_leave};
    // The result is the new count, so the first region gives 1, not its index 0.
    return ++hover_count;
}

int16_t add_click_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t key, int16_t repeat, int16_t button)
{
    if (click_count >= MAX_REGIONS) return -1;
    click_regions[static_cast<std::size_t>(click_count)] = {x1, y1, x2, y2, key, repeat, button};
    return ++click_count;
}

int16_t get_key()
{
    if (mouse_present) mouse_show();
    for (;;) {
        if (idle_hook) idle_hook();
        if (mouse_present) update_hover();
        if (mouse_present && mouse_buttons() != 0) {
            mouse_hide();
            return dispatch_click();
        }
        if (platform::console_key_waiting()) {
            if (mouse_present) mouse_hide();
            return read_key();
        }
    }
}

void update_hover()
{
    int16_t x, y;
    mouse_position(x, y);
    // The count is read at every step: a procedure may change the table under the pass.
    for (int i = 0; i < hover_count; ++i) {
        const HoverRegion& r = hover_regions[static_cast<std::size_t>(i)];
        if (inside(r, x, y) && !inside(r, last_mouse_x, last_mouse_y)) call_hidden(r.on_enter);
        if (inside(r, last_mouse_x, last_mouse_y) && !inside(r, x, y)) call_hidden(r.on_leave);
    }
    // Stored only after the loop, so all regions compare the same two positions and each crossing
    // runs its procedure once.
    last_mouse_x = x;
    last_mouse_y = y;
}

int16_t dispatch_click()
{
    const int16_t selector = mouse_buttons() == 1 ? 0 : 1;
    int16_t x, y;
    mouse_position(x, y);
    for (int i = 0; i < click_count; ++i) {
        const ClickRegion& r = click_regions[static_cast<std::size_t>(i)];
        if (!inside(r, x, y) || r.button != selector) continue;
        if (r.repeat)
            platform::delay_ms(static_cast<unsigned>(click_repeat_delay));
        else
            wait_for_release();
        return r.key;
    }
    if (outside_click_handler) outside_click_handler();
    return 0;
}

}  // namespace qv
