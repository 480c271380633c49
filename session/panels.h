// panels.h: the side panels that appear under the pointer, and the confirmation frame.
#pragma once

#include <cstdint>

namespace qv {

void show_command_panel();
void hide_command_panel();
void show_top_panel();
void hide_top_panel();
void show_menu_button();
void hide_menu_button();
void show_options_button();
void hide_options_button();
int confirm_command(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The same frame, with the command's question in words for a machine that shows them.
int confirm_command(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* words);

}  // namespace qv
