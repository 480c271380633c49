// dialogs.cpp: the pop-up menu, the bottom message line, the yes/no question and the one-line input.
#include "session/dialogs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "gfx/screen.h"
#include "gfx/video.h"
#include "input/poll.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "res/font.h"

namespace qv {

namespace {

constexpr int MENU_TEXT_SIZE = 128;
constexpr int MENU_MAX_ITEMS = 20;
constexpr int BOX_COLOUR = 3;
constexpr int HIGHLIGHT_COLOUR = 5;

// The items point into text, so a copied Menu would still point at the original's text; fill and
// use it in place.
struct Menu {
    std::array<char, MENU_TEXT_SIZE> text{};
    std::array<const char*, MENU_MAX_ITEMS> items{};
    int count = 0;
    int widest = 0;
    int first_row = 0;
};

// Cuts the copied text at every '|'; items beyond the limit are dropped, not written past it.
void split_items(Menu& m, const char* text)
{
    // One byte short of the array, which starts zeroed, so a text of 127 characters or more is cut
    // and still ends in a null.
    std::strncpy(m.text.data(), text, MENU_TEXT_SIZE - 1);
    char* start = m.text.data();
    for (char* p = start;; ++p) {
        if (*p != '|' && *p != '\0') continue;
        // Read before the cut, which makes every separator look like the end.
        bool last = *p == '\0';
        *p = '\0';
        if (m.count < MENU_MAX_ITEMS) {
            m.items[static_cast<size_t>(m.count++)] = start;
            m.widest = std::max(m.widest, static_cast<int>(p - start));
        }
        if (last) break;
        start = p + 1;
    }
    // Centres the items about text row 10: two items take rows 9 and 10.
    m.first_row = 10 - m.count / 2;
}

// Boxes end at the screen's edge, whatever a caller passes.
int16_t right_edge(long x) { return static_cast<int16_t>(std::min(x, 319L)); }

int bar_top(const Menu& m, int i) { return (m.first_row + i) * 10 - 2; }
// Labels start at column 2, pixel 16, so this is the pixel just past the widest one: 7 characters
// give 72.
int bar_right(const Menu& m) { return m.widest * 8 + 16; }

void draw_bar(const Menu& m, int i, int colour)
{
    fill_rect(14, static_cast<int16_t>(bar_top(m, i)), right_edge(bar_right(m)),
              static_cast<int16_t>(bar_top(m, i) + 10), colour);
    draw_label(2, m.first_row + i, m.items[static_cast<size_t>(i)]);
}

// An item is chosen by its letter when it is highlighted; otherwise the first letter moves the
// highlight there and a second chooses it.
std::vector<int> keys_choosing(int item, int highlighted)
{
    const int letter = 'a' + item;
    // With No highlighted, Yes takes 'a' twice: once to move there, once to choose.
    if (item == highlighted) return {letter};
    return {letter, letter};
}

// The menu of the yes/no question, told to the machine again whenever its highlight moves.
void ask_in_words(const YesNoWords& words, int highlighted)
{
    // No is offered as Esc, which ends the menu at once wherever the highlight is.
    platform::ask({words.text, {{words.yes, keys_choosing(0, highlighted)}, {words.no, {KEY_ESC}}}});
}

// Returns the chosen item's index, or -1 on Esc. The caller's click and hover regions are gone
// afterwards and the box stays drawn.
int choose(const char* text, int initial, const YesNoWords* words)
{
    Menu m;
    split_items(m, text);
    clear_click_regions();
    clear_hover_regions();
    outside_click_handler = nullptr;

    const int d = m.first_row;
    fill_rect(12, static_cast<int16_t>(d * 10 - 4), right_edge(m.widest * 8 + 18),
              static_cast<int16_t>(d * 10 + m.count * 10), BOX_COLOUR);
    for (int i = 0; i < m.count; ++i) {
        draw_label(2, d + i, m.items[static_cast<size_t>(i)]);
        // Horizontal bounds are in half pixels, so 28 is the bar's left edge at 14. The region
        // carries the item's letter, the code the key tests below look for.
        add_click_region(28, static_cast<int16_t>(bar_top(m, i)), static_cast<int16_t>(bar_right(m) * 2),
                         static_cast<int16_t>(bar_top(m, i) + 10), static_cast<int16_t>('a' + i), 0, 0);
    }

    int n = initial >= 0 && initial < m.count ? initial : 0;
    for (;;) {
        draw_bar(m, n, HIGHLIGHT_COLOUR);
        // Asked on every turn, because the keys that choose Yes change with the highlight.
        if (words) ask_in_words(*words, n);
        int k = get_key();
        // Unmarks the bar before the key is acted on, so neither a move nor a return leaves an old
        // highlight.
        draw_bar(m, n, BOX_COLOUR);
        if (k == KEY_ENTER) return n;
        if (k == KEY_ESC) return -1;
        if (k == 'j' || k == KEY_DOWN) {
            n = n + 1 == m.count ? 0 : n + 1;
        } else if (k == 'k' || k == KEY_UP) {
            n = n == 0 ? m.count - 1 : n - 1;
        } else if (k >= 0 && k < 256 && std::islower(k) && k - 'a' < m.count) {
            if (k - 'a' == n) return n;
            n = k - 'a';
        }
    }
}

}  // namespace

int popup_menu(const char* text, int initial) { return choose(text, initial, nullptr); }

void draw_message(const char* text)
{
    fill_rect(0, 170, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, BACKGROUND);
    // From column 2 a line holds 38 characters; a longer text has its bar stopped at the edge and
    // its last glyphs skipped.
    fill_rect(14, 179, right_edge(static_cast<long>(std::strlen(text)) * 8 + 18), 188, HIGHLIGHT_COLOUR);
    draw_label(2, 18, text);
}

// Only poses the question; the caller waits for the key and then calls stop_asking.
void ask_for_a_key(const char* text) { platform::ask({text, {{"OK", {KEY_ENTER}}}}); }

int show_message(const char* text)
{
    clear_click_regions();
    clear_hover_regions();
    draw_message(text);
    ask_for_a_key(text);
    const int key = get_key();
    platform::stop_asking();
    return key;
}

int ask_yes_no() { return ask_yes_no({"Yes or no?"}); }

int ask_yes_no(const YesNoWords& words)
{
    // Starts on No, so a bare Enter declines; Esc gives -1 and also counts as no.
    const int answer = choose("  Yes  |  No", 1, &words) == 0 ? 1 : 0;
    platform::stop_asking();
    return answer;
}

int confirm_erase() { return confirm_erase({"You are about to leave an unfinished game. OK to Erase the board?"}); }

// The words go to the machine only; the picture's text is fixed, split to fit the width. The
// screen is cleared, so the caller must redraw even after a no.
int confirm_erase(const YesNoWords& words)
{
    clear_screen(BACKGROUND);
    draw_label(2, 17, "You are about to leave an unfin-");
    draw_label(2, 18, "ished game. OK to Erase the board?");
    return ask_yes_no(words);
}

// Returns a static buffer that the next call overwrites, or null on Esc; Enter at once gives an
// empty string.
const char* read_line(int col, int row, int max)
{
    static std::array<char, 80> line{};
    if (max > static_cast<int>(line.size()) - 1) max = static_cast<int>(line.size()) - 1;
    int i = 0;
    for (;;) {
        draw_char(col + i, row, 219);
        int k = get_key();
        draw_char(col + i, row, ' ');
        if (k == KEY_BACKSPACE) {
            if (i > 0) draw_char(col + --i, row, ' ');
        } else if (k == KEY_ENTER) {
            line[static_cast<size_t>(i)] = '\0';
            return line.data();
        } else if (k == KEY_ESC) {
            return nullptr;
        } else if (k == 0) {
            // A press that no region took is no character: a stored 0 would cut the line short.
        } else if (k < 256 && i < max) {
            // Reached only with room left; a full line or a code above 255 beeps instead.
            draw_char(col + i, row, k);
            line[static_cast<size_t>(i++)] = static_cast<char>(k);
        } else {
            beep();
        }
    }
}

}  // namespace qv
