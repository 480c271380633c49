// help.cpp: the help, keyboard and licence pages.
#include "session/help.h"

#include <algorithm>

#include "gfx/video.h"
#include "gfx/screen.h"
#include "input/poll.h"
#include "licence_text.h"   // generated from LICENSE
#include "platform/platform.h"
#include "res/assets.h"
#include "res/font.h"
#include "version.h"        // generated from the project version

namespace qv {

namespace {

// A text cell is 8 by 8 pixels, so 40 columns span the 320 pixels that sprites and boxes are
// placed on. Click regions count x in half pixels, 0 to 639.
constexpr int COLUMNS = 40;
constexpr int RULE_GLYPH = 205;   // double horizontal box line

// The licence fills page 1 under its heading down to a blank row above the footer, then page 2.
constexpr int LICENCE_1_FIRST = 5, LICENCE_1_LAST = 20;
// Page 1 has 16 rows for the licence and page 2 has 22; wrapped lines beyond that are not drawn.
constexpr int LICENCE_2_FIRST = 3, LICENCE_2_LAST = 24;

struct Text {
    int col, row;
    const char* text;
};

// Broken by hand to fit 40 columns. The two captions stand to the right of their sprite rows:
// column 12 is x 96, past the last flower at x 68.
constexpr Text rules_texts[] = {
    {0, 2, " Use the mouse or the cursor keys and"},
    {0, 3, " <ENTER> to mark  two matching tiles."},
    {0, 4, " Flowers match flowers, seasons match"},
    {0, 5, " seasons, all other tiles match them-"},
    {0, 6, " selves."},
    {12, 10, "Flowers"},
    {31, 10, "Seasons"},
};

constexpr Text command_captions[] = {
    {6, 13, "New board"}, {6, 15, "Save game"}, {6, 17, "Restore game"}, {6, 19, "Exit"},
};

constexpr Text top_panel_captions[] = {{25, 13, "This screen"}, {25, 15, "Undo last move"}};

// The first caption lies inside the frame that show_help_page() draws: column 20 and 12 letters
// cover x 160 to 255, row 19 starts at y 152. Moving one means moving the frame and its click
// region too.
constexpr Text licence_button_texts[] = {
    {20, 19, "SHOW LICENSE"}, {20, 21, "Press mouse button"}, {20, 22, "for more help."},
};

// The \x escapes are the font's arrow glyphs. A hex escape swallows every hex digit after it, so
// keep the blank that follows each one. Rows 16 and 18 are left free for one of the two undo texts
// below.
constexpr Text keys_texts[] = {
    {0, 2, " Keyboard Controls:"},
    {0, 5, "   \x18   Use the arrow keys to"},
    {0, 6, "  \x1b \x1a  move the cursor onto"},
    {0, 7, "   \x19   the desired tile."},
    {0, 10, "  <ENTER>  mark/unmark a tile."},
    {0, 12, "  <S> <R>  save/restore game."},
    {0, 14, "  <N>      create new random board."},
    {0, 20, "  <M>      enter game database."},
    {0, 22, "  <ESC>    quit game."},
};

constexpr Text undo_option_texts[] = {
    {0, 16, "  <u>      undo last move (game must"},
    {0, 18, "           run with the -u option)."},
};

// Where there is no command line to give -u, undo starts allowed and the Options menu turns it off.
constexpr Text kept_undo_texts[] = {
    {0, 16, "  <u>      undo last move (turn it off"},
    {0, 18, "           in the Options menu, <P>)."},
};

template <std::size_t N>
void draw_texts(const Text (&texts)[N])
{
    for (const Text& t : texts) draw_text(t.col, t.row, t.text);
}

// Centres by character count: a title of 12 characters starts at column (40 - 12) / 2 = 14. The
// title has to fit in one row, or the start column turns negative.
void draw_title()
{
    const std::string title = std::string("Quorvane ") + VERSION;
    draw_text((COLUMNS - static_cast<int>(title.size())) / 2, 0, title.c_str());
    for (int col = 0; col < COLUMNS; ++col) draw_char(col, 1, RULE_GLYPH);
}

// The press that ended a page is over before the next page listens, so it cannot end that one too.
void leave_page()
{
    get_key();
    wait_for_release();
    clear_screen(BACKGROUND);
}

// Wrapped on the first call and kept for the rest of the run, so the reference stays valid and
// both pages count the same lines.
const std::vector<std::string>& licence_lines()
{
    static const std::vector<std::string> lines = wrap_text(LICENCE_TEXT, COLUMNS);
    return lines;
}

// Page 2 goes on where page 1's rows ran out, without opening on an empty line.
std::size_t licence_page_2_start()
{
    const auto& lines = licence_lines();
    std::size_t i = std::min<std::size_t>(lines.size(), LICENCE_1_LAST - LICENCE_1_FIRST + 1);
    while (i < lines.size() && lines[i].empty()) ++i;
    return i;
}

// Draws the half-open range from..to and stops early at the end of the licence or after last_row.
// Page 1 relies on the row limit when its `to` includes skipped empty lines.
void draw_licence_lines(std::size_t from, std::size_t to, int first_row, int last_row)
{
    const auto& lines = licence_lines();
    for (int row = first_row; from < to && from < lines.size() && row <= last_row; ++from, ++row)
        draw_text(0, row, lines[from].c_str());
}

// The newline is absent because wrap_text() has already split the text there.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// A single newline counts as a blank, so source lines flow together. With width 5, "ab
// cd\nef\n\ngh" gives "ab cd", "ef", "" and "gh".
std::vector<std::string> wrap_text(std::string_view text, std::size_t width)
{
    std::vector<std::string> lines;
    // With no width the cutting loop below would remove nothing from a word and never end.
    if (width == 0) return lines;
    std::string line;
    bool gap = false;   // an empty line stood since the last word
    auto end_line = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view in = text.substr(0, nl);
        // The last line may lack a newline; then the whole rest is taken, which ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        bool any_word = false;
        for (;;) {
            while (!in.empty() && is_blank(in.front())) in.remove_prefix(1);
            if (in.empty()) break;
            std::size_t len = 0;
            while (len < in.size() && !is_blank(in[len])) ++len;
            std::string_view word = in.substr(0, len);
            in.remove_prefix(len);
            any_word = true;
            // The empty line is written only once another word arrives, so a run of empty lines
            // becomes one and those at the end of the text vanish.
            if (gap) {
                end_line();
                lines.emplace_back();
                gap = false;
            }
            // A word of 12 letters at width 5 gives two full lines, and the remaining 2 letters
            // start the next line, where more words may join them.
            while (word.size() > width) {
                end_line();
                lines.emplace_back(word.substr(0, width));
                word.remove_prefix(width);
            }
            if (line.empty())
                line = word;
            else if (line.size() + 1 + word.size() <= width)
                (line += ' ') += word;
            else {
                end_line();
                line = word;
            }
        }
        // Until something has been collected, empty lines are ignored, so the result never opens
        // with one.
        if (!any_word && (!line.empty() || !lines.empty())) gap = true;
    }
    end_line();
    return lines;
}

// Shows the rules, then goes on to either the licence pages or the keyboard page. Both ways end in
// leave_page(), so the caller gets a cleared screen and must redraw its own.
void show_help_page()
{
    clear_screen(BACKGROUND);
    draw_title();
    draw_texts(rules_texts);
    for (int i = 0; i < 4; ++i) {
        put_sprite(static_cast<int16_t>(8 + 20 * i), 70, flower_sprites[i]);
        put_sprite(static_cast<int16_t>(160 + 20 * i), 70, season_sprites[i]);
    }

    fill_rect(8, 104, 39, 168, WHITE);
    for (int i = 0; i < 4; ++i) put_sprite(9, static_cast<int16_t>(105 + 16 * i), command_button_sprites[i]);
    draw_texts(command_captions);
    fill_rect(160, 104, 191, 136, WHITE);
    put_sprite(161, 105, help_button_sprite);
    put_sprite(161, 121, undo_button_sprite);
    draw_texts(top_panel_captions);

    // A white box with a background box one pixel smaller on each side leaves a thin frame.
    fill_rect(158, 150, 256, 160, WHITE);
    fill_rect(159, 151, 255, 159, BACKGROUND);
    draw_texts(licence_button_texts);

    // Nothing of the play screen behind the pages may answer the pointer.
    clear_click_regions();
    clear_hover_regions();
    // Not put back here: with a mouse, the play loop registers its regions and this handler again
    // before each key it waits for.
    outside_click_handler = nullptr;
    // The frame's x range doubled: 158 to 256 becomes 316 to 512. A click arrives as the key 'L'.
    add_click_region(316, 150, 512, 160, 'L', 0, 0);

    if (get_key() == 'L') {
        // The button's region has already waited for the release.
        clear_screen(BACKGROUND);
        show_licence_page_1();
        return;
    }
    wait_for_release();
    clear_screen(BACKGROUND);
    show_keys_page();
}

// Expects a cleared screen, as do the licence pages: each draws only its own text, and the page
// before it clears on leaving.
void show_keys_page()
{
    draw_title();
    draw_texts(keys_texts);
    if (platform::keeps_settings())
        draw_texts(kept_undo_texts);
    else
        draw_texts(undo_option_texts);
    put_sprite(260, 40, season_sprites[0]);
    // Drawn after the tile at the same spot, so that the cursor lies on top of it.
    put_sprite_keyed(260, 40, 0, cursor_sprite);
    leave_page();
}

void show_licence_page_1()
{
    draw_title();
    draw_text(0, 3, "L I C E N S E");
    draw_licence_lines(0, licence_page_2_start(), LICENCE_1_FIRST, LICENCE_1_LAST);
    draw_text(2, 22, "-- Press mouse button for page 2 --");
    leave_page();
    show_licence_page_2();
}

void show_licence_page_2()
{
    draw_title();
    draw_licence_lines(licence_page_2_start(), licence_lines().size(), LICENCE_2_FIRST, LICENCE_2_LAST);
    leave_page();
}

}  // namespace qv
