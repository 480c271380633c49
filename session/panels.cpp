// panels.cpp: the side panels that appear under the pointer, and the confirmation frame.
#include "session/panels.h"

#include "gfx/screen.h"
#include "gfx/video.h"
#include "input/poll.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "view/board_render.h"

namespace qv {

namespace {

// Draws the panels and buttons at the screen's edges as filled boxes with sprites on them, and
// takes them away by filling the same boxes with the background. confirm_command draws a frame,
// loops over keys and mouse buttons until one gives yes (1) or no (0), then hides both panels and
// the menu button.
constexpr int FIELD = WHITE;

int answer_from_key(int key)
{
    // A key outside both lists gives -1, which keeps the loop in confirm_command going.
    switch (key) {
    case KEY_ENTER: case 'Y': case 'y': return 1;
    case KEY_ESC: case 'N': case 'n': return 0;
    default: return -1;
    }
}

// Judged where the buttons come up, so a press dragged out of the frame answers no.
int answer_from_click(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    wait_for_release();
    int16_t px = 0, py = 0;
    mouse_position(px, py);
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

}  // namespace

void show_command_panel()
{
    fill_rect(288, 124, 319, 188, FIELD);
    for (int i = 0; i < 4; ++i) put_sprite(289, static_cast<int16_t>(125 + 16 * i), command_button_sprites[i]);
}

void hide_command_panel() { fill_rect(288, 124, 319, 188, BACKGROUND); }

void show_top_panel()
{
    fill_rect(288, 0, 319, 32, FIELD);
    put_sprite(289, 1, help_button_sprite);
    put_sprite(289, 17, undo_button_sprite);
}

// The panel covers the counter.
void hide_top_panel()
{
    fill_rect(288, 0, 319, 32, BACKGROUND);
    show_tiles_left();
}

void show_menu_button() { put_sprite(0, 0, menu_button_sprite); }
void hide_menu_button() { fill_rect(0, 0, 16, 16, BACKGROUND); }
void show_options_button() { put_sprite(0, 173, options_button_sprite); }
void hide_options_button() { fill_rect(0, 173, 16, 189, BACKGROUND); }

int confirm_command(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    return confirm_command(x1, y1, x2, y2, "Go ahead?");
}

int confirm_command(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* words)
{
    // The regions and the outside handler are not put back here, so after the answer they stay
    // cleared until set again.
    clear_click_regions();
    clear_hover_regions();
    outside_click_handler = nullptr;

    // x1 and x2 are in mouse units, two to a screen column: 400 is drawn at column 200.
    // answer_from_click compares the unhalved values with the mouse position.
    const auto sx1 = static_cast<int16_t>(x1 / 2), sx2 = static_cast<int16_t>(x2 / 2);
    draw_hline(sx1, y1, sx2, FRAME);
    draw_hline(sx1, y2, sx2, FRAME);
    draw_vline(sx1, y1, y2, FRAME);
    draw_vline(sx2, y1, y2, FRAME);

    platform::ask({words, {{"Yes", {'y'}}, {"No", {'n'}}}});
    int answer = -1;
    while (answer < 0) {
        answer = answer_from_key(get_key());
        // A press always ends the loop, since answer_from_click returns only 0 or 1.
        if (answer < 0 && mouse_buttons() != 0) answer = answer_from_click(x1, y1, x2, y2);
    }

    platform::stop_asking();
    // These fills also take the frame away.
    hide_command_panel();
    hide_top_panel();
    hide_menu_button();
    return answer;
}

}  // namespace qv
