// assets.h: the resource files, the pictures by role, start-up loading and the bell.
#pragma once

#include <array>

#include "gfx/video.h"
#include "res/sprites.h"

namespace qv {

extern SpriteSet tile_sprites;
extern std::array<Sprite*, 4> season_sprites;
extern std::array<Sprite*, 4> flower_sprites;
extern SpriteSet digit_sprites;
extern Sprite* cursor_sprite;
extern std::array<Sprite*, 4> command_button_sprites;
extern Sprite* undo_button_sprite;
extern Sprite* help_button_sprite;
extern std::array<Sprite*, 3> refusal_sprites;
extern Sprite* menu_button_sprite;
extern Sprite* options_button_sprite;
extern Sprite* win_sprite;

void load_assets();
void beep();

}  // namespace qv
