// poll.cpp: input poll
#include "input/poll.h"

// Placeholder until this file is written.
namespace qv {
std::array<HoverRegion, MAX_REGIONS> hover_regions; int16_t hover_count = 0; std::array<ClickRegion, MAX_REGIONS> click_regions; int16_t click_count = 0; Procedure outside_click_handler = nullptr; Procedure idle_hook = nullptr; int16_t click_repeat_delay = 100; int16_t last_mouse_x = -1, last_mouse_y = -1;
int16_t mouse_init() { return 0; } void clear_hover_regions() {} void clear_click_regions() {} int16_t add_hover_region(int16_t, int16_t, int16_t, int16_t, Procedure, Procedure) { return -1; } int16_t add_click_region(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return -1; } int16_t get_key() { return 0; } void update_hover() {} int16_t dispatch_click() { return 0; }
}  // namespace qv
