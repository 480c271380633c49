// fuzz_script.cpp: fuzzer input as a scripted run's text; a parsed script must be one the backend can play.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/scripted/script.h"

using platform::scripted::EventKind;

namespace {

// Feeds the raw bytes to parse_script and holds either result to its promises. A refusal must give
// a message that starts with the script name passed in; an accepted script must have its events in
// time order, each with fields that fit its kind. The first broken promise is printed and ends in
// abort, which the fuzzer reports as a finding. A line of 0 means that no single event is to
// blame.
[[noreturn]] void broken(const char* what, int line)
{
    std::fprintf(stderr, "parsed script breaks a promise: %s (line %d)\n", what, line);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::scripted::Script script;
    std::string error;
    if (!platform::scripted::parse_script(text, "fuzz", script, error)) {
        if (error.rfind("fuzz:", 0) != 0) broken("the error does not name the script and line", 0);
        return 0;
    }
    int64_t last = 0;
    for (const auto& e : script.events) {
        // Equal times pass. As last starts at 0, a negative first time fails too.
        if (e.time < last) broken("events out of time order", e.line);
        last = e.time;
        switch (e.kind) {
        case EventKind::key:
            if (e.a < 1 || e.a > 511) broken("key code outside 1..511", e.line);
            break;
        case EventKind::move:
            if (e.a < 0 || e.a > 639 || e.b < 0 || e.b > 199) broken("pointer outside the mouse range", e.line);
            break;
        case EventKind::down:
        case EventKind::up:
            // One button per event: a combined value such as 3 is refused.
            if (e.a != 1 && e.a != 2 && e.a != 4) broken("not a button", e.line);
            break;
        case EventKind::dump:
        case EventKind::png:
            if (e.file.empty()) broken("no file name", e.line);
            break;
        case EventKind::close: break;
        }
    }
    if (script.end_time < last) broken("the run ends before its last event", 0);
    return 0;
}
