// mouse.h: the mouse driver functions the game uses, as plain calls.
#pragma once

#include <cstdint>

namespace qv {

// 1 when a driver answered at start-up and the mouse was not switched off; guards every mouse call.
extern int16_t mouse_present;

int16_t mouse_reset();
void mouse_show();
void mouse_hide();
int16_t mouse_buttons();
void mouse_position(int16_t& x, int16_t& y);
void mouse_set_position(int16_t x, int16_t y);
void mouse_set_limits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void mouse_set_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void mouse_hardware_text_cursor();
void mouse_software_text_cursor(uint16_t cursor_mask, uint16_t screen_mask);

}  // namespace qv
