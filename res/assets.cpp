// assets.cpp: assets
#include "res/assets.h"

// Placeholder until this file is written.
namespace qv {
SpriteSet tile_sprites; std::array<Sprite*, 4> season_sprites; std::array<Sprite*, 4> flower_sprites; SpriteSet digit_sprites; Sprite* cursor_sprite; std::array<Sprite*, 4> command_button_sprites; Sprite* undo_button_sprite; Sprite* help_button_sprite; std::array<Sprite*, 3> refusal_sprites; Sprite* menu_button_sprite; Sprite* options_button_sprite; Sprite* win_sprite;
void load_assets() {} void beep() {}
}  // namespace qv
