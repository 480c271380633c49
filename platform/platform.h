// platform.h: the machine services the game runs on: video BIOS, mode-13h frame buffer, mouse driver, console, clock, bell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Chooses the backend (scripted when QUORVANE_SCRIPT is set, windowed otherwise).
// A script that cannot be read ends the process here with status 4.
void start();

// Run when the player closes the window (or a script says `close`); it ends the run and never returns.
using CloseHandler = void (*)();
void set_close_handler(CloseHandler handler);

// ---- Video BIOS -------------------------------------------------------------
constexpr uint8_t TEXT_MODE = 0x03;
constexpr uint8_t MODE_13H = 0x13;

uint16_t bios_get_cursor_shape();            // start scan line in the high byte, end line in the low byte
uint8_t bios_get_video_mode();
void bios_set_video_mode(uint8_t mode);      // 13h opens the picture; when it cannot, the mode stays as it was
void bios_set_cursor_shape(uint16_t shape);

// The display memory of mode 13h: 320 x 200 palette indices, row after row.
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int FRAME_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;
extern uint8_t frame_buffer[FRAME_BYTES];

// The default mode-13h palette, 6-bit components (r, g, b).
extern const std::array<std::array<uint8_t, 3>, 256> default_palette;
constexpr uint8_t palette_8bit(uint8_t v6) { return static_cast<uint8_t>((v6 << 2) | (v6 >> 4)); }
// A colour of the default palette as an opaque 0xAARRGGBB word, as every picture of it shows it.
inline uint32_t palette_argb(uint8_t index)
{
    const std::array<uint8_t, 3>& c = default_palette[index];
    return 0xFF000000u | uint32_t{palette_8bit(c[0])} << 16 | uint32_t{palette_8bit(c[1])} << 8 | palette_8bit(c[2]);
}

// ---- Mouse driver -------------------------------------------------------------
// One call of the driver: AX holds the function (0, 1, 2, 3, 4, 7, 8, 0Ah); results come back in the registers.
struct MouseRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
void mouse_driver(MouseRegs& regs);

// A press from a finger or a pen lands less exactly than a mouse's: where the last press came from one,
// how far from the touched point the thing meant may lie, in 1/16 screen pixels across and down (the
// touch screen's reach at the picture's current scale). Both zero after a mouse's press, and on machines
// without touch.
struct PressReach {
    int32_t across16 = 0, down16 = 0;
};
PressReach press_reach();

// ---- Console ------------------------------------------------------------------
bool console_key_waiting();
int console_read_key();   // unechoed, blocks; an extended key reads as 0, then its scan code

// ---- Time and sound -------------------------------------------------------------
void delay_ms(unsigned ms);   // 0 ms only calibrates
int64_t calendar_time();      // seconds since 1 January 1970
void bell();                  // the audible tone; writing character 7 is the caller's business

// Long work that asks no input (a merge of big databases) shows its progress with this: the frame
// buffer reaches the screen as it is now, at most about 30 times a second; calls between are dropped.
// It takes no input and no time; where there is no window it does nothing.
void present_frame();

// ---- Files ----------------------------------------------------------------------
// A game file has just been written durably. Where files live in memory until they are
// copied to lasting storage (the browser), this copies them before it returns.
void files_changed();

// Creates the scratch file `path` anew and opens it for writing, or nullptr. Whatever stands at the
// name is never written through: a leftover of an earlier run (a plain file of this user's with no
// other name) is removed first; a link, a second name of another file or a directory refuses.
std::FILE* create_new_file(const char* path);

// The two files trade names in one step, neither name ever missing: 0, or -1 with errno (ENOSYS
// where the system cannot, EINVAL where the file system cannot) and both as they were.
int exchange_files(const char* a, const char* b);

// ---- Runs the machine may drop ------------------------------------------------------
// True where a run may end other than by the game's own Esc and the player come back later (a browser
// drops or reloads its page; a window is closed, or its session ends): the game then keeps its game in
// progress in a file as it goes. Scripted and recorded runs keep none.
bool runs_end_without_warning();

// What the machine asked this run to start with, where it can ask (a page's address).
constexpr int START_BOARD_BYTES = 1200;   // a board in the game files' record form
struct StartRequest {
    bool names_board = false;     // a board of its own instead of the game in progress: a clock's deal or `board`
    std::vector<uint8_t> board;   // a board given to start (a shared link's), as the machine read it; or empty
    std::string refused;          // why a board the machine was given cannot be played; empty when none was
};
StartRequest start_request();   // asked once, as the run starts

// A line for the player beside the picture (a page's status line); nothing where there is none.
void show_note(const char* text);

// True where the player has no command line and comes back (a page): the Options menu's settings
// are kept in a file between visits.
bool keeps_settings();

// ---- The game's questions in words ------------------------------------------------------------
// The game asks on its screen and waits for keys; a machine with room beside the picture (a page)
// can show the question in words, with one button an answer that types the keys the game takes
// for it. The game's screen stays as it is. Elsewhere these do nothing.
struct Answer {
    std::string label;       // "Yes"
    std::vector<int> keys;   // key codes as the keyboard buffer takes them (256 + scan code: extended)
};
struct Question {
    std::string text;
    std::vector<Answer> answers;
    bool takes_text = false;   // the keys typed before an answer are a line of text (a file's name)
};
void ask(const Question& question);   // asked again with other keys when the same question's answers move
void stop_asking();

// ---- A machine that shows more around the game ------------------------------------
// A page may coach the player beside the picture (hints, a record of play). Where the machine does
// not, the game keeps no record, hears no requests and deals every board as it comes.
bool watches_game();

// The game in play in the save file's form, after a turn that changed it (a pair taken or put back,
// a new board, a restore).
void show_game(const uint8_t* save, std::size_t size);

// The record of play's figures, at the start and after each change; `just_cleared` for the win that
// changed them.
constexpr uint32_t NO_FIGURE = 0xFFFFFFFFu;   // no board cleared yet
struct PlayFigures {
    uint32_t started, cleared, run, best_run, fewest_seconds, last_seconds;
    bool just_cleared;
};
void show_record(const PlayFigures& figures);

// Pairs the player asked, outside the game's own input, to take back at once (a page's button); 0 for
// none. Each request is given once.
int take_back_request();

// Before a deal, with the generator's state in model/deal.h's form: how many deals to pass over so that
// the one dealt is a board the machine wants; 0 where it wants every deal.
int deals_to_pass_over(const uint8_t* state, std::size_t size);

}  // namespace platform
