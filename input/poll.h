// poll.h: the single input call get_key, with hover and click regions.
#pragma once

#include <array>
#include <cstdint>

#include "input/keys.h"
#include "input/mouse.h"

namespace qv {

using Procedure = void (*)();

// Both region tables are fixed arrays of this size, so at most 50 hover and 50 click regions fit
// at once.
constexpr int MAX_REGIONS = 50;

struct HoverRegion {
    int16_t x1, y1, x2, y2;
    // Handlers are plain function pointers without arguments, so one shared by several regions has
    // to learn from outside state which region called it.
    Procedure on_enter;
    Procedure on_leave;
};

struct ClickRegion {
    int16_t x1, y1, x2, y2;
    int16_t key;
    int16_t repeat;
    int16_t button;   // 0: the left button alone; 1: any other button state
};

extern std::array<HoverRegion, MAX_REGIONS> hover_regions;
// The array's size() is always MAX_REGIONS, so the number of entries in use has to be kept
// separately.
extern int16_t hover_count;
extern std::array<ClickRegion, MAX_REGIONS> click_regions;
extern int16_t click_count;
extern Procedure outside_click_handler;
extern Procedure idle_hook;
extern int16_t click_repeat_delay;
extern int16_t last_mouse_x, last_mouse_y;

int16_t mouse_init();
void clear_hover_regions();
void clear_click_regions();
int16_t add_hover_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Procedure on_enter, Procedure on_leave);
int16_t add_click_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t key, int16_t repeat, int16_t button);
int16_t get_key();
// One key from the console, as get_key gives it; waits for one.
int16_t read_key();
// Returns once no mouse button is down, so that one press is not seen twice.
void wait_for_release();
void update_hover();
int16_t dispatch_click();

}  // namespace qv
