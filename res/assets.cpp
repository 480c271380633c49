// assets.cpp: loading the font and the six sprite sets into the pictures by role, start-up's report of
// it, and the bell.
#include "res/assets.h"

#include <cstdio>

#include "gfx/screen.h"
#include "model/board.h"
#include "platform/platform.h"
#include "res/font.h"
#include "res/resource_files.h"

namespace qv {

// Loads the font and pictures once at start-up and publishes the pictures through globals named by
// role. load_assets must run before any of these pointers is used, since they are null until then.
// Most roles point at single sprites inside a loaded set, so freeing such a set would leave its
// roles dangling. A set that is missing or too short ends the run with status 2.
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

// How a file is read: beside itself through a temporary file at start-up, in memory otherwise.
struct Readers {
    int16_t (*font)(const char* name, int ink, int paper);
    SpriteSet (*set)(const char* name);
    void (*before_each_set)();
};

constexpr std::array<const ResourceFile*, 6> SPRITE_FILES{&TILE_FILE,    &DIGIT_FILE,         &BUTTON_FILE,
                                                          &REFUSAL_FILE, &CORNER_BUTTON_FILE, &WIN_FILE};

// The sets the roles point into, held for the whole run (a set's own array is named by no role); a
// later load's sets take their place.
std::array<SpriteSet, SPRITE_FILES.size()> held_sets{};

void set_roles(const std::array<SpriteSet, SPRITE_FILES.size()>& sets)
{
    for (SpriteSet s : held_sets) free_sprite_set(s);
    held_sets = sets;
    tile_sprites = sets[0];
    for (int i = 0; i < 4; ++i) season_sprites[i] = tile_sprites[FIRST_SEASON + i];
    for (int i = 0; i < 4; ++i) flower_sprites[i] = tile_sprites[FIRST_FLOWER + i];

    digit_sprites = sets[1];
    cursor_sprite = digit_sprites[10];

    for (int i = 0; i < 4; ++i) command_button_sprites[i] = sets[2][i];
    undo_button_sprite = sets[2][4];
    help_button_sprite = sets[2][5];

    for (int i = 0; i < 3; ++i) refusal_sprites[i] = sets[3][i];

    menu_button_sprite = sets[4][0];
    options_button_sprite = sets[4][1];

    win_sprite = sets[5][0];
}

AssetLoad read_set(const std::string& dir, const Readers& read)
{
    auto path = [&dir](const ResourceFile& f) { return dir.empty() ? std::string(f.name) : dir + "/" + f.name; };
    const int16_t glyphs = read.font(path(FONT_FILE).c_str(), WHITE, BACKGROUND);
    if (glyphs == FONT_OUT_OF_MEMORY) return {AssetFailure::font_memory, FONT_FILE.name};
    if (glyphs == FONT_FORMAT_ERROR) return {AssetFailure::font_format, FONT_FILE.name};
    if (glyphs < 0) return {AssetFailure::cannot_load, FONT_FILE.name};   // 0 glyphs is a font

    std::array<SpriteSet, SPRITE_FILES.size()> sets{};
    for (size_t i = 0; i < SPRITE_FILES.size(); ++i) {
        if (read.before_each_set) read.before_each_set();
        sets[i] = read.set(path(*SPRITE_FILES[i]).c_str());
        // A set too short for its roles is refused like one that cannot be read: the roles index it blindly.
        if (sprite_set_size(sets[i]) < SPRITE_FILES[i]->count) {
            for (SpriteSet s : sets) free_sprite_set(s);
            return {AssetFailure::cannot_load, SPRITE_FILES[i]->name};
        }
    }
    set_roles(sets);
    return {AssetFailure::none, nullptr};
}

void write_dot()
{
    std::fputc('.', stderr);
    std::fflush(stderr);
}

// The failure's line at start-up, and the exit status it ends the run with.
int report(const AssetLoad& load)
{
    switch (load.failure) {
    case AssetFailure::none: return 0;
    case AssetFailure::cannot_load:
        std::fputs(" Cannot load: ", stderr);
        std::fputs(load.file, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        beep();
        return 2;
    case AssetFailure::font_memory:
    case AssetFailure::font_format:
        restore_video_mode();   // its notice comes first: the mode was never set
        std::fputs(load.failure == AssetFailure::font_memory ? "Out of memory loading font!\n" : "Error in font library.\n",
                   stderr);
        return 1;
    case AssetFailure::no_adapter:
        std::fputs("No MCGA Adapter detected.\n", stderr);
        std::fflush(stderr);
        return 2;
    }
    return 2;
}

}  // namespace

void beep()
{
    // Character 7 is the ASCII bell; the flush sends it out at once instead of leaving it in the
    // buffer.
    std::fputc(7, stdout);
    std::fflush(stdout);
    platform::bell();
}

AssetLoad load_asset_set(const std::string& dir) { return read_set(dir, {unpack_font, unpack_sprite_set, nullptr}); }

int load_assets()
{
    std::fputs("Loading ...", stderr);
    std::fflush(stderr);
    AssetLoad load = read_set("", {load_font, load_sprite_set, write_dot});
    if (load.failure == AssetFailure::none && set_mcga_mode() == -1) load = {AssetFailure::no_adapter, nullptr};
    if (load.failure != AssetFailure::none) return report(load);
    clear_screen(BACKGROUND);
    return 0;
}

}  // namespace qv
