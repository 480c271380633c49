// assets.h: the resource files, the pictures by role, start-up loading and the bell.
#pragma once

#include <array>
#include <string>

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

enum class AssetFailure { none, cannot_load, font_memory, font_format, no_adapter };

struct AssetLoad {
    AssetFailure failure;
    const char* file;   // the resource file it concerns, or null
};

// The font and the six sprite sets read from dir into the glyph table and the pictures by role, each
// unpacked in memory; writes nothing, opens no mode. On a failure the roles keep what they held.
AssetLoad load_asset_set(const std::string& dir);

// Start-up: "Loading ..." and a dot per sprite file on the error stream, the set of the current
// directory unpacked beside it, mode 13h, the screen cleared. 0, or after the failure's line on the
// error stream, the exit status the run must end with.
int load_assets();
void beep();

}  // namespace qv
