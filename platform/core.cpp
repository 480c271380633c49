// core.cpp: the platform state every backend shares: video BIOS mode, keyboard buffer, mouse driver, backend choice.
#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <deque>

namespace platform {

// Keeps one machine's screen, keyboard and mouse state in file-level variables, between the game
// on one side and a backend on the other. The game asks through the BIOS, mouse and console calls;
// an input call first puts a question to the backend, which may push keys, pointer moves and
// buttons into this state, and the answer is then read from it. Most hooks may be missing and then
// do nothing or give a default, but a backend has to be in place before a key is read from an
// empty buffer.
uint8_t frame_buffer[FRAME_BYTES];

namespace {

detail::Backend backend{};
detail::Services services{};
CloseHandler close_handler = nullptr;

uint8_t video_mode = TEXT_MODE;
uint16_t cursor_shape = 0x0607;   // the usual two-line underline cursor of a colour text mode
uint8_t presented[FRAME_BYTES];

// Holds bytes as the console hands them out, so an extended key takes two entries.
std::deque<uint8_t> key_buffer;

// The mouse driver's own state.
struct Driver {
    bool installed = true;
    int x = 320, y = 100;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    uint16_t buttons = 0;
    // Hides nest: after two hides from 0 it stands at -2, and two shows are needed to bring the
    // cursor back.
    int hide_counter = -1;        // the cursor shows while this is 0
};
Driver driver;
PressReach reach_of_press;

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Keeps the pointer within its range; runs after a change to either the position or the limits.
void clamp_pointer()
{
    driver.x = clamp(driver.x, driver.min_x, driver.max_x);
    driver.y = clamp(driver.y, driver.min_y, driver.max_y);
}

// The backend delivers input during this call, so callers read the key buffer or the mouse state
// only afterwards.
void question(detail::Question q)
{
    if (backend.input_question) backend.input_question(q);
}

}  // namespace

void set_close_handler(CloseHandler handler) { close_handler = handler; }

uint16_t bios_get_cursor_shape() { return cursor_shape; }
uint8_t bios_get_video_mode() { return video_mode; }
void bios_set_cursor_shape(uint16_t shape) { cursor_shape = shape; }

void bios_set_video_mode(uint8_t mode)
{
    if (mode == MODE_13H) {
        // Setting 13h again while in it opens nothing anew but still clears the frame. When the
        // picture can't be opened the old mode stays, which the caller can tell from
        // bios_get_video_mode.
        if (video_mode != MODE_13H && !(backend.open_picture && backend.open_picture())) return;
        std::memset(frame_buffer, 0, sizeof frame_buffer);   // setting the mode clears display memory
        std::memset(presented, 0xFF, sizeof presented);      // so the first present always happens
        video_mode = MODE_13H;
        return;
    }
    // A change from one text mode to another closes nothing. The mode is changed after the call,
    // so picture_open still answers true while the picture closes.
    if (video_mode == MODE_13H && backend.close_picture) backend.close_picture();
    video_mode = mode;
}

void mouse_driver(MouseRegs& r)
{
    if (!driver.installed) return;   // no driver: the registers come back as they went in
    switch (r.ax) {
    case 0x00:
        driver.min_x = 0, driver.max_x = 639, driver.min_y = 0, driver.max_y = 199;
        driver.x = 320, driver.y = 100;
        driver.hide_counter = -1;
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case 0x01:
        // Stops at 0, so surplus shows don't build up against a later hide.
        if (driver.hide_counter < 0) ++driver.hide_counter;
        break;
    case 0x02:
        --driver.hide_counter;
        break;
    case 0x03:
        question(detail::Question::mouse);
        r.bx = driver.buttons;
        r.cx = static_cast<uint16_t>(driver.x);
        r.dx = static_cast<uint16_t>(driver.y);
        break;
    case 0x04:
        // Registers are read as signed: 0xFFFF is -1 and is held to the low limit, where 65535
        // would land on the high one.
        driver.x = static_cast<int16_t>(r.cx), driver.y = static_cast<int16_t>(r.dx);
        clamp_pointer();
        break;
    case 0x07: {
        // The limits may come in either order: 500 and 100 give the range 100 to 500.
        int a = static_cast<int16_t>(r.cx), b = static_cast<int16_t>(r.dx);
        driver.min_x = a < b ? a : b, driver.max_x = a < b ? b : a;
        clamp_pointer();
        break;
    }
    case 0x08: {
        int a = static_cast<int16_t>(r.cx), b = static_cast<int16_t>(r.dx);
        driver.min_y = a < b ? a : b, driver.max_y = a < b ? b : a;
        clamp_pointer();
        break;
    }
    case 0x0A:
        break;   // the text cursor's shape: nothing shows it here
    default:
        break;
    }
}

bool console_key_waiting()
{
    question(detail::Question::key_waiting);
    return !key_buffer.empty();
}

// Gives one byte a call, 0 to 255. An extended key needs two reads: 0 first, then its scan code.
int console_read_key()
{
    question(detail::Question::key_read);
    while (key_buffer.empty()) backend.wait_for_key();
    int code = key_buffer.front();
    key_buffer.pop_front();
    return code;
}

void delay_ms(unsigned ms)
{
    if (backend.delay) backend.delay(ms);
}

int64_t calendar_time() { return backend.clock ? backend.clock() : 0; }

void bell()
{
    if (backend.bell) backend.bell();
}

void present_frame()
{
    if (backend.present_frame) backend.present_frame();
}

void files_changed()
{
    if (backend.files_changed) backend.files_changed();
}

bool runs_end_without_warning() { return services.runs_end_without_warning; }

StartRequest start_request() { return services.start_request ? services.start_request() : StartRequest{}; }

void show_note(const char* text)
{
    if (services.show_note) services.show_note(text);
}

bool keeps_settings() { return services.keeps_settings; }

void ask(const Question& question)
{
    if (services.ask) services.ask(question);
}

void stop_asking()
{
    if (services.stop_asking) services.stop_asking();
}

// One hook stands for the whole group, as a machine that watches the game supplies all of them or
// none.
bool watches_game() { return services.show_game != nullptr; }

void show_game(const uint8_t* save, std::size_t size)
{
    if (services.show_game) services.show_game(save, size);
}

void show_record(const PlayFigures& figures)
{
    if (services.show_record) services.show_record(figures);
}

int take_back_request() { return services.take_back_request ? services.take_back_request() : 0; }

int deals_to_pass_over(const uint8_t* state, std::size_t size)
{
    return services.deals_to_pass_over ? services.deals_to_pass_over(state, size) : 0;
}

PressReach press_reach() { return reach_of_press; }

namespace detail {

void use_backend(const Backend& b) { backend = b; }
// Replaces the whole table, so a field left unset in the new one falls back to its default.
void use_services(const Services& s) { services = s; }

// Code 328 goes in as 0 and then 72, both at once, so no other key can fall between them. Codes of
// 0 and below are dropped.
void push_key(int code)
{
    if (code >= 256) {
        key_buffer.push_back(0);
        key_buffer.push_back(static_cast<uint8_t>(code - 256));
    } else if (code > 0) {
        key_buffer.push_back(static_cast<uint8_t>(code));
    }
}

bool key_buffer_empty() { return key_buffer.empty(); }

void set_mouse_installed(bool installed) { driver.installed = installed; }

void pointer_moved(int x, int y)
{
    driver.x = x, driver.y = y;
    clamp_pointer();
}

void set_buttons(uint16_t bits) { driver.buttons = bits; }
bool mouse_cursor_shown() { return driver.installed && driver.hide_counter == 0; }

void mouse_range(int& min_x, int& min_y, int& max_x, int& max_y)
{
    min_x = driver.min_x, min_y = driver.min_y, max_x = driver.max_x, max_y = driver.max_y;
}

void mouse_pos(int& x, int& y) { x = driver.x, y = driver.y; }
uint16_t mouse_button_bits() { return driver.buttons; }
void set_press_reach(PressReach reach) { reach_of_press = reach; }

// Answers true once for each change, as the copy is made at once: a caller that gets true must
// show the frame, or that change goes unseen until the next one.
bool take_frame_change()
{
    if (std::memcmp(presented, frame_buffer, sizeof presented) == 0) return false;
    std::memcpy(presented, frame_buffer, sizeof presented);
    return true;
}

bool picture_open() { return video_mode == MODE_13H; }

void window_closed()
{
    // The handler may end the process with a status of its own; if it returns, the exit below
    // still keeps the promise not to return.
    if (close_handler) close_handler();
    std::exit(0);
}

}  // namespace detail
}  // namespace platform
