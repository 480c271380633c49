// script_parser.cpp: reads the lines of a scripted run into timed events and start-up settings.
#include "platform/scripted/script.h"

#include "platform/keys.h"

#include <array>
#include <utility>

namespace platform::scripted {
namespace {

constexpr int64_t GAP_MS = 10;
// parse_number tests against this after every digit, so the next step works on at most this value
// times ten plus nine, far inside int64_t.
constexpr int64_t MAX_NUMBER = 1'000'000'000'000'000;
// An accepted time and the waits added to it are each at most this, so their sum is at most 8e18,
// below the int64_t limit of about 9.2e18.
constexpr int64_t MAX_TIME = 4'000'000'000'000'000'000;   // far from overflow however the numbers add up

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words are views into the line and are never empty, which lets callers read w[0][0] or
// word[0] unchecked. A blank line gives an empty vector.
std::vector<std::string_view> split_words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Takes digits alone, so a sign is refused and no result is negative. On failure value may already
// hold the leading digits.
bool parse_number(std::string_view word, int64_t& value)
{
    if (word.empty()) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > MAX_NUMBER) return false;
    }
    return true;
}

// A key word: one character, a key name, or #N with N 1..511. Returns 0 when it is none of these.
int parse_key(std::string_view word)
{
    // A single character stands for itself before any other reading: "5" is code 53 and "#" is the
    // hash key. The cast keeps bytes above 127 positive.
    if (word.size() == 1) return static_cast<unsigned char>(word[0]);
    if (int code = keys::code_of(word)) return code;
    int64_t n = 0;
    if (word[0] == '#' && parse_number(word.substr(1), n) && n >= 1 && n <= 511) return static_cast<int>(n);
    return 0;
}

// Leaves time and line unset; Parser::add fills both.
Event event(EventKind kind, int a = 0, int b = 0, std::string file = {})
{
    Event e;
    e.kind = kind, e.a = a, e.b = b, e.file = std::move(file);
    return e;
}

// The results are masks that playback ORs into the button state or clears from it, so 0 is free to
// mean no such button.
int parse_button(std::string_view word)
{
    if (word == "left") return 1;
    if (word == "right") return 2;
    if (word == "middle") return 4;
    return 0;
}

// Takes the lines in order through line(), then finish() once to set the end time. Times are
// relative, so the last event's time and the waits since then carry over from line to line. The
// first failure ends the parse, with the message in error_.
class Parser {
public:
    Parser(std::string_view name, Script& out, std::string& error) : name_(name), out_(out), error_(error) {}

    bool line(int number, std::string_view text);
    void finish();

private:
    bool fail(const std::string& what);
    bool want_args(const std::vector<std::string_view>& w, size_t count);
    bool number_arg(std::string_view word, int64_t& value);
    bool coords(std::string_view xs, std::string_view ys, int& x, int& y);
    bool add(Event e);

    std::string_view name_;
    Script& out_;
    std::string& error_;
    int line_ = 0;
    bool have_event_ = false;
    int64_t last_time_ = 0;
    int64_t pending_wait_ = 0;
    // Kept apart from pending_wait_ because "wait 0" differs from no wait: it puts the next event
    // at the same time as the last, not 10 ms later.
    bool have_wait_ = false;
};

// Always returns false, so callers can report and leave in one expression.
bool Parser::fail(const std::string& what)
{
    error_ = std::string(name_) + ":" + std::to_string(line_) + ": " + what;
    return false;
}

// count leaves out the directive itself, which is w[0]; hence the + 1.
bool Parser::want_args(const std::vector<std::string_view>& w, size_t count)
{
    if (w.size() < count + 1) return fail("missing argument to '" + std::string(w[0]) + "'");
    if (w.size() > count + 1) return fail("extra word '" + std::string(w[count + 1]) + "' after '" + std::string(w[0]) + "'");
    return true;
}

bool Parser::number_arg(std::string_view word, int64_t& value)
{
    return parse_number(word, value) || fail("bad number '" + std::string(word) + "'");
}

bool Parser::coords(std::string_view xs, std::string_view ys, int& x, int& y)
{
    int64_t vx = 0, vy = 0;
    if (!number_arg(xs, vx) || !number_arg(ys, vy)) return false;
    // No lower bound is tested, since parse_number cannot give a negative value.
    if (vx > 639) return fail("x " + std::string(xs) + " is outside 0..639");
    if (vy > 199) return fail("y " + std::string(ys) + " is outside 0..199");
    x = static_cast<int>(vx), y = static_cast<int>(vy);
    return true;
}

