// play_fixture.h: flat-colour pictures, an empty board and scripted input for the play tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/video.h"
#include "input/poll.h"
#include "model/board.h"
#include "model/rules.h"
#include "platform/testing.h"
#include "platform/platform_reset.h"
#include "res/assets.h"
#include "session/entry.h"
#include "support/test_support.h"
#include "view/board_render.h"

namespace playtest {

// Every picture is one flat colour, so a pixel tells which picture lies there.
constexpr uint8_t tile_colour(int code) { return static_cast<uint8_t>(100 + code); }
constexpr uint8_t digit_colour(int d) { return static_cast<uint8_t>(200 + d); }
constexpr uint8_t refusal_colour(int entry) { return static_cast<uint8_t>(240 + entry); }
constexpr uint8_t command_button_colour(int i) { return static_cast<uint8_t>(230 + i); }
constexpr uint8_t HELP_BUTTON = 225, UNDO_BUTTON = 226, MENU_BUTTON = 227, OPTIONS_BUTTON = 228, WIN = 250,
                  CURSOR = 251;

struct Pictures {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<qv::Sprite> sprites;
    std::array<qv::Sprite*, 46> tiles{};
    std::array<qv::Sprite*, 11> digits{};

    Pictures() { sprites.reserve(80); }
    qv::Sprite* make(int w, int h, uint8_t colour)
    {
        pixels.emplace_back(static_cast<size_t>(w * h), colour);
        sprites.push_back({static_cast<uint16_t>(h), static_cast<uint16_t>(w), 0, pixels.back().data()});
        return &sprites.back();
    }
};

inline void install_pictures()
{
    static Pictures p;
    static std::vector<qv::Sprite*> fixed;   // refusals, buttons, win, cursor, in the order below
    if (p.sprites.empty()) {
        for (int t = 0; t < 45; ++t) p.tiles[t] = p.make(20, 23, tile_colour(t));
        for (int d = 0; d < 10; ++d) p.digits[d] = p.make(10, 10, digit_colour(d));
        for (int i = 0; i < 3; ++i) fixed.push_back(p.make(30, 10, refusal_colour(i)));
        for (int i = 0; i < 4; ++i) fixed.push_back(p.make(30, 15, command_button_colour(i)));
        fixed.push_back(p.make(30, 15, HELP_BUTTON));
        fixed.push_back(p.make(30, 15, UNDO_BUTTON));
        fixed.push_back(p.make(16, 16, MENU_BUTTON));
        fixed.push_back(p.make(16, 16, OPTIONS_BUTTON));
        fixed.push_back(p.make(50, 50, WIN));
        fixed.push_back(p.make(10, 10, CURSOR));
    }
    qv::tile_sprites = p.tiles.data();
    for (int i = 0; i < 4; ++i) qv::season_sprites[i] = p.tiles[22 + i], qv::flower_sprites[i] = p.tiles[35 + i];
    qv::digit_sprites = p.digits.data();
    for (int i = 0; i < 3; ++i) qv::refusal_sprites[i] = fixed[i];
    for (int i = 0; i < 4; ++i) qv::command_button_sprites[i] = fixed[3 + i];
    qv::help_button_sprite = fixed[7];
    qv::undo_button_sprite = fixed[8];
    qv::menu_button_sprite = fixed[9];
    qv::options_button_sprite = fixed[10];
    qv::win_sprite = fixed[11];
    qv::cursor_sprite = fixed[12];
}

inline uint8_t pixel(int x, int y) { return qv::frame_buffer[y * 320 + x]; }

// The distinct colours of a rectangle's pixels, ends included, in ascending order.
inline std::vector<uint8_t> colours_in(int x1, int y1, int x2, int y2)
{
    std::array<bool, 256> seen{};
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) seen[pixel(x, y)] = true;
    std::vector<uint8_t> out;
    for (int c = 0; c < 256; ++c)
        if (seen[c]) out.push_back(static_cast<uint8_t>(c));
    return out;
}

inline std::vector<uint8_t> only(uint8_t c) { return {c}; }

inline std::string counter_digits()
{
    std::string s;
    for (int i = 0; i < 3; ++i) s += static_cast<char>('0' + pixel(314, 10 * i + 5) - 200);
    return s;
}

inline void place(int col, int row, int layer, qv::TileCode code) { qv::board.at(col, row, layer) = code; }

// An empty board, nothing marked, the screen cleared, and a scripted input of the given text.
struct PlayTest : ::testing::Test {
    qvtest::TempDir dir;

    void SetUp() override
    {
        qvtest::reset_platform();   // the mouse driver and backend as a fresh process has them
        install_pictures();
        qv::board.cells.fill(qv::NO_TILE);
        qv::tiles_left = 144;
        qv::selected_code = qv::NO_TILE;
        qv::selected_pos = {0, 0, 0};
        qv::undo_count = 0;
        qv::allow_undo = 0;
        qv::cursor_col = 0;
        qv::cursor_row = 0;
        qv::clear_screen(1);
    }

    // Starts the script and the mouse as start-up would; `mouse none` in the text leaves it off.
    static void script(const std::string& text)
    {
        platform::testing::start_script(text);
        qv::mouse_init();
        qv::outside_click_handler = nullptr;
    }
};

}  // namespace playtest
