// dialogs.h: the pop-up menu, the bottom message line, the yes/no question and the one-line input.
#pragma once

namespace qv {

// A yes/no question in words, for a machine that shows them beside the picture; the picture is the
// widget's own.
struct YesNoWords {
    const char* text;
    const char* yes = "Yes";
    const char* no = "No";
};

int popup_menu(const char* text, int initial);   // the chosen item, or -1 for Esc
int show_message(const char* text);              // the key that dismissed it
void draw_message(const char* text);             // the same line, drawn without waiting
int ask_yes_no();                                 // 1 for yes
int ask_yes_no(const YesNoWords& words);
int confirm_erase();                              // 1 when the running game may go
int confirm_erase(const YesNoWords& words);       // the same screen, asked in other words
const char* read_line(int col, int row, int max); // the line typed, or nullptr on Esc

// Tells the machine that the game waits for one key after `text`; stop_asking() when it has it.
void ask_for_a_key(const char* text);

}  // namespace qv
