// sprites.cpp: sprite sets
#include "res/sprites.h"

// Placeholder until this file is written.
namespace qv {
SpriteSet read_sprite_file(const char*) { return nullptr; } SpriteSet load_sprite_set(const char*) { return nullptr; } SpriteSet require_sprite_set(const char*) { return nullptr; } int sprite_set_size(const SpriteSet) { return 0; } void free_sprite_set(SpriteSet) {} void free_sprite(Sprite*) {} Sprite* overlay_sprites(const Sprite*, const Sprite*, int) { return nullptr; } Sprite* scroll_sprite_left(const Sprite*, const Sprite*, int) { return nullptr; } Sprite* scroll_sprite_right(const Sprite*, const Sprite*, int) { return nullptr; }
}  // namespace qv
