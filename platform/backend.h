// backend.h: what the shared platform core asks of a backend, and the core state the backends feed.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::detail {

// What an input question asks about.
enum class Question : uint8_t { key_waiting, key_read, mouse };

// A backend is a table of plain functions, filled by name; the core calls them and holds the state common
// to all four: the window and the browser's page (one per build) or a script, which platform/start.cpp
// chooses between, and offscreen, the null front end that quorvane-db draws on.
struct Backend {
    bool (*open_picture)();              // mode 13h is being set: true when a picture can be shown
    void (*close_picture)();             // a text mode is being set
    void (*input_question)(Question q);  // the game asks an input device something: deliver due input, present
    void (*wait_for_key)();              // a key read found the buffer empty: return once a key is in it
    void (*delay)(unsigned ms);
    int64_t (*clock)();
    void (*bell)();
    void (*files_changed)() = nullptr;   // only where files need copying to lasting storage
    void (*present_frame)() = nullptr;   // show the frame buffer now, between questions; none: nothing
};

void use_backend(const Backend& backend);

// What only some machines have, beside the backend's table; the desktop and scripted ones have none of it.
struct Services {
    bool runs_end_without_warning = false;
    StartRequest (*start_request)() = nullptr;
    void (*show_note)(const char* text) = nullptr;
    bool keeps_settings = false;
    void (*ask)(const platform::Question& question) = nullptr;
    void (*stop_asking)() = nullptr;
    // A machine that watches the game: all of these, or none.
    void (*show_game)(const uint8_t* save, std::size_t size) = nullptr;
    void (*show_record)(const PlayFigures& figures) = nullptr;
    int (*take_back_request)() = nullptr;
    int (*deals_to_pass_over)(const uint8_t* state, std::size_t size) = nullptr;
};
void use_services(const Services& services);
void use_page_services();   // the browser's page (platform/web)

// Backend starters: each puts its table in place. A window that cannot open shows later, as
// open_picture returning false; a script that cannot be read ends the process with status 4.
void start_windowed();                          // the desktop window, or the page's canvas in a browser
void start_scripted(const char* script_path);   // exits with status 4 on a bad script

// ---- Keyboard buffer ----------------------------------------------------------
void push_key(int code);       // 1..255: that character; 256..511: extended key, scan code = code - 256
bool key_buffer_empty();

// ---- Mouse driver state ----------------------------------------------------------
void set_mouse_installed(bool installed);     // before start-up: whether function 0 answers
void pointer_moved(int x, int y);             // driver coordinates; held within the range
void set_buttons(uint16_t bits);              // bit 0 left, bit 1 right, bit 2 middle
bool mouse_cursor_shown();                    // the driver's hide counter is at 0
void mouse_range(int& min_x, int& min_y, int& max_x, int& max_y);
void mouse_pos(int& x, int& y);
uint16_t mouse_button_bits();
void set_press_reach(PressReach reach);       // with each press, before its button change

// ---- Picture ---------------------------------------------------------------------
// True when frame_buffer differs from what was last presented; remembers it as presented.
bool take_frame_change();
bool picture_open();          // current mode is 13h

// The window was closed: runs the game's close handler (exit status 0 when none is set).
[[noreturn]] void window_closed();

}  // namespace platform::detail
