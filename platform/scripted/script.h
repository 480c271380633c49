// script.h: a scripted run's input, parsed into timed events and start-up settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::scripted {

enum class EventKind { key, move, down, up, dump, png, close };

struct Event {
    int64_t time = 0;   // virtual ms
    EventKind kind = EventKind::key;
    int a = 0, b = 0;   // key code; x, y; button bit
    std::string file;   // dump and png
    int line = 0;
};

struct Script {
    std::vector<Event> events;
    int64_t end_time = 10;      // the first question at or after this stops the run
    int64_t clock = 0;          // calendar seconds at start-up
    bool mouse = true;
};

// Parses a whole script; on failure returns false with `error` set to "NAME:LINE: what".
bool parse_script(std::string_view text, std::string_view name, Script& out, std::string& error);

}  // namespace platform::scripted