// Gives the event its time: 10 ms after the one before, or the waits standing between them.
bool Parser::add(Event e)
{
    // Waits replace the usual gap and do not add to it: after an event at 40, "wait 20" and "wait
    // 30" put the next at 90. The first event falls at 0 unless waits precede it.
    int64_t gap = have_wait_ ? pending_wait_ : GAP_MS;
    e.time = have_event_ ? last_time_ + gap : (have_wait_ ? pending_wait_ : 0);
    if (e.time > MAX_TIME) return fail("the script runs too long");
    e.line = line_;
    last_time_ = e.time;
    have_event_ = true;
    // The waits are used up by this event, so later events of the same directive follow at 10 ms
    // steps.
    have_wait_ = false;
    pending_wait_ = 0;
    out_.events.push_back(std::move(e));
    return true;
}

bool Parser::line(int number, std::string_view text)
{
    line_ = number;
    // Files with CRLF line ends leave a '\r' here, which would otherwise stick to the last word or
    // be typed by "text".
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    auto w = split_words(text);
    // A semicolon starts a comment only as the first non-blank character; after a directive it is
    // an ordinary word.
    if (w.empty() || w[0][0] == ';') return true;
    std::string_view d = w[0];

    if (d == "text") {
        // The rest of the line after the one blank behind the word, blanks and all.
        size_t at = text.find("text") + 4;
        std::string_view s = at < text.size() ? text.substr(at + 1) : std::string_view{};
        if (s.empty()) return fail("missing argument to 'text'");
        // Each byte becomes its own key event, so a character of two UTF-8 bytes gives two.
        for (char c : s) {
            if (c == '\0') return fail("a zero byte is not a key");
            if (!add(event(EventKind::key, static_cast<unsigned char>(c)))) return false;
        }
        return true;
    }
    if (d == "key") {
        if (!want_args(w, 1)) return false;
        int code = parse_key(w[1]);
        if (code == 0) return fail("not a key: '" + std::string(w[1]) + "'");
        return add(event(EventKind::key, code));
    }
    if (d == "move" || d == "click") {
        if (!want_args(w, d == "move" ? 2 : 3)) return false;
        int button = 0, x = 0, y = 0;
        // "click" has the button in w[1], which moves its coordinates one word along.
        if (d == "click" && (button = parse_button(w[1])) == 0) return fail("not a button: '" + std::string(w[1]) + "'");
        size_t at = d == "move" ? 1 : 2;
        if (!coords(w[at], w[at + 1], x, y)) return false;
        if (!add(event(EventKind::move, x, y))) return false;
        // A click is three events: after one at 100 with no wait, the move comes at 110, the press
        // at 120 and the release at 130.
        return d == "move" || (add(event(EventKind::down, button)) && add(event(EventKind::up, button)));
    }
    if (d == "down" || d == "up") {
        if (!want_args(w, 1)) return false;
        int button = parse_button(w[1]);
        if (button == 0) return fail("not a button: '" + std::string(w[1]) + "'");
        return add(event(d == "down" ? EventKind::down : EventKind::up, button));
    }
    if (d == "wait") {
        int64_t n = 0;
        if (!want_args(w, 1) || !number_arg(w[1], n)) return false;
        pending_wait_ += n;   // waits in a row add up
        have_wait_ = true;
        // Testing after the addition cannot overflow, as the sum was within MAX_TIME before and
        // one number adds at most MAX_NUMBER.
        return pending_wait_ <= MAX_TIME || fail("the script runs too long");
    }
    if (d == "dump" || d == "png") {
        if (!want_args(w, 1)) return false;
        return add(event(d == "dump" ? EventKind::dump : EventKind::png, 0, 0, std::string(w[1])));
    }
    if (d == "close") {
        if (!want_args(w, 0)) return false;
        return add(event(EventKind::close));
    }
    if (d == "clock") {
        return want_args(w, 1) && number_arg(w[1], out_.clock);
    }
    if (d == "mouse") {
        if (!want_args(w, 1)) return false;
        if (w[1] != "none") return fail("unknown mouse setting '" + std::string(w[1]) + "'");
        out_.mouse = false;
        return true;
    }
    return fail("unknown directive '" + std::string(d) + "'");
}

// Waits after the last event prolong the run: a last event at 30 and "wait 500" end it at 530, or
// at 40 without the wait. With no events the end is the waits alone, or 10.
void Parser::finish()
{
    int64_t gap = have_wait_ ? pending_wait_ : GAP_MS;
    out_.end_time = have_event_ ? last_time_ + gap : gap;
}

}  // namespace

bool parse_script(std::string_view text, std::string_view name, Script& out, std::string& error)
{
    // Clears whatever an earlier parse left. After a failure out holds the part read so far.
    out = Script{};
    Parser parser(name, out, error);
    int number = 0;
    while (!text.empty()) {
        // Without a final newline nl is npos, and substr then takes all that remains. A newline at
        // the very end starts no further line.
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!parser.line(++number, line)) return false;
    }
    parser.finish();
    return true;
}

}  // namespace platform::scripted
