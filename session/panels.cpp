// panels.cpp: panels
#include "session/panels.h"

// Placeholder until this file is written.
namespace qv {
void show_command_panel() {} void hide_command_panel() {} void show_top_panel() {} void hide_top_panel() {} void show_menu_button() {} void hide_menu_button() {} void show_options_button() {} void hide_options_button() {} int confirm_command(int16_t, int16_t, int16_t, int16_t) { return 0; }
}  // namespace qv
