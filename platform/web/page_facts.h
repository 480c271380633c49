// page_facts.h: what the browser backend and its page agree on: the kinds of the page's events and the browser's names of keys.
// The page's JavaScript gets these from facts.js, which the build writes from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::web {

// An event the page queues for the game: its kind, then two numbers.
enum class EventKind : int32_t {
    key = 1,    // a console key code
    move = 2,   // the pointer at driver x, y
    down = 3,   // a button (0 left, 1 right, 2 middle) pressed
    up = 4,     // released
    reach = 5,  // the next press's reach across, down, in 1/16 screen pixels (0, 0 for a mouse's)
    request = 6,  // none: it wakes the game, whose play screen then asks the page what it requested
};

struct EventName {
    std::string_view name;
    EventKind kind;
};
constexpr std::array<EventName, 6> EVENT_NAMES{{{"key", EventKind::key},
                                                {"move", EventKind::move},
                                                {"down", EventKind::down},
                                                {"up", EventKind::up},
                                                {"reach", EventKind::reach},
                                                {"request", EventKind::request}}};

// The browser's names (KeyboardEvent.key) of the keys that type no text, with the names platform/keys.h gives them.
struct BrowserKey {
    std::string_view browser, game;
};
constexpr std::array<BrowserKey, 24> BROWSER_KEYS{{
    {"Enter", "Enter"}, {"Escape", "Esc"}, {"Backspace", "Backspace"}, {"Tab", "Tab"},
    {"ArrowUp", "Up"}, {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
    {"Home", "Home"}, {"End", "End"}, {"PageUp", "PgUp"}, {"PageDown", "PgDn"}, {"Insert", "Ins"}, {"Delete", "Del"},
    {"F1", "F1"}, {"F2", "F2"}, {"F3", "F3"}, {"F4", "F4"}, {"F5", "F5"}, {"F6", "F6"}, {"F7", "F7"}, {"F8", "F8"},
    {"F9", "F9"}, {"F10", "F10"},
}};

}  // namespace platform::web
