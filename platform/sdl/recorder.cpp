// recorder.cpp: the player's input written as a script that replays the same game.
#include "platform/sdl/recorder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace platform::sdl {

namespace {

FILE* out = nullptr;
long long now_ms = 0;      // the replay's virtual time
long long last_event_ms = 0;
bool clock_written = false;
std::vector<std::string> held;   // event lines that came before the clock line

// The file is created with the first thing worth writing, so a run that only prints its usage
// leaves none behind.
const char* record_path = nullptr;

bool opened()
{
    if (out) return true;
    if (!record_path) return false;
    out = std::fopen(record_path, "w");
    if (!out) std::fprintf(stderr, "cannot record to %s\n", record_path);
    record_path = nullptr;   // one try
    return out != nullptr;
}

void write_line(const std::string& line)
{
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);   // a crash keeps everything up to here
}

void write_clock(int64_t seconds)
{
    // A replay's clock adds its own elapsed seconds; take them off so both read the same.
    write_line("clock " + std::to_string(seconds - now_ms / 1000));
    clock_written = true;
    for (const std::string& line : held) write_line(line);
    held.clear();
}

void finish()
{
    if (out && !clock_written) write_clock(static_cast<int64_t>(std::time(nullptr)));
}

void event(const std::string& line)
{
    if (!opened()) return;
    std::string wait = "wait " + std::to_string(now_ms - last_event_ms);
    last_event_ms = now_ms;
    if (clock_written) {
        write_line(wait);
        write_line(line);
    } else {
        held.push_back(wait);
        held.push_back(line);
    }
}

std::string key_word(int code)
{
    switch (code) {
    case 13: return "Enter";
    case 27: return "Esc";
    case 8: return "Backspace";
    case 9: return "Tab";
    case 32: return "Space";
    default: break;
    }
    if (code > 32 && code < 127) return std::string(1, static_cast<char>(code));
    struct Name {
        int scan;
        const char* name;
    };
    static constexpr Name names[] = {
        {72, "Up"}, {80, "Down"}, {75, "Left"}, {77, "Right"}, {71, "Home"}, {79, "End"},
        {73, "PgUp"}, {81, "PgDn"}, {82, "Ins"}, {83, "Del"}, {59, "F1"}, {60, "F2"},
        {61, "F3"}, {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"},
        {67, "F9"}, {68, "F10"},
    };
    for (const Name& n : names)
        if (code == 256 + n.scan) return n.name;
    std::string word = "#";   // built in two steps: g++ 12 warns falsely on "#" + string
    word += std::to_string(code);
    return word;
}

}  // namespace

bool recording() { return out || record_path; }

void recorder_start()
{
    const char* path = std::getenv("QUORVANE_RECORD");
    if (!path || !*path) return;
    if (out) std::fclose(out);
    out = nullptr;
    record_path = path;
    now_ms = last_event_ms = 0, clock_written = false, held.clear();
    static bool finish_registered = false;
    if (!finish_registered) std::atexit(finish);
    finish_registered = true;
}

void record_time(unsigned ms) { now_ms += ms; }

void record_clock(int64_t seconds)
{
    if (!clock_written && opened()) write_clock(seconds);
}

void record_key(int code) { event("key " + key_word(code)); }

void record_move(int x, int y) { event("move " + std::to_string(x) + " " + std::to_string(y)); }

void record_button(int bit, bool down)
{
    static constexpr const char* names[] = {"left", "right", "middle"};
    if (bit < 0 || bit > 2) return;
    event(std::string(down ? "down " : "up ") + names[bit]);
}

void record_close() { event("close"); }

}  // namespace platform::sdl
