// assets.cpp: start-up loading of the font and the six sprite sets, the pictures by role, and the bell.
#include "res/assets.h"

#include <cstdio>
#include <cstdlib>

#include "gfx/screen.h"
#include "model/board.h"
#include "platform/platform.h"
#include "res/font.h"
#include "res/resource_files.h"

namespace qv {

SpriteSet tile_sprites = nullptr;
std::array<Sprite*, 4> season_sprites{};
std::array<Sprite*, 4> flower_sprites{};
SpriteSet digit_sprites = nullptr;
Sprite* cursor_sprite = nullptr;
std::array<Sprite*, 4> command_button_sprites{};
Sprite* undo_button_sprite = nullptr;
Sprite* help_button_sprite = nullptr;
std::array<Sprite*, 3> refusal_sprites{};
Sprite* menu_button_sprite = nullptr;
Sprite* options_button_sprite = nullptr;
Sprite* win_sprite = nullptr;

static_assert(LAST_SEASON - FIRST_SEASON + 1 == 4 && LAST_FLOWER - FIRST_FLOWER + 1 == 4, "the role arrays hold four");

namespace {

[[noreturn]] void cannot_load(const char* name)
{
    std::fprintf(stderr, " Cannot load: %s\n", name);
    std::fflush(stderr);
    beep();
    std::exit(2);
}

// A set too short for its roles is refused like one that cannot be read: the roles index it blindly.
SpriteSet require_images(const ResourceFile& file)
{
    SpriteSet set = require_sprite_set(file.name);
    if (sprite_set_size(set) < file.count) cannot_load(file.name);
    return set;
}

}  // namespace

void beep()
{
    std::fputc(7, stdout);
    std::fflush(stdout);
    platform::bell();
}

void load_assets()
{
    std::fputs("Loading ...", stderr);
    std::fflush(stderr);
    if (load_font(FONT_FILE.name, WHITE, BACKGROUND) < 0) cannot_load(FONT_FILE.name);

    tile_sprites = require_images(TILE_FILE);
    for (int i = 0; i < 4; ++i) season_sprites[i] = tile_sprites[FIRST_SEASON + i];
    for (int i = 0; i < 4; ++i) flower_sprites[i] = tile_sprites[FIRST_FLOWER + i];

    digit_sprites = require_images(DIGIT_FILE);
    cursor_sprite = digit_sprites[10];

    SpriteSet buttons = require_images(BUTTON_FILE);
    for (int i = 0; i < 4; ++i) command_button_sprites[i] = buttons[i];
    undo_button_sprite = buttons[4];
    help_button_sprite = buttons[5];

    SpriteSet refusals = require_images(REFUSAL_FILE);
    for (int i = 0; i < 3; ++i) refusal_sprites[i] = refusals[i];

    SpriteSet corner_buttons = require_images(CORNER_BUTTON_FILE);
    menu_button_sprite = corner_buttons[0];
    options_button_sprite = corner_buttons[1];

    win_sprite = require_images(WIN_FILE)[0];

    if (set_mcga_mode() == -1) {
        std::fputs("No MCGA Adapter detected.\n", stderr);
        std::fflush(stderr);
        std::exit(2);
    }
    clear_screen(BACKGROUND);
}

}  // namespace qv
