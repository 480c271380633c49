// sprites.h: sprite-set files, their loader and the sprite utilities.
#pragma once

#include "gfx/video.h"

namespace qv {

using SpriteSet = Sprite**;   // null-terminated

SpriteSet read_sprite_file(const char* name);
SpriteSet load_sprite_set(const char* name);
// A packed sprite file read in memory: no temporary file beside it, so its folder may be read-only.
SpriteSet unpack_sprite_set(const char* name);
int sprite_set_size(const SpriteSet set);
void free_sprite_set(SpriteSet set);
void free_sprite(Sprite* sprite);
Sprite* overlay_sprites(const Sprite* first, const Sprite* second, int colour);
Sprite* scroll_sprite_left(const Sprite* first, const Sprite* second, int n);
Sprite* scroll_sprite_right(const Sprite* first, const Sprite* second, int n);

}  // namespace qv
