// dialogs.h: the pop-up menu, the bottom message line, the yes/no question and the one-line input.
#pragma once

namespace qv {

int popup_menu(const char* text, int initial);   // the chosen item, or -1 for Esc
int show_message(const char* text);              // the key that dismissed it
void draw_message(const char* text);             // the same line, drawn without waiting
int ask_yes_no();                                 // 1 for yes
int confirm_erase();                              // 1 when the running game may go
const char* read_line(int col, int row, int max); // the line typed, or nullptr on Esc

}  // namespace qv
