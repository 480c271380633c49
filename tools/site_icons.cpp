// site_icons.cpp: the web site's icons and app manifest: one tile drawn as the board draws it, as a 32 x 32 favicon
// and as the app's PNG icons.
//   site_icons SITE_DIR TILES.dat
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/screen.h"
#include "model/board.h"
#include "platform/platform.h"
#include "platform/png_file.h"
#include "res/sprites.h"
#include "view/board_render.h"

namespace {

constexpr int FAVICON = 32;
constexpr int TILE = qv::FIRST_FLOWER;  // a flower, bright on the tab strip
constexpr int COL = 1, ROW = 1;       // a grid place whose tile lies clear of the screen's edges
constexpr int SIDE = 4;               // the board draws each tile's side this far down and to the left
constexpr int AREA_W = 20 + SIDE, AREA_H = 23 + SIDE;

using Bytes = std::vector<uint8_t>;
using Picture = std::vector<int>;    // palette index per pixel, -1 clear

void put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// B, G, R, A: a clear pixel is black and transparent.
std::array<uint8_t, 4> bgra(int p)
{
    const uint32_t argb = p < 0 ? 0 : platform::palette_argb(static_cast<uint8_t>(p));
    return {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
            static_cast<uint8_t>(argb >> 24)};
}

// The tile, its side included, with what the board leaves black made clear.
Picture tile_picture(qv::SpriteSet tiles)
{
    std::memset(platform::frame_buffer, 0, sizeof platform::frame_buffer);   // colour 0 is in none of the tile art
    const qv::ScreenPos p = qv::tile_screen_pos(COL, ROW, 0);
    qv::draw_tile_picture(p, tiles[TILE]);
    Picture tile(AREA_W * AREA_H);
    for (int y = 0; y < AREA_H; ++y)
        for (int x = 0; x < AREA_W; ++x) {
            const int v = platform::frame_buffer[(p.y + y) * platform::SCREEN_WIDTH + p.x - SIDE + x];
            tile[static_cast<size_t>(y * AREA_W + x)] = v == 0 ? -1 : v;
        }
    return tile;
}

// A square picture of `size` with the tile in its middle, each of its pixels `scale` wide and high.
Picture centred(const Picture& tile, int size, int scale, int background)
{
    Picture out(static_cast<size_t>(size * size), background);
    const int ox = (size - AREA_W * scale) / 2, oy = (size - AREA_H * scale) / 2;
    for (int y = 0; y < AREA_H * scale; ++y)
        for (int x = 0; x < AREA_W * scale; ++x) {
            const int v = tile[static_cast<size_t>(y / scale * AREA_W + x / scale)];
            if (v >= 0) out[static_cast<size_t>((oy + y) * size + ox + x)] = v;
        }
    return out;
}

// An icon file of one 32-bit image: directory, bitmap header, rows bottom-up in B, G, R, A, then the mask.
Bytes icon_file(const Picture& picture)
{
    constexpr uint32_t MASK_BYTES = FAVICON * FAVICON / 8, IMAGE_BYTES = 40 + FAVICON * FAVICON * 4 + MASK_BYTES;
    Bytes out;
    put16(out, 0), put16(out, 1), put16(out, 1);
    out.push_back(FAVICON), out.push_back(FAVICON), out.push_back(0), out.push_back(0);
    put16(out, 1), put16(out, 32), put32(out, IMAGE_BYTES), put32(out, 22);
    put32(out, 40), put32(out, FAVICON), put32(out, FAVICON * 2), put16(out, 1), put16(out, 32);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = FAVICON - 1; y >= 0; --y)
        for (int x = 0; x < FAVICON; ++x) {
            const auto c = bgra(picture[static_cast<size_t>(y * FAVICON + x)]);
            out.insert(out.end(), c.begin(), c.end());
        }
    for (int y = FAVICON - 1; y >= 0; --y)
        for (int byte = 0; byte < FAVICON / 8; ++byte) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                if (picture[static_cast<size_t>(y * FAVICON + byte * 8 + b)] < 0) bits |= static_cast<uint8_t>(0x80 >> b);
            out.push_back(bits);
        }
    return out;
}

bool write_png(const std::string& path, const Picture& picture, int size)
{
    if (platform::write_png_with_clear(path.c_str(), picture.data(), size, size)) return true;
    std::fprintf(stderr, "site_icons: cannot write '%s'\n", path.c_str());
    return false;
}

// ---- The site's files -------------------------------------------------------------------------------

bool write_file(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(path.c_str());
        std::fprintf(stderr, "site_icons: cannot write '%s'\n", path.c_str());
    }
    return ok;
}

struct AppIcon {
    const char* name;
    int size;
    bool maskable;   // the platform may cut it to any shape: a full ground, the tile within the middle 80 %
};
constexpr std::array<AppIcon, 3> APP_ICONS{{
    {"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}}};

std::string manifest(const std::string& theme)
{
    std::string icons;
    for (const AppIcon& i : APP_ICONS) {
        const std::string size = std::to_string(i.size);
        icons += std::string(icons.empty() ? "" : ",\n") + "    {\"src\": \"" + i.name + "\", \"sizes\": \"" + size + "x" +
                 size + "\", \"type\": \"image/png\", \"purpose\": \"" + (i.maskable ? "maskable" : "any") + "\"}";
    }
    return "{\n  \"name\": \"Quorvane\",\n  \"short_name\": \"Quorvane\",\n"
           "  \"description\": \"A tile-matching solitaire: clear the board pair by pair.\",\n"
           "  \"start_url\": \"./\",\n  \"scope\": \"./\",\n  \"display\": \"standalone\",\n"
           "  \"orientation\": \"any\",\n  \"theme_color\": \"" + theme + "\",\n  \"background_color\": \"" + theme +
           "\",\n  \"icons\": [\n" + icons + "\n  ]\n}\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: site_icons SITE_DIR TILES.dat\n", stderr);
        return 2;
    }
    qv::SpriteSet tiles = qv::unpack_sprite_set(argv[2]);
    if (!tiles || qv::sprite_set_size(tiles) <= TILE) {
        std::fprintf(stderr, "site_icons: cannot read the tiles of '%s'\n", argv[2]);
        return 1;
    }
    const Picture tile = tile_picture(tiles);
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = write_file(dir + "favicon.ico", icon_file(centred(tile, FAVICON, 1, -1)));
    for (const AppIcon& i : APP_ICONS) {
        // The largest whole scale that fits: within 90 % of the side, or a maskable icon's safe circle.
        int scale = 1;
        auto fits = [&](int s) {
            const int w = AREA_W * s, h = AREA_H * s;
            return i.maskable ? 25 * (w * w + h * h) <= 16 * i.size * i.size : 10 * h <= 9 * i.size;
        };
        while (fits(scale + 1)) ++scale;
        ok = write_png(dir + i.name, centred(tile, i.size, scale, i.maskable ? qv::BACKGROUND : -1), i.size) && ok;
    }
    char theme[8];
    std::snprintf(theme, sizeof theme, "#%06x", static_cast<unsigned>(platform::palette_argb(qv::BACKGROUND) & 0xFFFFFF));
    const std::string text = manifest(theme);
    ok = write_file(dir + "quorvane.webmanifest", Bytes(text.begin(), text.end())) && ok;
    return ok ? 0 : 1;
}
