// scripted.cpp: the headless backend: plays a parsed script in virtual time, writes dumps and PNG images.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/png_file.h"
#include "platform/scripted/script.h"
#include "platform/testing.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace platform {
namespace {

scripted::Script script;
std::string script_name;
size_t next_event = 0;
int64_t now_ms = 0;
bool closing = false;   // the close handler's own input questions must not replay more of the script

[[noreturn]] void stop(int status)
{
    // C++ streams write through stdio while synced with it (the default), so this flushes them too;
    // leaving <iostream> out spares every run its stream set-up.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);   // as if switched off: no atexit handlers, no cleanup
}

[[noreturn]] void end_of_script()
{
    std::fputs("script ended\n", stderr);
    stop(3);
}

bool write_dump(const char* path)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(frame_buffer, 1, FRAME_BYTES, f) == static_cast<size_t>(FRAME_BYTES);
    return std::fclose(f) == 0 && ok;
}

void apply(const scripted::Event& e)
{
    using scripted::EventKind;
    switch (e.kind) {
    case EventKind::key: detail::push_key(e.a); break;
    case EventKind::move: detail::pointer_moved(e.a, e.b); break;
    case EventKind::down: detail::set_buttons(detail::mouse_button_bits() | e.a); break;
    case EventKind::up: detail::set_buttons(detail::mouse_button_bits() & ~e.a); break;
    case EventKind::dump:
    case EventKind::png: {
        // A file that cannot be written does not stop the game; the run says so and goes on.
        const char* path = e.file.c_str();
        const bool ok = e.kind == EventKind::dump ? write_dump(path)
                                                  : write_indexed_png(path, frame_buffer, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (!ok)
            std::fprintf(stderr, "%s:%d: cannot write '%s'\n", script_name.c_str(), e.line, e.file.c_str());
        break;
    }
    case EventKind::close:
        closing = true;
        detail::window_closed();
    }
}

void apply_due()
{
    while (next_event < script.events.size() && script.events[next_event].time <= now_ms)
        apply(script.events[next_event++]);
}

void input_question(detail::Question)
{
    if (!closing) {
        apply_due();
        if (next_event == script.events.size() && now_ms >= script.end_time) end_of_script();
    }
    ++now_ms;
}

void wait_for_key()
{
    while (detail::key_buffer_empty()) {
        if (closing || next_event == script.events.size()) {
            now_ms = now_ms > script.end_time ? now_ms : script.end_time;
            end_of_script();
        }
        int64_t due = script.events[next_event].time;
        if (due > now_ms) now_ms = due;
        apply_due();
    }
}

void delay(unsigned ms) { now_ms += ms; }
int64_t clock_now() { return script.clock + now_ms / 1000; }
bool open_picture() { return true; }
void nothing() {}

void start(std::string_view text, std::string_view name)
{
    std::string error;
    if (!scripted::parse_script(text, name, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        stop(4);
    }
    script_name = name;
    next_event = 0;
    now_ms = 0;
    closing = false;
    detail::set_mouse_installed(script.mouse);
    detail::use_backend({.open_picture = open_picture,
                         .close_picture = nothing,
                         .input_question = input_question,
                         .wait_for_key = wait_for_key,
                         .delay = delay,
                         .clock = clock_now,
                         .bell = nothing});
}

}  // namespace

namespace detail {

void start_scripted(const char* script_path)
{
    std::string text;
    std::FILE* f = std::fopen(script_path, "rb");
    bool ok = f != nullptr;
    char chunk[4096];
    for (size_t n; ok && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
    if (f) {
        ok = !std::ferror(f);
        std::fclose(f);
    }
    if (!ok) {
        std::fprintf(stderr, "cannot read script '%s'\n", script_path);
        stop(4);
    }
    start(text, script_path);
}

}  // namespace detail

namespace testing {

void start_script(std::string_view text) { start(text, "script"); }
long long virtual_ms() { return now_ms; }

}  // namespace testing
}  // namespace platform
